#pragma once
// The status strip under the pages: the wounds and magic gauges and the
// overview map's button. It keeps its controls to itself; the window tells it
// the magic and whether the map is open, and hears when the button is clicked.
#include <QGroupBox>

class QLabel;
class QProgressBar;
class QPushButton;

namespace trels {

class TStatusStrip : public QGroupBox {
    Q_OBJECT
  public:
    TStatusStrip();

  public slots:
    void ShowMagic(int value);
    // The map's button names what a click does: opens or closes it.
    void ShowMapOpen(bool bOpen);
    // A line for a newcomer beside the gauges; an empty text takes it away.
    void ShowHint(const QString& text);

  signals:
    void MapClicked();

  private:
    QProgressBar* pbWounds = nullptr;
    QProgressBar* pbMagic = nullptr;
    QPushButton* btnMap = nullptr;
    QLabel* lblHint = nullptr;
};

} // namespace trels
