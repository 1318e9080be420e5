// The maze view: a back buffer of whole glyphs that follows the player, eased
// halfway to its target on every step, and painted to the screen only where it
// changed.
#include <QPainter>
#include <QRegion>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "shell/main_window.h"

#include "shell/config_page.h"
#include "shell/game_recording.h"
#include "shell/message_box.h"
#include "shell/page_image.h"
#include "shell/playback.h"
#include "shell/view_scale.h"
#include "shell/windowed_paint_box.h"
#include "storage/character_set.h"
#include "world/char_map.h"

namespace trels {

namespace {

constexpr unsigned NoGlyph = ~0u;
constexpr int MaxDirtyRects = 48;

} // namespace

int TMain::GlyphScale() const {
    return EffectiveGlyphScale(devicePixelRatioF(), tsConfig ? tsConfig->Zoom() : ViewZoomMin);
}

double TMain::GlyphSide() const {
    return GlyphPixels * GlyphScale() / devicePixelRatioF();
}

QSize TMain::PageArea() const {
    if (pcMain->isVisible() && pcMain->currentWidget()) return pcMain->currentWidget()->size();
    // Before the window is shown the pages have no size yet; the chrome
    // measured last (or its first guess) stands in.
    return size() - FChrome;
}

void TMain::UpdateSizeRules() {
    if (!pcMain->isVisible() || !pcMain->currentWidget()) return;
    const QSize chrome = size() - pcMain->currentWidget()->size();
    const double side = GlyphSide();
    const int step = std::max(1, static_cast<int>(std::lround(side)));
    const QSize base = chrome + FSizeRest;
    // The window manager offers only sizes at which the maze page holds
    // whole glyphs, from the smallest view to the whole map; after a zoom,
    // the window's own size and whole glyphs more or less. While a recording
    // plays, the page has room for its strip too, in the rows it takes at
    // the smallest view's width.
    const auto glyphs = [side](int n) { return static_cast<int>(std::ceil(n * side)); };
    QSize minimum = chrome + QSize(glyphs(ViewMinGlyphs), glyphs(ViewMinGlyphs));
    if (FPlayback) minimum.rheight() += FPlayback->StripHeight(glyphs(ViewMinGlyphs));
    if (!FSizeRest.isNull()) minimum = minimum.boundedTo(FSizeRestFor);
    if (chrome == FChrome && sizeIncrement() == QSize(step, step) && baseSize() == base &&
        minimumSize() == minimum)
        return;
    FChrome = chrome;
    setBaseSize(base);
    setSizeIncrement(step, step);
    setMinimumSize(minimum);
    setMaximumSize((base + QSize(glyphs(MapSize), glyphs(MapSize)))
                       .expandedTo(FSizeRestFor)
                       .boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));
}

// A window manager that honours size steps would move a window to the new
// zoom's steps at once, a glyph or two smaller each time. The steps start
// from the window's size instead: the view keeps a black edge short of a
// glyph until the player resizes the window.
void TMain::KeepSizeThroughZoom() {
    if (!isVisible()) return;
    // Full screen or maximised, the size to keep is the one it comes back to.
    const QSize normal = windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)
                             ? normalGeometry().size()
                             : size();
    const int step = std::max(1, static_cast<int>(std::lround(GlyphSide())));
    const QSize room = (normal - FChrome).expandedTo(QSize(0, 0));
    FSizeRest = QSize(room.width() % step, room.height() % step);
    FSizeRestFor = normal;
}

QSize TMain::FormCanResize(QSize proposed) const {
    const double side = GlyphSide();
    const auto snap = [side](int room) {
        const int n = std::clamp(static_cast<int>(std::floor(room / side)), ViewMinGlyphs, MapSize);
        return static_cast<int>(std::lround(n * side));
    };
    return QSize(FChrome.width() + snap(proposed.width() - FChrome.width()),
                 FChrome.height() + snap(proposed.height() - FChrome.height()));
}

void TMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A size of the player's choosing after a zoom: whole glyphs again. The
    // size kept through the zoom coming back (from full screen) is no such.
    if (!FSizeRest.isNull() && windowState() == Qt::WindowNoState && size() != FSizeRestFor) {
        FSizeRest = QSize(0, 0);
        FSizeRestFor = QSize();
    }
    FormResize();
}

void TMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FollowScreenScale();
    FormResize();
    if (!event->spontaneous() && !isMaximized() && !isFullScreen()) {
        const QSize snapped = FormCanResize(size());
        if (snapped != size()) resize(snapped);
    }
}

QSize TMain::WindowViewSize() const {
    const QSize page = PageArea();
    const double dpr = devicePixelRatioF();
    const int deviceGlyph = GlyphPixels * GlyphScale();
    return {static_cast<int>(page.width() * dpr) / deviceGlyph,
            static_cast<int>(page.height() * dpr) / deviceGlyph};
}

void TMain::FormResize() {
    UpdateSizeRules();
    const double dpr = devicePixelRatioF();
    const int scale = GlyphScale();
    const int deviceGlyph = GlyphPixels * scale;
    // A recording played back keeps the view's sizes as they were played. A
    // continued game keeps its view where it was left while the window is
    // being placed, and then as long as the window offers it that size; at
    // any other size it takes the window's.
    const bool bPlaying = FPlayback && FPlayback->Active();
    bool bHeld = FPlayback && FPlayback->HoldsView();
    if (!bPlaying) {
        const QSize wanted =
            WindowViewSize().expandedTo(QSize(0, 0)).boundedTo(QSize(MapSize, MapSize));
        if (bHeld && WindowSettled() && wanted != QSize(FViewWidth, FViewHeight)) {
            FPlayback->ReleaseView();
            bHeld = false;
        }
        if (!bHeld) FSession.SetViewSize(wanted.width(), wanted.height());
    }
    if (!bMazeBitmapCreated) return;

    // The buffer holds the glyphs at their size on the screen, so painting
    // it is a plain copy at any zoom. A buffer of the same view at the same
    // scale already holds what it shows: it is kept, and the redraw below
    // draws only the glyphs that change.
    const QSize bufferSize(deviceGlyph * FViewWidth, deviceGlyph * FViewHeight);
    const bool bKeep = scale == FGlyphScale && !FMazeBitmap.isNull() &&
                       FMazeBitmap.size() == bufferSize && FMazeBitmap.devicePixelRatio() == dpr;
    if (!bKeep) {
        if (scale != FGlyphScale) {
            FGlyphScale = scale;
            FScaledGlyphs.clear();
        }
        FMazeBitmap = NewPageImage(bufferSize);
        FMazeBitmap.setDevicePixelRatio(dpr);
        if (FMazeBitmap.isNull() && FViewWidth > 0 && FViewHeight > 0) {
            // Too big to hold: show nothing rather than fall over, and say so once.
            const QString text =
                QStringLiteral("The maze view of %1 x %2 characters needs more memory "
                               "than the game could get. Make the window smaller.")
                    .arg(FViewWidth)
                    .arg(FViewHeight);
            FSession.SetViewSize(0, 0);
            if (!bBackBufferFailed) {
                bBackBufferFailed = true;
                ShowMessage(this, QMessageBox::Warning, text);
            }
        } else {
            bBackBufferFailed = false;
        }
        // No black fill: with every glyph forgotten, the redraw below covers
        // every pixel of the new buffer.
        ForgetDrawnGlyphs();
        MarkDirty(FMazeBitmap.rect());
        // The box beyond a smaller buffer shows black, not the glyphs that
        // the old buffer left there.
        if (PaintBox) PaintBox->update();
    }
    // Aimed at the player again, and one step on its way.
    if (!bHeld) {
        FSession.ResizeView(FViewWidth, FViewHeight);
        FRecorder->ViewResized(FViewWidth, FViewHeight);
    }
    RedrawView();
    PaintDirty();
}

void TMain::ViewMoved() {
    RedrawView();
    PaintDirty();
}

void TMain::RedrawView() {
    // The whole view is painted after a move, however few glyphs changed.
    if (FViewWidth > 0 && FViewHeight > 0) MarkDirty(FMazeBitmap.rect());
    const TCharMap& map = FSession.Level().CharMap;
    for (int vx = 0; vx < FViewWidth; ++vx) {
        const int x = FViewXStart + vx;
        const bool bColumnInMap = x >= 0 && x < MapSize;
        for (int vy = 0; vy < FViewHeight; ++vy) {
            const int y = FViewYStart + vy;
            // While the view slides it can reach past the map's edge; show
            // floor there.
            const unsigned c = bColumnInMap && y >= 0 && y < MapSize ? map[x][y] : glyph::Floor;
            DrawChar(vx, vy, c);
        }
    }
}

void TMain::DrawChar(int vx, int vy, unsigned c) {
    const int side = GlyphPixels * FGlyphScale;
    const int x = side * vx;
    const int y = side * vy;
    // A buffer that is not there yet, or smaller than the view, takes the
    // drawing and shows nothing.
    if (vx < 0 || vy < 0 || x + side > FMazeBitmap.width() || y + side > FMazeBitmap.height())
        return;
    unsigned& drawn = FDrawnGlyphs[static_cast<std::size_t>(vx) * FViewHeight + vy];
    if (drawn == c) return;
    drawn = c;

    uchar* target = FMazeBitmap.bits() + y * FMazeBitmap.bytesPerLine() + x * 4;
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
const QRgb* TMain::ScaledGlyph(unsigned c) {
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

void TMain::ForgetDrawnGlyphs() {
    FDrawnGlyphs.assign(static_cast<std::size_t>(FViewWidth) * FViewHeight, NoGlyph);
}

void TMain::MarkDirty(const QRect& bufferRect) {
    // Most ticks change a few glyphs around the hero, or the whole view.
    if (FDirty.contains(bufferRect)) return;
    FDirty |= bufferRect;
    // Past a few dozen pieces, one rectangle around them paints as fast.
    if (FDirty.rectCount() > MaxDirtyRects) FDirty = FDirty.boundingRect();
}

void TMain::PaintDirty() {
    if (FDirty.isEmpty() || !PaintBox) return;
    const double scale = 1 / FMazeBitmap.devicePixelRatio();
    QRegion area;
    for (const QRect& r : FDirty)
        area |= QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale)
                    .toAlignedRect();
    PaintBox->update(area);
    FDirty = QRegion();
}

void TMain::PaintBoxPaint(QPainter& painter, const QRegion& area) {
    // The buffer is in screen pixels already: one copy per piece of the
    // region, no scaling, sharp on any screen.
    const QRect shown = QRectF(QPointF(0, 0), FMazeBitmap.deviceIndependentSize()).toAlignedRect();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!FMazeBitmap.isNull()) {
        for (const QRect& piece : area.intersected(shown)) {
            painter.setClipRect(piece);
            painter.drawImage(QPointF(0, 0), FMazeBitmap);
        }
        painter.setClipping(false);
    }
    for (const QRect& rest : area.subtracted(shown))
        painter.fillRect(rest, Qt::black);
    // The game's ticks wait for the window's first frame (ReadyToTick).
    if (!FFirstFrame.isValid()) FFirstFrame.start();
    // A started game's save waits for this frame; it runs once the frame has
    // gone to the screen.
    if (bSaveAfterPaint) {
        bSaveAfterPaint = false;
        FSaveAfterStart->start(0);
    }
}

} // namespace trels
