#include "shell/windowed_paint_box.h"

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
