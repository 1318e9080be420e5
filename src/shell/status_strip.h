#pragma once
// The status strip under the pages: the wounds and magic gauges and the
// overview map's button. It keeps its controls to itself; the window tells it
// the magic and whether the map is open, and hears when the button is clicked.
#include <QGroupBox>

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

  signals:
    void MapClicked();

  private:
    QProgressBar* pbWounds = nullptr;
    QProgressBar* pbMagic = nullptr;
    QPushButton* btnMap = nullptr;
};

} // namespace trels
