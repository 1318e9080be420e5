#pragma once
// The overview map drawn in screen pixels: fitted to the widget, or zoomed
// 1, 2, 4 or 8 screen pixels per position and panned by the arrow keys or by
// dragging. The hero has a ring around it and the maze view's part a frame.
#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

#include "game/overview.h"

namespace trels {

class TOverviewCanvas : public QWidget {
  public:
    // Zoom steps in screen pixels per position; 0 is fitted to the widget.
    static constexpr int ZoomSteps[] = {1, 2, 4, 8};

    explicit TOverviewCanvas(const TOverviewMap& map, QWidget* parent = nullptr);

    // What to mark: the hero's top position (tall: two positions) and the
    // maze view's rectangle, in positions.
    void SetMarks(int heroX, int heroY, bool bHeroTall, const QRect& view);
    // Back to fitted, as when the map opens.
    void Fit();
    void ZoomIn();
    void ZoomOut();
    // Moves the picture by dx, dy screen pixels (as a drag does).
    void PanBy(int dx, int dy);
    // Draws the picture again from the map (after the map was built anew).
    void Refresh();

    // 0 when fitted, else the screen pixels per position.
    int Zoom() const { return FZoom; }
    // Screen pixels per position as shown now (below 1 when fitted to a
    // widget smaller than the map).
    double Scale() const;
    // The picture as painted, in screen pixels, with the marks on it; drawn
    // now if something changed since.
    const QImage& Picture();
    // Where position (x, y)'s top left corner lies in Picture().
    QPointF PixelOf(double x, double y) const;

    std::function<void()> OnClose;
    std::function<void()> OnExport;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QSize DeviceSize() const;
    // The whole step the fitted map is drawn at, or 0 when it is shrunk.
    int FittedStep() const;
    void SetZoom(int zoom);
    void ClampOrigin();
    void Render();
    void DrawMarks();

    const TOverviewMap& FMap;
    int FZoom = 0;
    QPoint FOrigin; // map pixel at the picture's top left, zoomed
    QImage FPicture;
    // Drawn when next painted or asked for, so that a resize or a zoom
    // that the next replaces costs nothing.
    bool bStale = true;
    int FHeroX = 0;
    int FHeroY = 0;
    bool bHeroTall = false;
    QRect FView;
    QPoint FDragFrom;
    int FWheelRest = 0;
};

} // namespace trels
