#include "shell/windowed_paint_box.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

namespace trels {

namespace {
constexpr int InitialSide = 105;
}

TWindowedPaintBox::TWindowedPaintBox(QWidget* parent) : QWidget(parent) {
    // The owner paints every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(InitialSide, InitialSide);
}

bool TWindowedPaintBox::event(QEvent* event) {
    // Tab would hand the keyboard on to the tab bar, where the arrow keys
    // then switch pages instead of walking. The box keeps it: a key the game
    // may use, like every other.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            event->accept();
            return true;
        }
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (event->type() == QEvent::DevicePixelRatioChange && OnRatioChanged) OnRatioChanged();
#endif
    return QWidget::event(event);
}

void TWindowedPaintBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setFont(font());
    if (OnPaint) OnPaint(painter, event->region());
}

void TWindowedPaintBox::wheelEvent(QWheelEvent* event) {
    event->ignore();
    if (OnMouseWheel) OnMouseWheel(*event);
}

} // namespace trels
