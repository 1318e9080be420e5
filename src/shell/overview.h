#pragma once
// The overview map over the maze page, with what is left to find beside it.
// Tab, the status strip's button and Escape open and close it. While it is
// open the game stands still: no tick runs and no key is held, and closing it
// shows the maze view exactly as it was.
#include <QDateTime>
#include <QString>
#include <QWidget>

#include "game/overview.h"

class QLabel;

namespace trels {

class TMain;
class TOverviewCanvas;

class TOverview : public QWidget {
    Q_OBJECT
  public:
    // Lies over the window's maze page; Tab on mazeView opens it.
    TOverview(TMain* window, QWidget* mazePage, QWidget* mazeView);

    bool IsOpen() const { return bOpen; }
    void Open();
    void Close();
    void Toggle() { IsOpen() ? Close() : Open(); }
    // Writes the map as shown, one pixel per position, to a PNG file in the
    // game folder; returns its name, or an empty text after saying why not.
    QString Export(const QDateTime& when = QDateTime::currentDateTime());
    // The file name an export at that time gets for this seed.
    static QString ExportName(const QString& seed, const QDateTime& when);

    TOverviewCanvas* Canvas() const { return FCanvas; }
    QWidget* MazeView() const { return FMazeView; }
    const TOverviewMap& Map() const { return FMap; }
    QString CountsText() const;

  signals:
    void OpenChanged(bool bOpen);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowCounts();

    TMain* FWindow;
    QWidget* FMazeView;
    // The maze page, kept apart from FWindow: the filter still sees its
    // events while the window is being taken down, when FWindow is no
    // longer a whole TMain.
    QWidget* FMazePage;
    TOverviewMap FMap;
    TOverviewCanvas* FCanvas = nullptr;
    QLabel* FCounts = nullptr;
    QLabel* FSaved = nullptr;
    bool bOpen = false;
    bool bTimerWasRunning = false;
};

} // namespace trels
