#pragma once
// Where the game window sits: the frame's left and top edges and its outer
// width and height, kept as the player left them and brought back on the next
// start so that the frame lands on the same pixels.
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>

class QWidget;
class QWindow;

namespace trels {

// A screen in the virtual desktop: all of it, and the part that panels and
// docks leave to windows.
struct TScreenArea {
    QRect geometry;
    QRect available;
};

// The frame rectangle that stored numbers give on these screens. A frame
// that the screens' available areas show whole stays exactly where it is.
// Any other that meets a screen moves onto the available area of the screen
// it mostly lies on, shrunk by whole steps (the window's glyphs) where it is
// larger than that area. One that meets no screen is centred in the primary
// screen's available area, shrunk the same way. Sizes below one pixel count
// as one. Any numbers are safe here: nothing is added up in int.
QRect FitPlacement(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
                   const QList<TScreenArea>& screens, const TScreenArea& primary,
                   QSize step = QSize(1, 1));

// The screens of the virtual desktop as they are now, and the primary one
// (empty when there is none).
QList<TScreenArea> CurrentScreenAreas();
TScreenArea PrimaryScreenArea();

// Restores a top-level window's placement and records it while the window is
// visible, so that what is saved is what the player last saw, not what a
// closing or half-mapped window reports. Once the window manager has framed
// the window, and each time it frames it anew (one started or replaced
// later), a frame that the screens do not show whole is fitted as
// FitPlacement fits stored numbers: the frame itself, title bar and borders
// included, shrinks by whole glyphs and moves onto the screen's area.
class TWindowPlacement : public QObject {
    Q_OBJECT

  public:
    // The placement keeper of this window, attached on first use.
    static TWindowPlacement* Of(QWidget* window);

    // Before the window is first shown: its frame goes to frame.topLeft() and
    // its outer size becomes frame.size() once the window manager has framed
    // it. Where a program cannot place its windows (Wayland), only the size
    // comes back, and the stored position is kept as it was.
    // With centreIn, the frame is centred in it once its size has settled
    // (a window manager may round the size to whole steps).
    void Restore(const QRect& frame, const QRect& centreIn = QRect());

    // The frame rectangle to save: as last seen while the window was shown in
    // its normal state (not minimised, maximised or full screen). While a
    // restore is still settling, the restored one.
    QRect Recorded() const;

    // The window's own rule for the inside sizes it takes, where the size
    // steps alone do not say it (a glyph that is no whole number of window
    // units): the size it would take for a proposed one. Without it, the
    // base size and whole size steps.
    std::function<QSize(QSize)> SizeRule;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit TWindowPlacement(QWidget* window);
    void Record();
    void Settle();
    void EndRestore();
    void FitFrame();
    void FitFrameIfReframed();

    QWidget* FWindow;
    QPointer<QWindow> FHandle;
    QRect FRecorded;
    QRect FWanted;
    QRect FCentreIn;
    bool bRestoring = false;    // what shows is not yet the player's placement
    bool bFramePending = false; // the outer size waits for the frame to be known
    bool bPositionKnown;        // false where the platform hides window positions
    QPoint FKeptPosition;       // saved in place of an unknown position
    QSize FFittedMargins;       // the frame's size over the inside when last fitted
};

} // namespace trels
