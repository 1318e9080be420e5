// The window's size around the maze view: the size steps and limits that keep
// whole glyphs on the maze page, and what a resize does to the view.
#include <QShowEvent>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "shell/main_window.h"

#include "shell/game_recording.h"
#include "shell/maze_view.h"
#include "shell/playback.h"
#include "shell/view_scale.h"
#include "storage/character_set.h"
#include "world/char_map.h"

namespace trels {

QSize TMain::PageArea() const {
    if (pcMain->isVisible() && pcMain->currentWidget()) return pcMain->currentWidget()->size();
    // Before the window is shown the pages have no size yet; the chrome
    // measured last (or its first guess) stands in.
    return size() - FChrome;
}

void TMain::UpdateSizeRules() {
    if (!pcMain->isVisible() || !pcMain->currentWidget()) return;
    const QSize chrome = size() - pcMain->currentWidget()->size();
    // Worked in device pixels, where the glyphs are whole: at 1.25 a glyph
    // is 12.8 window units, and a step of 13 units is 16 device pixels once
    // the window system rounds it. The base keeps a unit to spare where a
    // glyph is no whole number of units, so that rounding a window's size
    // back to units never leaves the page a device pixel short of its last
    // glyph.
    const double dpr = devicePixelRatioF();
    const int glyph = GlyphPixels * FMazeView->GlyphScale();
    const int step = SizeStepUnits(dpr, glyph);
    const int slack = SizeSlackUnits(dpr, glyph);
    const QSize base = chrome + FSizeRest + QSize(slack, slack);
    // The window manager offers only sizes at which the maze page holds
    // whole glyphs, from the smallest view to the whole map; after a zoom,
    // the window's own size and whole glyphs more or less. While a recording
    // plays, the page has room for its strip too, in the rows it takes at
    // the smallest view's width.
    const auto glyphs = [dpr, glyph](int n) { return UnitsHolding(dpr, n * glyph); };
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
    const int step = SizeStepUnits(devicePixelRatioF(), GlyphPixels * FMazeView->GlyphScale());
    const QSize room = (normal - FChrome).expandedTo(QSize(0, 0));
    FSizeRest = QSize(room.width() % step, room.height() % step);
    FSizeRestFor = normal;
}

QSize TMain::FormCanResize(QSize proposed) const {
    const double dpr = devicePixelRatioF();
    const int glyph = GlyphPixels * FMazeView->GlyphScale();
    // The glyphs that the proposed page holds in device pixels, and the
    // fewest units that hold them; then a window of whole device pixels.
    const auto snap = [dpr, glyph](int chrome, int size) {
        const int room = static_cast<int>((size - chrome) * dpr + 1e-6);
        const int n = std::clamp(room / glyph, ViewMinGlyphs, MapSize);
        return WholeDeviceUnits(dpr, chrome + UnitsHolding(dpr, n * glyph));
    };
    return QSize(snap(FChrome.width(), proposed.width()),
                 snap(FChrome.height(), proposed.height()));
}

// At a new scale the glyphs take another number of device pixels. A window
// that still has the size it gave itself, as a window that the desktop told
// its real scale only after the first frame has, takes whole glyphs and whole
// device pixels of the new scale; a size that the player or the desktop chose
// stays.
void TMain::FollowScale() {
    if (isVisible() && windowState() == Qt::WindowNoState && size() == FOwnSize) {
        FOwnSize = FormCanResize(size());
        if (FOwnSize != size()) resize(FOwnSize);
    }
    FormResize();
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
    FMazeView->FollowScreenScale();
    FormResize();
    if (!event->spontaneous() && !isMaximized() && !isFullScreen()) {
        const QSize snapped = FormCanResize(size());
        if (snapped != size()) resize(snapped);
        FOwnSize = snapped;
    }
}

QSize TMain::WindowViewSize() const {
    const QSize page = PageArea();
    const double dpr = devicePixelRatioF();
    const int deviceGlyph = GlyphPixels * FMazeView->GlyphScale();
    return {static_cast<int>(page.width() * dpr + 1e-6) / deviceGlyph,
            static_cast<int>(page.height() * dpr + 1e-6) / deviceGlyph};
}

void TMain::FormResize() {
    UpdateSizeRules();
    const TViewModel& view = FSession.View;
    // A recording played back keeps the view's sizes as they were played. A
    // continued game keeps its view where it was left while the window is
    // being placed, and then as long as the window offers it that size; at
    // any other size it takes the window's.
    const bool bPlaying = FPlayback && FPlayback->Active();
    bool bHeld = FPlayback && FPlayback->HoldsView();
    if (!bPlaying) {
        // No larger than the largest screen holds, as a recording keeps it.
        QSize wanted = WindowViewSize().expandedTo(QSize(0, 0));
        BoundViewSize(wanted.rwidth(), wanted.rheight());
        if (bHeld && WindowSettled() && wanted != QSize(view.FViewWidth, view.FViewHeight)) {
            FPlayback->ReleaseView();
            bHeld = false;
        }
        if (!bHeld) FSession.SetViewSize(wanted.width(), wanted.height());
    }
    if (!FMazeView->Created()) return;

    FMazeView->FitBuffer();
    // Aimed at the player again, and one step on its way.
    if (!bHeld) {
        FSession.ResizeView(view.FViewWidth, view.FViewHeight);
        FRecorder->ViewResized(view.FViewWidth, view.FViewHeight);
    }
    FMazeView->RedrawView();
    FMazeView->PaintDirty();
}

} // namespace trels
