#pragma once
// The maze view: the paint box on the maze page ("PaintBox"), the back buffer
// of whole glyphs that it shows, the character set the glyphs come from, and
// the glyphs' scale on the screen. It keeps its widget to itself. The game
// draws into it as the session's observer; the window tells it the zoom, when
// to fit its buffer to the view again, and hears through its signals what the
// player does on it.
#include <QImage>
#include <QObject>
#include <QRegion>
#include <memory>
#include <vector>

#include "game/session.h"

class QPainter;
class QWheelEvent;

namespace trels {

class TWindowedPaintBox;

class TMazeView : public QObject, public TGameObserver {
    Q_OBJECT
  public:
    // The view of the session's game in window, whose screen and scale it
    // follows. It has no paint box and no buffer until CreateBox.
    TMazeView(QWidget& window, TGameSession& session);
    ~TMazeView() override;

    // Makes the paint box in page (the window lays it out) and, from now on,
    // the back buffer.
    QWidget* CreateBox(QWidget* page);
    QWidget* Box() const;
    bool Created() const { return bMazeBitmapCreated; }

    // The player's zoom, as the Config page holds it; whole screen pixels per
    // glyph pixel (the zoom on top of the desktop's scale), and a glyph's side
    // in window units.
    void SetZoom(int zoom) { FZoom = zoom; }
    int GlyphScale() const;
    double GlyphSide() const;
    // The window's screen changing is told by ScreenChanged from the first
    // call on (once the window has a native window).
    void FollowScreenScale();

    // The glyph strip, replaced by every character-set load; every position
    // is drawn anew at the next redraw.
    const QImage& CharBitmap() const { return FCharBitmap; }
    void SetCharBitmap(const QImage& strip);
    const QImage& MazeBitmap() const { return FMazeBitmap; }
    // Both bitmaps go; the view shows nothing from now on.
    void FreeBitmaps();

    // The buffer made to hold the session's view at the glyphs' scale; one
    // that already does is kept, with what it shows. When the memory for it
    // cannot be had, the view takes no size and the player is told, once.
    void FitBuffer();
    // Every glyph of the view into the buffer (only those that changed are
    // copied); the screen gets it with PaintDirty.
    void RedrawView();
    // What the glyphs drawn since the last paint cover is painted again.
    void PaintDirty();

    // TGameObserver: what the game shows in the view.
    void DrawChar(int vx, int vy, unsigned c) override;
    void ViewMoved() override;
    void ShowMagic(int value) override;
    void ItemCounted(bool bTreasure, std::uint32_t count) override;

    // While one is held, nothing the game shows reaches the view: a batch of
    // ticks, a seek or a view resized by a recording costs no drawing, and
    // none goes into a buffer of another size. When the last one goes, the
    // buffer fits the view again and the view is drawn once.
    class THeldDrawing {
      public:
        explicit THeldDrawing(TMazeView& view) : FView(view) { FView.HoldDrawing(); }
        ~THeldDrawing() { FView.ReleaseDrawing(); }
        THeldDrawing(const THeldDrawing&) = delete;
        THeldDrawing& operator=(const THeldDrawing&) = delete;

      private:
        TMazeView& FView;
    };

  signals:
    // Ctrl and the wheel over the view: whole steps of zoom, in or out.
    void ZoomStepped(int steps);
    // The window's scale changed: it went to a screen of another scale, or
    // its screen's scale changed.
    void ScreenChanged();
    // The game's magic, for the status strip.
    void MagicShown(int value);
    // A treasure or potion just counted, with the new count, for the strip.
    void ItemCountShown(bool bTreasure, quint32 count);
    // The view has been painted.
    void Painted();

  private:
    void PaintBoxPaint(QPainter& painter, const QRegion& area);
    void PaintBoxWheel(QWheelEvent& event);
    void RatioChanged();
    const QRgb* ScaledGlyph(unsigned c);
    void ForgetDrawnGlyphs();
    void MarkDirty(const QRect& bufferRect);
    QImage BufferAt(std::size_t start, QSize size) const;
    bool ScrollBuffer(int dx, int dy);
    void ScrollScreen(int dx, int dy);
    void HoldDrawing();
    void ReleaseDrawing();

    QWidget& FWindow;
    TGameSession& FSession;
    TWindowedPaintBox* PaintBox = nullptr;
    QImage FCharBitmap;
    // The buffer's memory: room for the view and some rows more, so that the
    // view slides by moving where the buffer starts in it (FBufferStart, in
    // bytes) rather than by moving its pixels. FMazeBitmap is the view's part.
    std::shared_ptr<void> FBlock;
    std::size_t FBlockBytes = 0;
    std::size_t FBufferStart = 0;
    QImage FMazeBitmap;
    int FZoom = 1;
    // The device pixel ratio that the buffer was last fitted for (0 before
    // the first fit), and a check of it against the window's that is due.
    double FBufferRatio = 0;
    bool bRatioChangeDue = false;
    // Device pixels per glyph pixel in FMazeBitmap, and the glyphs of the
    // strip enlarged to it, each made when first drawn (one block of
    // rows per slot), so that a glyph drawn on the tick is a plain copy.
    int FGlyphScale = 1;
    std::vector<std::vector<QRgb>> FScaledGlyphs;
    // The buffer's size in glyphs, and the part of it that drawing reaches:
    // all of it, or none while drawing is held.
    int FBufferColumns = 0;
    int FBufferRows = 0;
    int FDrawColumns = 0;
    int FDrawRows = 0;
    int FHolds = 0;
    bool bMazeBitmapCreated = false;
    bool bBackBufferFailed = false;
    // The glyph code each position of the buffer shows, so that a redraw with
    // the same code need not reach the screen again.
    std::vector<unsigned> FDrawnGlyphs;
    // The view's start in the map that the buffer shows, while every glyph
    // of it was drawn there.
    bool bShownWhole = false;
    int FShownXStart = 0;
    int FShownYStart = 0;
    // What the box was asked to paint and has not painted yet, in window
    // units.
    QRegion FUnpainted;
    // The glyphs drawn since the last paint, in back-buffer pixels.
    QRegion FDirty;
    int FWheelRest = 0; // wheel turns short of a whole notch
    bool bFollowingScreen = false;
};

} // namespace trels
