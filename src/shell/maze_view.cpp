// The maze view: a back buffer of whole glyphs at their size on the screen,
// drawn glyph by glyph as the game changes the map, and painted to the screen
// only where it changed.
#include "shell/maze_view.h"

#include <QPaintEngine>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "shell/message_box.h"
#include "shell/view_scale.h"
#include "shell/windowed_paint_box.h"
#include "storage/character_set.h"
#include "world/char_map.h"
#include "world/page_memory.h"

namespace trels {

namespace {

constexpr unsigned NoGlyph = ~0u;
constexpr int MaxDirtyRects = 48;

} // namespace

TMazeView::TMazeView(QWidget& window, TGameSession& session)
    : QObject(&window), FWindow(window), FSession(session) {
    setObjectName(QStringLiteral("MazeView"));
}

TMazeView::~TMazeView() {
    // The box may outlive the view while the window is taken down.
    if (PaintBox) {
        PaintBox->OnPaint = nullptr;
        PaintBox->OnMouseWheel = nullptr;
        PaintBox->OnRatioChanged = nullptr;
    }
}

QWidget* TMazeView::CreateBox(QWidget* page) {
    bMazeBitmapCreated = true;
    PaintBox = new TWindowedPaintBox(page);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    // The view takes the keyboard focus on the maze page, so that arrow keys
    // and the space bar play the game instead of working the tabs and buttons.
    PaintBox->setFocusPolicy(Qt::StrongFocus);
    PaintBox->OnPaint = [this](QPainter& painter, const QRegion& area) {
        PaintBoxPaint(painter, area);
    };
    PaintBox->OnMouseWheel = [this](QWheelEvent& event) { PaintBoxWheel(event); };
    PaintBox->OnRatioChanged = [this] { RatioChanged(); };
    connect(PaintBox, &QObject::destroyed, this, [this] { PaintBox = nullptr; });
    return PaintBox;
}

QWidget* TMazeView::Box() const {
    return PaintBox;
}

int TMazeView::GlyphScale() const {
    return EffectiveGlyphScale(FWindow.devicePixelRatioF(), FZoom);
}

double TMazeView::GlyphSide() const {
    return GlyphPixels * GlyphScale() / FWindow.devicePixelRatioF();
}

// On a screen of another scale the glyphs take another whole number of device
// pixels, and the view another number of glyphs.
void TMazeView::FollowScreenScale() {
    if (bFollowingScreen || !FWindow.windowHandle()) return;
    bFollowingScreen = true;
    connect(FWindow.windowHandle(), &QWindow::screenChanged, this, &TMazeView::ScreenChanged);
}

// A new scale on the same screen: the desktop's scale changed, or the
// compositor told the window its real scale after the first frame. Told once
// per change, after the paint or event that found it.
void TMazeView::RatioChanged() {
    if (bRatioChangeDue) return;
    bRatioChangeDue = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            bRatioChangeDue = false;
            if (FWindow.devicePixelRatioF() != FBufferRatio) emit ScreenChanged();
        },
        Qt::QueuedConnection);
}

void TMazeView::SetCharBitmap(const QImage& strip) {
    FCharBitmap = strip.format() == QImage::Format_RGB32
                      ? strip
                      : strip.convertToFormat(QImage::Format_RGB32);
    ForgetDrawnGlyphs();
    FScaledGlyphs.clear();
}

void TMazeView::FreeBitmaps() {
    FMazeBitmap = QImage();
    FBlock.reset();
    FBlockBytes = 0;
    FCharBitmap = QImage();
    FBufferColumns = FBufferRows = FDrawColumns = FDrawRows = 0;
    FDrawnGlyphs.clear();
}

void TMazeView::FitBuffer() {
    const TViewModel& view = FSession.View;
    const double dpr = FWindow.devicePixelRatioF();
    FBufferRatio = dpr;
    const int scale = GlyphScale();
    const int deviceGlyph = GlyphPixels * scale;
    // The buffer holds the glyphs at their size on the screen, so painting
    // it is a plain copy at any zoom. A buffer of the same view at the same
    // scale already holds what it shows: it is kept, and a redraw draws only
    // the glyphs that change.
    const QSize bufferSize(deviceGlyph * view.FViewWidth, deviceGlyph * view.FViewHeight);
    if (scale == FGlyphScale && !FMazeBitmap.isNull() && FMazeBitmap.size() == bufferSize &&
        FMazeBitmap.devicePixelRatio() == dpr)
        return;
    if (scale != FGlyphScale) {
        FGlyphScale = scale;
        FScaledGlyphs.clear();
    }
    FMazeBitmap = QImage();
    FBlock.reset();
    FBlockBytes = 0;
    const std::size_t rowBytes = static_cast<std::size_t>(bufferSize.width()) * 4;
    const std::size_t bytes = rowBytes * bufferSize.height();
    // Rows beyond the view's, half above it and half below, that it slides
    // into (a quarter of its rows, four glyph rows at least).
    const std::size_t slackRows =
        static_cast<std::size_t>(deviceGlyph) * std::max(4, view.FViewHeight / 4);
    // The rows above lie before the first huge page, which the view fills.
    const std::size_t above = slackRows / 2 * rowBytes;
    if (void* memory = bytes ? AllocatePageMemory(bytes + slackRows * rowBytes, above) : nullptr) {
        FBlockBytes = bytes + slackRows * rowBytes;
        FBlock = std::shared_ptr<void>(
            memory, [size = FBlockBytes](void* block) { FreePageMemory(block, size); });
        FBufferStart = above;
        // The drawing that follows writes every page of the view.
        PopulateForWriting(static_cast<uchar*>(memory) + FBufferStart, bytes);
        FMazeBitmap = BufferAt(FBufferStart, bufferSize);
    }
    if (FMazeBitmap.isNull() && view.FViewWidth > 0 && view.FViewHeight > 0) {
        // Too big to hold: show nothing rather than fall over, and say so once.
        const QString text = QStringLiteral("The maze view of %1 x %2 characters needs more memory "
                                            "than the game could get. Make the window smaller.")
                                 .arg(view.FViewWidth)
                                 .arg(view.FViewHeight);
        FSession.SetViewSize(0, 0);
        if (!bBackBufferFailed) {
            bBackBufferFailed = true;
            ShowMessage(&FWindow, QMessageBox::Warning, text);
        }
    } else {
        bBackBufferFailed = false;
    }
    FBufferColumns = FMazeBitmap.isNull() ? 0 : view.FViewWidth;
    FBufferRows = FMazeBitmap.isNull() ? 0 : view.FViewHeight;
    if (FHolds == 0) {
        FDrawColumns = FBufferColumns;
        FDrawRows = FBufferRows;
    }
    // No black fill: with every glyph forgotten, the redraw that follows
    // covers every pixel of the new buffer.
    ForgetDrawnGlyphs();
    MarkDirty(FMazeBitmap.rect());
    // The box beyond a smaller buffer shows black, not the glyphs that the
    // old buffer left there.
    if (PaintBox) PaintBox->update();
}

void TMazeView::ViewMoved() {
    if (FHolds > 0) return;
    RedrawView();
    PaintDirty();
}

void TMazeView::ShowMagic(int value) {
    if (FHolds > 0) return;
    emit MagicShown(value);
}

void TMazeView::ItemCounted(bool bTreasure, std::uint32_t count) {
    if (FHolds > 0) return;
    emit ItemCountShown(bTreasure, count);
}

void TMazeView::HoldDrawing() {
    if (FHolds++ == 0) FDrawColumns = FDrawRows = 0;
}

void TMazeView::ReleaseDrawing() {
    if (--FHolds > 0) return;
    FDrawColumns = FBufferColumns;
    FDrawRows = FBufferRows;
    if (!bMazeBitmapCreated) return;
    // The view as the batch left it, in a buffer of its size.
    FitBuffer();
    RedrawView();
    PaintDirty();
}

// The view's part of the block, from start on: an image that keeps the block
// while it lives.
QImage TMazeView::BufferAt(std::size_t start, QSize size) const {
    QImage image(
        static_cast<uchar*>(FBlock.get()) + start, size.width(), size.height(), size.width() * 4,
        QImage::Format_RGB32,
        [](void* block) { delete static_cast<std::shared_ptr<void>*>(block); },
        new std::shared_ptr<void>(FBlock));
    image.setDevicePixelRatio(FBufferRatio);
    return image;
}

// The view's start moved by whole glyphs (dx, dy) since the buffer showed it
// whole: the buffer's pixels that stay in view stay where they are in the
// block, and the buffer starts elsewhere in it, so a slide costs what comes
// into view. The glyphs that come in are forgotten, for the redraw to draw.
// False when the buffer must be drawn anew instead.
bool TMazeView::ScrollBuffer(int dx, int dy) {
    const int columns = FBufferColumns;
    const int rows = FBufferRows;
    if (!bShownWhole || FHolds > 0 || FMazeBitmap.isNull() || (dx == 0 && dy == 0) ||
        std::abs(dx) >= columns || std::abs(dy) >= rows)
        return false;
    const int side = GlyphPixels * FGlyphScale;
    const auto rowBytes = static_cast<std::ptrdiff_t>(FMazeBitmap.bytesPerLine());
    const std::ptrdiff_t viewBytes = rowBytes * FMazeBitmap.height();
    const std::ptrdiff_t slack = static_cast<std::ptrdiff_t>(FBlockBytes) - viewBytes;
    const std::ptrdiff_t shift = (dy * rowBytes + dx * std::ptrdiff_t{4}) * side;
    if (2 * (std::abs(shift) + rowBytes) > slack) return false;
    std::ptrdiff_t start = static_cast<std::ptrdiff_t>(FBufferStart) + shift;
    if (start < 0 || start > slack) {
        // At an end of the block: the view goes back to its middle, once in
        // many slides.
        const std::ptrdiff_t middle = slack / rowBytes / 2 * rowBytes;
        auto* block = static_cast<uchar*>(FBlock.get());
        std::memmove(block + middle, block + FBufferStart, static_cast<std::size_t>(viewBytes));
        start = middle + shift;
    }
    FBufferStart = static_cast<std::size_t>(start);
    FMazeBitmap = BufferAt(FBufferStart, FMazeBitmap.size());

    std::vector<unsigned> drawn(FDrawnGlyphs.size(), NoGlyph);
    const int firstRow = std::max(0, -dy);
    const int endRow = std::min(rows, rows - dy);
    for (int vx = std::max(0, -dx); vx < std::min(columns, columns - dx); ++vx) {
        const auto from = FDrawnGlyphs.begin() + static_cast<std::ptrdiff_t>(vx + dx) * rows + dy;
        std::copy(from + firstRow, from + endRow,
                  drawn.begin() + static_cast<std::ptrdiff_t>(vx) * rows + firstRow);
    }
    FDrawnGlyphs.swap(drawn);
    FDirty.translate(-dx * side, -dy * side);
    FDirty &= FMazeBitmap.rect();
    return true;
}

// The box's pixels follow the buffer's when the glyphs move by whole window
// units; the window then paints only what came into view. At a scale where
// they do not, the whole view is painted.
void TMazeView::ScrollScreen(int dx, int dy) {
    const double ratio = FMazeBitmap.devicePixelRatio();
    const double side = GlyphPixels * FGlyphScale / ratio;
    const QRectF shownExactly(QPointF(0, 0), FMazeBitmap.deviceIndependentSize());
    const QRect shown = shownExactly.toAlignedRect();
    const double byX = -dx * side;
    const double byY = -dy * side;
    if (!PaintBox || byX != std::round(byX) || byY != std::round(byY) ||
        QRectF(shown) != shownExactly) {
        MarkDirty(FMazeBitmap.rect());
        return;
    }
    const QPoint by(static_cast<int>(byX), static_cast<int>(byY));
    PaintBox->scroll(by.x(), by.y(), shown);
    // What was asked for and not painted yet moves with the pixels; what
    // came into view is painted too.
    const QRegion moved = FUnpainted.translated(by) & shown;
    PaintBox->update(moved);
    FUnpainted |= moved;
    FUnpainted |= QRegion(shown).subtracted(shown.translated(by));
}

void TMazeView::RedrawView() {
    const TViewModel& view = FSession.View;
    const bool bViewInBuffer = view.FViewWidth == FBufferColumns && view.FViewHeight == FBufferRows;
    const int dx = view.FViewXStart - FShownXStart;
    const int dy = view.FViewYStart - FShownYStart;
    if (bViewInBuffer && ScrollBuffer(dx, dy)) {
        ScrollScreen(dx, dy);
    } else if (view.FViewWidth > 0 && view.FViewHeight > 0 &&
               !(bShownWhole && bViewInBuffer && dx == 0 && dy == 0)) {
        // The whole view is painted after a move that the buffer cannot
        // follow by sliding, however few glyphs changed. A view that stands
        // where the buffer shows it paints the glyphs that change.
        MarkDirty(FMazeBitmap.rect());
    }
    const TCharMap& map = FSession.Level().CharMap;
    for (int vx = 0; vx < view.FViewWidth; ++vx) {
        const int x = view.FViewXStart + vx;
        const bool bColumnInMap = x >= 0 && x < MapSize;
        for (int vy = 0; vy < view.FViewHeight; ++vy) {
            const int y = view.FViewYStart + vy;
            // While the view slides it can reach past the map's edge; show
            // floor there.
            const unsigned c = bColumnInMap && y >= 0 && y < MapSize ? map[x][y] : glyph::Floor;
            DrawChar(vx, vy, c);
        }
    }
    if (FHolds == 0) {
        bShownWhole = bViewInBuffer && FDrawColumns > 0 && FDrawRows > 0;
        FShownXStart = view.FViewXStart;
        FShownYStart = view.FViewYStart;
    }
}

void TMazeView::DrawChar(int vx, int vy, unsigned c) {
    // A buffer that is not there yet, or smaller than the view, takes the
    // drawing and shows nothing; so does a buffer whose drawing is held.
    if (vx < 0 || vy < 0 || vx >= FDrawColumns || vy >= FDrawRows) return;
    unsigned& drawn = FDrawnGlyphs[static_cast<std::size_t>(vx) * FBufferRows + vy];
    if (drawn == c) return;
    drawn = c;

    const int side = GlyphPixels * FGlyphScale;
    const int x = side * vx;
    const int y = side * vy;
    uchar* target =
        static_cast<uchar*>(FBlock.get()) + FBufferStart + y * FMazeBitmap.bytesPerLine() + x * 4;
    if (const QRgb* source = ScaledGlyph(c)) {
        const std::size_t rowBytes = static_cast<std::size_t>(side) * 4;
        for (int row = 0; row < side; ++row) {
            std::memcpy(target, source, rowBytes);
            target += FMazeBitmap.bytesPerLine();
            source += side;
        }
    } else {
        for (int row = 0; row < side; ++row) {
            std::fill_n(reinterpret_cast<QRgb*>(target), side, qRgb(0, 0, 0));
            target += FMazeBitmap.bytesPerLine();
        }
    }
    MarkDirty(QRect(x, y, side, side));
}

// Glyph c enlarged FGlyphScale times, nearest neighbour, as side x side
// pixels row after row; null for a code beyond the strip.
const QRgb* TMazeView::ScaledGlyph(unsigned c) {
    if (c >= static_cast<unsigned>(GlyphSlots) || FCharBitmap.isNull()) return nullptr;
    if (FScaledGlyphs.empty()) FScaledGlyphs.resize(GlyphSlots);
    std::vector<QRgb>& glyph = FScaledGlyphs[c];
    if (glyph.empty()) {
        const int scale = FGlyphScale;
        const int side = GlyphPixels * scale;
        glyph.resize(static_cast<std::size_t>(side) * side);
        for (int y = 0; y < side; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(FCharBitmap.constScanLine(y / scale)) +
                               c * GlyphPixels;
            for (int x = 0; x < side; ++x)
                glyph[static_cast<std::size_t>(y) * side + x] = line[x / scale];
        }
    }
    return glyph.data();
}

void TMazeView::ForgetDrawnGlyphs() {
    bShownWhole = false;
    FDrawnGlyphs.assign(static_cast<std::size_t>(FBufferColumns) * FBufferRows, NoGlyph);
}

void TMazeView::MarkDirty(const QRect& bufferRect) {
    // Most ticks change a few glyphs around the hero, or the whole view.
    if (FDirty.contains(bufferRect)) return;
    FDirty |= bufferRect;
    // Past a few dozen pieces, one rectangle around them paints as fast.
    if (FDirty.rectCount() > MaxDirtyRects) FDirty = FDirty.boundingRect();
}

void TMazeView::PaintDirty() {
    if (FDirty.isEmpty() || !PaintBox) return;
    const double scale = 1 / FMazeBitmap.devicePixelRatio();
    QRegion area;
    for (const QRect& r : FDirty)
        area |= QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale)
                    .toAlignedRect();
    PaintBox->update(area);
    FUnpainted |= area;
    FDirty = QRegion();
}

void TMazeView::PaintBoxPaint(QPainter& painter, const QRegion& area) {
    // The buffer is in screen pixels already: one copy per piece of the
    // region, no scaling, sharp on any screen.
    const QRect shown = QRectF(QPointF(0, 0), FMazeBitmap.deviceIndependentSize()).toAlignedRect();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Not every platform says when the scale changes (Qt before 6.6 has no
    // event for it, and a compositor may change it without a new screen): a
    // paint at a ratio other than the buffer's has the buffer made again.
    // The ratio is the one of the image the paint goes to, the window's
    // backing store: on Wayland, Qt 6.4 reports a new scale of the same
    // output at once but draws at the old one until the window is resized,
    // and a buffer made for the new one would be shrunk unevenly.
    if (FBufferRatio != 0 &&
        painter.paintEngine()->paintDevice()->devicePixelRatio() != FBufferRatio)
        RatioChanged();
    FUnpainted -= area;
    if (!FMazeBitmap.isNull()) {
        for (const QRect& piece : area.intersected(shown)) {
            painter.setClipRect(piece);
            painter.drawImage(QPointF(0, 0), FMazeBitmap);
        }
        painter.setClipping(false);
    }
    for (const QRect& rest : area.subtracted(shown))
        painter.fillRect(rest, Qt::black);
    emit Painted();
}

void TMazeView::PaintBoxWheel(QWheelEvent& event) {
    if (!(event.modifiers() & Qt::ControlModifier)) return;
    // Touchpads send small parts of a notch; they add up to whole steps.
    FWheelRest += event.angleDelta().y();
    const int steps = FWheelRest / QWheelEvent::DefaultDeltasPerStep;
    FWheelRest -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0) emit ZoomStepped(steps);
    event.accept();
}

} // namespace trels
