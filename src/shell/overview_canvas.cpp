/*
 * Draws the overview map into a cached picture of screen pixels and turns keys, mouse and wheel
 * into moves of it. Inputs pass through Apply to Navigate, which works out the new FNav; a change
 * marks the picture stale, and Picture renders it again only when it is next painted or asked for.
 * SetMarks and SetExplored fill FLevel, which Navigate reads, so they come before a fit and need a
 * fit or a Refresh after them to show. Closing and exporting are left to the owner's callbacks.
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

} // namespace

TOverviewCanvas::TOverviewCanvas(const TOverviewMap& map, QWidget* parent)
    : QWidget(parent), FMap(map) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so paintEvent has to cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::OpenHandCursor);
}

void TOverviewCanvas::SetMarks(int heroX, int heroY, bool bTall, const QRect& view) {
    FLevel.heroX = heroX;
    FLevel.heroY = heroY;
    FLevel.bHeroTall = bTall;
    FView = view;
}

void TOverviewCanvas::SetExplored(const TExploredBox& box) {
    FLevel.exploredLeft = box.left;
    FLevel.exploredTop = box.top;
    FLevel.exploredRight = box.right;
    FLevel.exploredBottom = box.bottom;
}

// Rounds down to whole screen pixels: 101 units at a scale of 1.5 give 151, not 151.5. paintEvent
// fills the sliver left over.
QSize TOverviewCanvas::DeviceSize() const {
    const double dpr = devicePixelRatioF();
    return QSize(static_cast<int>(width() * dpr), static_cast<int>(height() * dpr));
}

TOverviewNav TOverviewCanvas::Current() const {
    const QSize room = DeviceSize();
    if (room == QSize(FNav.width, FNav.height)) return FNav;
    // Worked out but not stored, as this is const; callers that change the state assign the result
    // to FNav.
    return Navigate(FNav, {TOverviewInputKind::Resize, room.width(), room.height()}, FLevel);
}

double TOverviewCanvas::Scale() const {
    return ShownScale(Current(), FLevel.side);
}

QPointF TOverviewCanvas::PixelOf(double x, double y) const {
    // The qualifier is needed: the member of the same name hides the free function.
    const TOverviewPixel p = trels::PixelOf(Current(), FLevel.side, x, y);
    return QPointF(p.x, p.y);
}

void TOverviewCanvas::Apply(const TOverviewInput& input) {
    const TOverviewNav next = Navigate(Current(), input, FLevel);
    // Compared with FNav rather than Current(), so a new widget size is taken over even when the
    // input itself moves nothing.
    if (next == FNav) return;
    FNav = next;
    Refresh();
}

void TOverviewCanvas::Fit() {
    FNav = Navigate(Current(), {TOverviewInputKind::Fit}, FLevel);
    Refresh(); // the map may have been built anew for it
}

void TOverviewCanvas::FitExplored() {
    FNav = Navigate(Current(), {TOverviewInputKind::FitExplored}, FLevel);
    Refresh();
}

void TOverviewCanvas::Refresh() {
    bStale = true;
    update();
}

const QImage& TOverviewCanvas::Picture() {
    // Size and scale are checked besides the flag because a move to another screen can change them
    // without a resize. A picture that came out null differs in size from a widget with room, so
    // the next call tries again.
    if (bStale || FPicture.size() != DeviceSize() ||
        FPicture.devicePixelRatio() != devicePixelRatioF())
        Render();
    return FPicture;
}

void TOverviewCanvas::Render() {
    bStale = false;
    const QSize room = DeviceSize();
    if (room.isEmpty() || !FMap.Built()) {
        FPicture = QImage();
        return;
    }
    if (FPicture.size() != room) FPicture = NewPageImage(room);
    if (FPicture.isNull()) return; // no memory for it: the widget stays black
    // At a ratio of 1 the painter in DrawMarks works in screen pixels, as PixelOf does. The real
    // ratio is set again once the marks are drawn.
    FPicture.setDevicePixelRatio(1);
    // Stored before drawing, so the map and the marks use the same zoom and origin.
    FNav = Current();
    auto* bits = reinterpret_cast<std::uint32_t*>(FPicture.bits());
    const int stride = static_cast<int>(FPicture.bytesPerLine() / 4);
    if (const int k = ShownStep(FNav, FLevel.side); k > 0) {
        FMap.RenderZoomed(bits, room.width(), room.height(), stride, k, FNav.originX, FNav.originY);
    } else {
        // The fitted map is a centred square. In a room of 800 by 600 the side is 600, left is 100
        // and top is 0, so drawing starts at pixel 100 of the first row; the fill beforehand
        // colours the bands beside it.
        const int side = std::min(room.width(), room.height());
        FPicture.fill(QColor::fromRgb(OverviewBackground));
        const int left = (room.width() - side) / 2;
        const int top = (room.height() - side) / 2;
        FMap.RenderFitted(bits + static_cast<std::ptrdiff_t>(top) * stride + left, side, stride);
    }
    DrawMarks();
    FPicture.setDevicePixelRatio(devicePixelRatioF());
}

// Drawn in screen pixels, so the lines are as sharp on any desktop scale.
void TOverviewCanvas::DrawMarks() {
    const double dpr = devicePixelRatioF();
    // At least one whole pixel: a scale of 1.25 gives 1, a scale of 1.5 gives 2.
    const int line = std::max(1, static_cast<int>(std::lround(dpr)));
    QPainter painter(&FPicture);
    if (FView.isValid()) {
        const QPointF a = PixelOf(FView.left(), FView.top());
        // QRect's right and bottom are the last positions inside, so one more reaches the outer
        // edge: left 10 and width 5 give right 14 and an edge at 15.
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
    const QPointF top = PixelOf(FLevel.heroX, FLevel.heroY);
    const QPointF bottom = PixelOf(FLevel.heroX + 1, FLevel.heroY + (FLevel.bHeroTall ? 2 : 1));
    // The hero over the frame: nothing hides it.
    const QColor heroColour = QColor::fromRgb(MapClassColour(TMapClass::Hero));
    // Joined with a single pixel, so the hero does not vanish where a position is smaller than
    // that.
    painter.fillRect(QRectF(top, bottom).united(QRectF(top, QSizeF(1, 1))), heroColour);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = (top + bottom) / 2;
    const double radius = std::max(6.0 * line, (bottom.y() - top.y()) / 2 + 3 * line);
    painter.setBrush(Qt::NoBrush);
    // Both strokes follow the same circle, the wide black one first, so a black rim stays on
    // either side of the bright one.
    painter.setPen(QPen(Qt::black, 3 * line));
    painter.drawEllipse(centre, radius, radius);
    painter.setPen(QPen(HeroRingColour, line));
    painter.drawEllipse(centre, radius, radius);
}

bool TOverviewCanvas::event(QEvent* event) {
    // Tab closes the map here: it never goes on to move the focus.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // The Tab that opened the map may still be held when the focus arrives here; its
            // repeats must not close the map again.
            if (!key->isAutoRepeat() && OnClose) OnClose();
            return true;
        }
    }
    return QWidget::event(event);
}

void TOverviewCanvas::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        if (OnClose) OnClose();
        break;
    case Qt::Key_Left:
        Apply({TOverviewInputKind::Left});
        break;
    case Qt::Key_Right:
        Apply({TOverviewInputKind::Right});
        break;
    case Qt::Key_Up:
        Apply({TOverviewInputKind::Up});
        break;
    case Qt::Key_Down:
        Apply({TOverviewInputKind::Down});
        break;
    case Qt::Key_Plus:
    // The plus sign shares its key with "=" on many keyboards, so zooming in works without Shift.
    case Qt::Key_Equal:
        Apply({TOverviewInputKind::ZoomIn});
        break;
    case Qt::Key_Minus:
        Apply({TOverviewInputKind::ZoomOut});
        break;
    case Qt::Key_0:
        // The whole level, and from it back to what has been explored.
        if (FNav.zoom == 0)
            FitExplored();
        else
            Fit();
        break;
    case Qt::Key_E:
        // Holding E would otherwise write one export after another.
        if (!event->isAutoRepeat() && OnExport) OnExport();
        break;
    default:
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
    // Each event moves the map only by the distance since the last one, so the start point
    // advances with the mouse.
    FDragFrom = now;
    const double dpr = devicePixelRatioF();
    Apply({TOverviewInputKind::Drag, static_cast<int>(std::lround(moved.x() * dpr)),
           static_cast<int>(std::lround(moved.y() * dpr))});
}

void TOverviewCanvas::wheelEvent(QWheelEvent* event) {
    FWheelRest += event->angleDelta().y();
    const int steps = FWheelRest / QWheelEvent::DefaultDeltasPerStep;
    // Fine wheels send less than the 120 of a full step, so the rest is carried over: three events
    // of 50 make 150, one step, and leave 30. Division rounds towards zero, so scrolling back
    // works alike with negative rests.
    FWheelRest -= steps * QWheelEvent::DefaultDeltasPerStep;
    for (int i = 0; i < steps; ++i)
        Apply({TOverviewInputKind::ZoomIn});
    for (int i = 0; i > steps; --i)
        Apply({TOverviewInputKind::ZoomOut});
    event->accept();
}

void TOverviewCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FNav = Current();
    // No update is asked for, since Qt repaints a resized widget anyway.
    bStale = true;
}

void TOverviewCanvas::paintEvent(QPaintEvent*) {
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
