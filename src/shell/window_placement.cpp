#include "shell/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

namespace trels {

namespace {

// How long a restore may wait for the window manager to frame the window.
// Without a window manager no frame ever shows, and the window is where it
// was put from the start.
constexpr int SettleMilliseconds = 5000;

// How far [a, a + aLength) and [b, b + bLength) overlap.
std::int64_t Overlap(std::int64_t a, std::int64_t aLength, std::int64_t b, std::int64_t bLength) {
    return std::max<std::int64_t>(0, std::min(a + aLength, b + bLength) - std::max(a, b));
}

// While the window manager puts its frame around the window, Qt may see the
// frame half-built (even smaller than the inside) for a moment.
bool FrameMakesSense(const QWidget* window) {
    return window->frameGeometry().contains(window->geometry());
}

// The inside size nearest below `size` that the window's own size steps
// allow: its own rule where it has one, else rounded the way window managers
// that honour the steps do; for platforms that leave the steps to the program.
QSize StepSize(const QWidget* window, const std::function<QSize(QSize)>& rule, QSize size) {
    const QSize step = window->sizeIncrement();
    const QSize base = window->baseSize();
    const auto snap = [](int length, int base, int step) {
        return step > 0 && length > base ? base + (length - base) / step * step : length;
    };
    const QSize stepped = rule ? rule(size)
                               : QSize(snap(size.width(), base.width(), step.width()),
                                       snap(size.height(), base.height(), step.height()));
    return stepped.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
}

// A screen's area for windows; all of it where the platform names none.
QRect UsableArea(const TScreenArea& screen) {
    return screen.available.isEmpty() ? screen.geometry : screen.available;
}

// Whether a rectangle can be handed to QRect and QRegion without overflow.
bool WithinInt(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height) {
    constexpr std::int64_t Limit = 1 << 29;
    return std::abs(left) < Limit && std::abs(top) < Limit && width < Limit && height < Limit;
}

// A length no larger than `room`, smaller than `length` by whole steps where
// it must shrink at all; all the room where a step is larger than that.
std::int64_t ShrinkToFit(std::int64_t length, std::int64_t room, int step) {
    if (length <= room) return length;
    const std::int64_t by = std::max(step, 1);
    const std::int64_t fitted = length - (length - room + by - 1) / by * by;
    return fitted >= 1 ? fitted : room;
}

bool NormalState(const QWidget* window) {
    return !(window->windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

} // namespace

QRect FitPlacement(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
                   const QList<TScreenArea>& screens, const TScreenArea& primary, QSize step) {
    std::int64_t w = std::max<std::int64_t>(width, 1);
    std::int64_t h = std::max<std::int64_t>(height, 1);

    // The screen the window mostly lies on.
    const TScreenArea* home = nullptr;
    std::int64_t homeArea = 0;
    QRegion shown; // what the screens leave to windows
    for (const TScreenArea& screen : screens) {
        const QRect& g = screen.geometry;
        const std::int64_t area =
            Overlap(left, w, g.x(), g.width()) * Overlap(top, h, g.y(), g.height());
        if (area > homeArea) {
            homeArea = area;
            home = &screen;
        }
        shown += UsableArea(screen);
    }
    if (home && WithinInt(left, top, w, h) &&
        (QRegion(QRect(int(left), int(top), int(w), int(h))) - shown).isEmpty())
        return QRect(int(left), int(top), int(w), int(h));

    const QRect target = UsableArea(home ? *home : primary);
    if (target.isEmpty())
        return QRect(0, 0, int(std::min<std::int64_t>(w, 1024)),
                     int(std::min<std::int64_t>(h, 768)));
    w = ShrinkToFit(w, target.width(), step.width());
    h = ShrinkToFit(h, target.height(), step.height());
    if (home) {
        // Moved no further than it takes to show it whole.
        left = std::clamp<std::int64_t>(left, target.x(), target.x() + target.width() - w);
        top = std::clamp<std::int64_t>(top, target.y(), target.y() + target.height() - h);
    } else {
        // On no screen (the monitor it was on is gone): centred on the
        // primary one.
        left = target.x() + (target.width() - w) / 2;
        top = target.y() + (target.height() - h) / 2;
    }
    return QRect(int(left), int(top), int(w), int(h));
}

QList<TScreenArea> CurrentScreenAreas() {
    QList<TScreenArea> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append({screen->geometry(), screen->availableGeometry()});
    return screens;
}

TScreenArea PrimaryScreenArea() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? TScreenArea{primary->geometry(), primary->availableGeometry()} : TScreenArea{};
}

TWindowPlacement::TWindowPlacement(QWidget* window)
    : QObject(window), FWindow(window),
      bPositionKnown(!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))),
      FKeptPosition(window->frameGeometry().topLeft()) {
    setObjectName(QStringLiteral("TWindowPlacement"));
    window->installEventFilter(this);
}

TWindowPlacement* TWindowPlacement::Of(QWidget* window) {
    if (auto* placement = window->findChild<TWindowPlacement*>(QStringLiteral("TWindowPlacement"),
                                                               Qt::FindDirectChildrenOnly))
        return placement;
    return new TWindowPlacement(window);
}

void TWindowPlacement::Restore(const QRect& frame, const QRect& centreIn) {
    FWanted = frame;
    FCentreIn = centreIn;
    FKeptPosition = frame.topLeft();
    bRestoring = true;
    bFramePending = true;
    // Before the first show a move places the frame, but the frame's size is
    // not known yet: the outer size goes on the inside for now and is set
    // right once the window manager has framed the window.
    FWindow->move(frame.topLeft());
    FWindow->resize(frame.size());
}

QRect TWindowPlacement::Recorded() const {
    if (bRestoring) return FWanted;
    QRect placement = FRecorded;
    if (placement.isNull()) placement = FWindow->frameGeometry();
    if (!bPositionKnown) placement.moveTopLeft(FKeptPosition);
    return placement;
}

void TWindowPlacement::Record() {
    if (bRestoring || !FWindow->isVisible() || !NormalState(FWindow) || !FrameMakesSense(FWindow))
        return;
    FRecorded = FWindow->frameGeometry();
}

void TWindowPlacement::EndRestore() {
    if (!bRestoring) return;
    bRestoring = false;
    const QRect area = FCentreIn;
    FCentreIn = QRect();
    if (!area.isEmpty() && bPositionKnown) {
        QRect centred(QPoint(0, 0), FWindow->frameGeometry().size());
        centred.moveCenter(area.center());
        if (area.contains(centred) && centred.topLeft() != FWindow->frameGeometry().topLeft())
            FWindow->move(centred.topLeft());
    }
    FitFrame();
    Record();
}

// The frame as the window manager drew it, fitted to the screens the way
// stored numbers are: a window manager that tells its frame only after the
// window is shown, or that frames the window only later, would otherwise
// leave a title bar or an edge off the screen.
void TWindowPlacement::FitFrame() {
    if (!bPositionKnown || !FWindow->isVisible() || !NormalState(FWindow) ||
        !FrameMakesSense(FWindow))
        return;
    const QRect frame = FWindow->frameGeometry();
    const QSize margins = frame.size() - FWindow->size();
    FFittedMargins = margins;
    QSize step = FWindow->sizeIncrement();
    if (step.width() <= 0 || step.height() <= 0) step = QSize(1, 1);
    const QRect fitted = FitPlacement(frame.x(), frame.y(), frame.width(), frame.height(),
                                      CurrentScreenAreas(), PrimaryScreenArea(), step);
    if (fitted == frame) return;
    if (fitted.size() != frame.size())
        FWindow->resize(StepSize(FWindow, SizeRule, fitted.size() - margins));
    if (fitted.topLeft() != frame.topLeft()) FWindow->move(fitted.topLeft());
}

// A frame that is new or changed since it was last fitted: the window manager
// has framed the window (again).
void TWindowPlacement::FitFrameIfReframed() {
    const QSize margins = FWindow->frameGeometry().size() - FWindow->size();
    if (!margins.isNull() && margins != FFittedMargins) FitFrame();
}

// Once the window manager has framed the window, its frame is known: the
// inside gets the outer size less the frame, and the frame goes back to its
// place if the window manager put it elsewhere. Until the window manager has
// answered that, what the window shows is not yet the player's placement.
void TWindowPlacement::Settle() {
    const QRect frame = FWindow->frameGeometry();
    const QSize margins = frame.size() - FWindow->size();
    if (margins.isNull() || !FrameMakesSense(FWindow)) return; // not framed (yet)
    if (bFramePending) {
        bFramePending = false;
        if (frame != FWanted) {
            FWindow->resize(StepSize(FWindow, SizeRule, FWanted.size() - margins));
            if (bPositionKnown && frame.topLeft() != FWanted.topLeft())
                FWindow->move(FWanted.topLeft());
            return;
        }
    }
    // Done, or as near as the window manager allows (it may round the size
    // to whole steps).
    EndRestore();
}

bool TWindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == FHandle) {
        // The native window is about to be mapped. Sizing the window while
        // it is being shown makes Qt treat the earlier move as placing the
        // inside rather than the frame; this puts the frame back in place
        // before the window manager sees the window.
        if (type == QEvent::Show && bFramePending && bPositionKnown)
            FHandle->setFramePosition(FWanted.topLeft());
        // A window manager that frames windows does so before they show on
        // the screen: shown without a frame, the window is where it was put.
        if (type == QEvent::Expose && FHandle->isExposed() && (bFramePending || bRestoring)) {
            if (FWindow->frameGeometry().size() == FWindow->size())
                EndRestore();
            else
                Settle();
        }
        return false;
    }
    if (watched != FWindow) return false;
    switch (type) {
    case QEvent::Show:
        if (!FHandle && FWindow->windowHandle()) {
            FHandle = FWindow->windowHandle();
            FHandle->installEventFilter(this);
        }
        if (bFramePending)
            QTimer::singleShot(SettleMilliseconds, this, [this] {
                bFramePending = false;
                EndRestore();
                // A frame that came without moving or sizing the window
                // is known by now.
                FitFrameIfReframed();
            });
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (!FWindow->isVisible()) break;
        if (bFramePending || bRestoring)
            Settle();
        else
            FitFrameIfReframed();
        Record();
        break;
    case QEvent::Close:
        Record();
        break;
    default:
        break;
    }
    return false;
}

} // namespace trels
