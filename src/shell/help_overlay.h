#pragma once
// The keys at a glance: F1 or ? on the maze page lays them over the maze view,
// as they are bound now, with the view's, the map's and the playback's keys,
// and beside them the gamepad's buttons. Any key (or a click, or a button)
// closes it. While it shows the game stands still, as
// under the map: no tick runs and no key is held.
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

#include "controls/key_bindings.h"
#include "controls/pad_bindings.h"

class QKeyEvent;
class QLabel;

namespace trels {

class TMain;

// One line of the help: what a key does, the keys that do it and the pad's
// buttons that do it (empty where no button does).
struct THelpRow {
    QString what;
    QString keys;
    QString pad;
};
struct THelpSection {
    QString title;
    std::vector<THelpRow> rows;
};

// Everything the help lists, with the bound controls' keys from their lists
// (by TControl), and where padLists is given the pad's buttons beside them
// (from the pad's lists, by TPadAction).
// F1 and ? open the help only while no list binds them: a key bound to a
// control stays the player's (? counts as the "/" key, which types it on the
// usual layouts).
std::vector<THelpSection>
HelpSections(const std::array<QString, BoundControlCount>& lists,
             const std::array<QString, PadActionCount>* padLists = nullptr);
// The first start's line on the status strip: the walking keys and where the
// help is.
QString WalkHint(const std::array<QString, BoundControlCount>& lists);
// The sections as rich text in columns (1 or 2), in the given colours: each
// row's keys, and where the sections list the pad, its buttons beside them
// under a head of each (the first column's beside the title).
QString HelpHtml(const std::vector<THelpSection>& sections, int columns, const QString& keyColour,
                 const QString& titleColour, const QString& title = QString());

class THelpOverlay : public QWidget {
    Q_OBJECT
  public:
    // Lies over the window's maze page; F1 or ? on mazeView opens it.
    THelpOverlay(TMain* window, QWidget* mazePage, QWidget* mazeView);

    bool IsOpen() const { return bOpen; }
    void Open();
    void Close();
    // The text shown, for the tests.
    QString Text() const;

  signals:
    void OpenChanged(bool bOpen);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Tab is a key like any other here: it closes the help.
    bool focusNextPrevChild(bool) override { return false; }

  private:
    bool OpensHelp(const QKeyEvent& key) const;
    void ShowKeys();

    TMain* FWindow;
    QWidget* FMazeView;
    QWidget* FMazePage;
    QLabel* FCard = nullptr;
    bool bOpen = false;
    bool bTimerWasRunning = false;
};

} // namespace trels
