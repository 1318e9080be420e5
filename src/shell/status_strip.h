#pragma once
// The status strip under the pages: the wounds and magic gauges, the run's
// figures in one line, what was just taken, and the overview map's button. It
// keeps its controls to itself; the window tells it the magic, the figures,
// each take and whether the map is open, and hears when the button is clicked.
#include <QGroupBox>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace trels {

struct TRunFigures;

// The run's figures as the strip shows them: the time played at 100 ticks a
// second (for a sprint the time left, or that it is over), the treasures and
// potions taken and the explored share.
QString RunFiguresLine(const TRunFigures& f);
// The same, brief, for a narrow window.
QString BriefFiguresLine(const TRunFigures& f);
// What was just taken, with the new count.
QString TakenLine(bool bTreasure, std::uint32_t count);
// The time played ("4:07", "1:02:09") and the explored share ("0.56%"), as
// the figures show them.
QString PlayedTime(std::uint64_t ticks);
QString ExploredShare(const TRunFigures& f);

class TStatusStrip : public QGroupBox {
    Q_OBJECT
  public:
    TStatusStrip();

  public slots:
    void ShowMagic(int value);
    // The line of figures; the label is touched only when its text changes.
    void ShowFigures(const TRunFigures& figures);
    // A treasure or potion just taken, shown until HideTaken.
    void ShowTaken(bool bTreasure, std::uint32_t count);
    void HideTaken();
    // The map's button names what a click does: opens or closes it.
    void ShowMapOpen(bool bOpen);
    // A line for a newcomer beside the gauges; an empty text takes it away.
    void ShowHint(const QString& text);
    // A short notice (a gamepad plugged in) for a few seconds.
    void ShowNotice(const QString& text);

  signals:
    void MapClicked();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void FitRow();

    QProgressBar* pbWounds = nullptr;
    QProgressBar* pbMagic = nullptr;
    QLabel* lRunFigures = nullptr;
    QLabel* lJustTaken = nullptr;
    QString FFiguresLine;
    QString FBriefLine;
    QString FTakenLine;
    const QString FNone;
    QPushButton* btnMap = nullptr;
    QLabel* lblHint = nullptr;
    QLabel* lNotice = nullptr;
    QTimer* FNoticeTimer = nullptr;
};

} // namespace trels
