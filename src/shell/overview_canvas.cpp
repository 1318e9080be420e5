/*
 * Draws the overview map into a cached picture and paints that, working in device pixels
 * throughout. Zooming, panning and resizing only change FZoom and FOrigin and mark the picture
 * stale; Picture renders it when it is next needed. There are three ways to draw: a chosen zoom, a
 * fitted whole step, or a shrunk map when not even one pixel per position fits. PixelOf has to
 * follow the same three cases as Render, or the marks would drift off the map.
 */
#include "shell/overview_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "shell/page_image.h"

namespace trels {

namespace {

const QColor ViewFrameColour(0x00, 0xE5, 0xA0);
const QColor HeroRingColour(0xFF, 0x40, 0xFF);

// The picture's edge in one axis: a map smaller than the widget sits in the
// middle, a larger one is kept from leaving a gap at either side.
int ClampAxis(int origin, int mapPixels, int room) {
    // A negative origin shifts the map into the widget: 400 map pixels in a room of 1000 give
    // -300, so the map starts at pixel 300. With 2000 map pixels in the same room the origin stays
    // within 0 to 1000.
    if (mapPixels <= room) return -(room - mapPixels) / 2;
    return std::clamp(origin, 0, mapPixels - room);
}

} // namespace

TOverviewCanvas::TOverviewCanvas(const TOverviewMap& map, QWidget* parent)
    : QWidget(parent), FMap(map) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
}

// Only stores the marks; they appear after the next Fit, zoom or Refresh.
void TOverviewCanvas::SetMarks(int heroX, int heroY, bool bTall, const QRect& view) {
    FHeroX = heroX;
    FHeroY = heroY;
    bHeroTall = bTall;
    FView = view;
}

QSize TOverviewCanvas::DeviceSize() const {
    const double dpr = devicePixelRatioF();
    // Rounded down, so the picture never exceeds the widget: 333 wide at a ratio of 1.5 gives 499,
    // not 500.
    return QSize(static_cast<int>(width() * dpr), static_cast<int>(height() * dpr));
}

int TOverviewCanvas::FittedStep() const {
    const QSize room = DeviceSize();
    // Integer division: 0 means that the shorter side has fewer pixels than the map has positions.
    return std::min(room.width(), room.height()) / MapSize;
}

double TOverviewCanvas::Scale() const {
    if (FZoom > 0) return FZoom;
    if (const int step = FittedStep(); step > 0) return step;
    const QSize room = DeviceSize();
    return static_cast<double>(std::min(room.width(), room.height())) / MapSize;
}

// The marks are placed with this. In the shrunk case FOrigin isn't used, as the map is a centred
// square; otherwise the origin is subtracted: position 10 at 2 pixels each with origin -300 lies
// at 320.
QPointF TOverviewCanvas::PixelOf(double x, double y) const {
    if (FZoom == 0 && FittedStep() == 0) {
        const QSize room = DeviceSize();
        const int side = std::min(room.width(), room.height());
        // Position x starts at pixel x * side / MapSize, as the shrinking puts it.
        return QPointF((room.width() - side) / 2 + std::floor(x * side / MapSize),
                       (room.height() - side) / 2 + std::floor(y * side / MapSize));
    }
    const double k = Scale();
    return QPointF(x * k - FOrigin.x(), y * k - FOrigin.y());
}

void TOverviewCanvas::Fit() {
    SetZoom(0);
}

// Takes the first step above the scale shown now, fitted or not: a map fitted at 3 goes to 4, one
// shrunk to 0.6 goes to 1. At 8 nothing is left to take.
void TOverviewCanvas::ZoomIn() {
    const double now = Scale();
    for (const int step : ZoomSteps)
        if (step > now) {
            SetZoom(step);
            return;
        }
}

void TOverviewCanvas::ZoomOut() {
    if (FZoom == 0) return;
    // Any step the fitted map already reaches is no zoom at all.
    const int fitted = FittedStep();
    // Stays 0, which is fitted, if no smaller step beats the fitted one. With a fitted step of 2,
    // zoom 8 goes to 4, and 4 goes back to fitted.
    int previous = 0;
    for (const int step : ZoomSteps)
        if (step < FZoom && step > fitted) previous = step;
    SetZoom(previous);
}

void TOverviewCanvas::SetZoom(int zoom) {
    FZoom = zoom;
    // The lower bound of 1 covers the shrunk map, whose step is 0; the origin worked out from it
    // is then not used for drawing.
    const int k = zoom > 0 ? zoom : std::max(1, FittedStep());
    const QSize room = DeviceSize();
    // Centred on the hero.
    const int heroMiddleY = FHeroY * k + (bHeroTall ? k : k / 2);
    FOrigin = QPoint(FHeroX * k + k / 2 - room.width() / 2, heroMiddleY - room.height() / 2);
    ClampOrigin();
    Refresh();
}

void TOverviewCanvas::ClampOrigin() {
    const int k = FZoom > 0 ? FZoom : std::max(1, FittedStep());
    const QSize room = DeviceSize();
    FOrigin = QPoint(ClampAxis(FOrigin.x(), MapSize * k, room.width()),
                     ClampAxis(FOrigin.y(), MapSize * k, room.height()));
}

void TOverviewCanvas::PanBy(int dx, int dy) {
    if (FZoom == 0) return; // the whole map is in sight
    FOrigin += QPoint(dx, dy);
    ClampOrigin();
    Refresh();
}

void TOverviewCanvas::Refresh() {
    // Several changes before the next paint cost one rendering.
    bStale = true;
    update();
}

const QImage& TOverviewCanvas::Picture() {
    // The ratio is compared as well as the size, since a picture of the same size may have been
    // made for another desktop scale.
    if (bStale || FPicture.size() != DeviceSize() ||
        FPicture.devicePixelRatio() != devicePixelRatioF())
        Render();
    return FPicture;
}

void TOverviewCanvas::Render() {
    // Cleared even if no picture can be made. An empty picture still differs in size from a widget
    // that has room, so the next call tries again.
    bStale = false;
    const QSize room = DeviceSize();
    if (room.isEmpty() || !FMap.Built()) {
        FPicture = QImage();
        return;
    }
    // A buffer of the right size is reused. Its old or undefined pixels are overwritten below.
    if (FPicture.size() != room) FPicture = NewPageImage(room);
    if (FPicture.isNull()) return; // no memory for it: the widget stays black
    // Ratio 1 makes QPainter count in device pixels while the marks are drawn; the real ratio is
    // put back after DrawMarks for painting on the widget.
    FPicture.setDevicePixelRatio(1);
    auto* bits = reinterpret_cast<std::uint32_t*>(FPicture.bits());
    const int stride = static_cast<int>(FPicture.bytesPerLine() / 4);
    if (FZoom == 0 && FittedStep() == 0) {
        const int side = std::min(room.width(), room.height());
        // The fitted square covers only the middle, so the margins need their colour first.
        FPicture.fill(QColor::fromRgb(OverviewBackground));
        const int left = (room.width() - side) / 2;
        const int top = (room.height() - side) / 2;
        FMap.RenderFitted(bits + static_cast<std::ptrdiff_t>(top) * stride + left, side, stride);
    } else {
        // A resize leaves the origin alone while the map is fitted, so it is brought up to date
        // here.
        if (FZoom == 0) ClampOrigin(); // fitted a whole step: centred
        const int k = FZoom > 0 ? FZoom : FittedStep();
        FMap.RenderZoomed(bits, room.width(), room.height(), stride, k, FOrigin.x(), FOrigin.y());
    }
    DrawMarks();
    FPicture.setDevicePixelRatio(devicePixelRatioF());
}

// Drawn in screen pixels, so the lines are as sharp on any desktop scale.
void TOverviewCanvas::DrawMarks() {
    const double dpr = devicePixelRatioF();
    const int line = std::max(1, static_cast<int>(std::lround(dpr)));
    QPainter painter(&FPicture);
    if (FView.isValid()) {
        const QPointF a = PixelOf(FView.left(), FView.top());
        // QRect's right and bottom are the last positions inside, so one is added to reach the
        // outer edge.
        const QPointF b = PixelOf(FView.right() + 1, FView.bottom() + 1);
        QPen pen(ViewFrameColour, line);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The frame lies just inside the part in view.
        const double in = line / 2.0;
        painter.drawRect(QRectF(a + QPointF(in, in), b - QPointF(in, in)));
    }
    // A ring around the hero that stands out at every scale: dark outside,
    // bright inside, wider than the hero's own positions.
    const QPointF top = PixelOf(FHeroX, FHeroY);
    const QPointF bottom = PixelOf(FHeroX + 1, FHeroY + (bHeroTall ? 2 : 1));
    // The hero over the frame: nothing hides it.
    const QColor heroColour = QColor::fromRgb(MapClassColour(TMapClass::Hero));
    // On a shrunk map both corners can fall on the same pixel; uniting with a 1 by 1 square keeps
    // the hero visible.
    painter.fillRect(QRectF(top, bottom).united(QRectF(top, QSizeF(1, 1))), heroColour);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = (top + bottom) / 2;
    // At least 6 lines wide, more if the hero is bigger: a tall hero at step 8 is 16 high, which
    // gives 8 + 3 = 11 with a line of 1.
    const double radius = std::max(6.0 * line, (bottom.y() - top.y()) / 2 + 3 * line);
    painter.setBrush(Qt::NoBrush);
    // The black stroke is three lines wide and goes first; the bright one on the same radius
    // covers its middle.
    painter.setPen(QPen(Qt::black, 3 * line));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(HeroRingColour, line));
    painter.drawEllipse(centre, radius, radius);
}

// QWidget::event uses Tab for the focus before it calls keyPressEvent, so the key has to be caught
// here. Repeats are swallowed without closing.
bool TOverviewCanvas::event(QEvent* event) {
    // Tab closes the map here: it never goes on to move the focus.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (!key->isAutoRepeat() && OnClose) OnClose();
            return true;
        }
    }
    return QWidget::event(event);
}

void TOverviewCanvas::keyPressEvent(QKeyEvent* event) {
    const QSize room = DeviceSize();
    // An arrow key pans by a quarter of the widget, and by at least one pixel in a tiny one.
    const int stepX = std::max(1, room.width() / 4);
    const int stepY = std::max(1, room.height() / 4);
    switch (event->key()) {
    case Qt::Key_Escape:
        if (OnClose) OnClose();
        break;
    case Qt::Key_Left:
        PanBy(-stepX, 0);
        break;
    case Qt::Key_Right:
        PanBy(stepX, 0);
        break;
    case Qt::Key_Up:
        PanBy(0, -stepY);
        break;
    case Qt::Key_Down:
        PanBy(0, stepY);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomIn();
        break;
    case Qt::Key_Minus:
        ZoomOut();
        break;
    case Qt::Key_0:
        Fit();
        break;
    case Qt::Key_E:
        if (!event->isAutoRepeat() && OnExport) OnExport();
        break;
    default:
        // The base class ignores keys it doesn't know, which lets them travel on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TOverviewCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) FDragFrom = event->position().toPoint();
    setFocus();
}

void TOverviewCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint now = event->position().toPoint();
    const QPoint moved = now - FDragFrom;
    FDragFrom = now;
    const double dpr = devicePixelRatioF();
    // The map follows the pointer, so the origin moves the other way: 10 to the right at a ratio
    // of 1.5 moves it by -15.
    PanBy(static_cast<int>(std::lround(-moved.x() * dpr)),
          static_cast<int>(std::lround(-moved.y() * dpr)));
}

void TOverviewCanvas::wheelEvent(QWheelEvent* event) {
    // Fine wheels send parts of a step, so the rest is kept: three turns of 50 add up to 150,
    // which is one step of 120 with 30 left over. Division rounds towards zero, so it works alike
    // in both directions.
    FWheelRest += event->angleDelta().y();
    const int steps = FWheelRest / QWheelEvent::DefaultDeltasPerStep;
    FWheelRest -= steps * QWheelEvent::DefaultDeltasPerStep;
    for (int i = 0; i < steps; ++i)
        ZoomIn();
    for (int i = 0; i > steps; --i)
        ZoomOut();
    event->accept();
}

void TOverviewCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A zoomed map may now leave a gap at an edge; a fitted one is centred when it is rendered.
    if (FZoom > 0) ClampOrigin();
    bStale = true;
}

void TOverviewCanvas::paintEvent(QPaintEvent*) {
    // Called for its effect: it brings FPicture up to date before it is used below.
    Picture();
    QPainter painter(this);
    if (FPicture.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.drawImage(QPointF(0, 0), FPicture);
    // A widget a fraction of a pixel larger than the picture: the rest is background.
    const QRectF shown(QPointF(0, 0), FPicture.deviceIndependentSize());
    painter.fillRect(QRectF(shown.right(), 0, width() - shown.width(), height()), Qt::black);
    painter.fillRect(QRectF(0, shown.bottom(), width(), height() - shown.height()), Qt::black);
}

} // namespace trels
