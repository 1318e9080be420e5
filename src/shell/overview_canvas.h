#pragma once
// The overview map drawn in screen pixels: fitted to the widget, or zoomed
// 1, 2, 4 or 8 screen pixels per position and panned by the arrow keys or by
// dragging. The hero has a ring around it and the maze view's part a frame.
#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

#include "game/explored.h"
#include "game/overview.h"
#include "game/overview_nav.h"

namespace trels {

class TOverviewCanvas : public QWidget {
  public:
    // Zoom steps in screen pixels per position; 0 is fitted to the widget.
    static constexpr const auto& ZoomSteps = OverviewZoomSteps;

    explicit TOverviewCanvas(const TOverviewMap& map, QWidget* parent = nullptr);

    // What to mark: the hero's top position (tall: two positions) and the
    // maze view's rectangle, in positions.
    void SetMarks(int heroX, int heroY, bool bHeroTall, const QRect& view);
    // The box around what has been explored, in positions.
    void SetExplored(const TExploredBox& box);
    // The whole level fitted; what has been explored fitted, as the map opens
    // unless it shows the whole level.
    void Fit();
    void FitExplored();
    // Draws the picture again from the map (after the map was built anew).
    void Refresh();
    // One step of a pan or a zoom, as its key takes (a gamepad's too).
    void Step(TOverviewInputKind kind) { Apply({kind}); }

    // 0 when fitted, else the screen pixels per position.
    int Zoom() const { return FNav.zoom; }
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
    // The navigation at the widget's size now (the screen's scale may have
    // changed it since the last resize).
    TOverviewNav Current() const;
    void Apply(const TOverviewInput& input);
    void Render();
    void DrawMarks();

    const TOverviewMap& FMap;
    TOverviewNav FNav;
    TOverviewLevel FLevel{MapSize};
    QImage FPicture;
    // Drawn when next painted or asked for, so that a resize or a zoom
    // that the next replaces costs nothing.
    bool bStale = true;
    QRect FView;
    QPoint FDragFrom;
    int FWheelRest = 0;
};

} // namespace trels
