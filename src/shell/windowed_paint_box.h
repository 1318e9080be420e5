#pragma once
// A plain drawing surface: it paints nothing of its own and hands every paint
// event to its owner through OnPaint.
#include <QWidget>
#include <functional>

namespace trels {

class TWindowedPaintBox : public QWidget {
  public:
    explicit TWindowedPaintBox(QWidget* parent = nullptr);

    // Called with a painter on the box and the region that needs painting.
    std::function<void(QPainter&, const QRegion&)> OnPaint;
    // Called with every turn of the mouse wheel over the box; the owner
    // accepts what it uses.
    std::function<void(QWheelEvent&)> OnMouseWheel;
    // Called when Qt says that the box's device pixel ratio changed (Qt 6.6
    // and later).
    std::function<void()> OnRatioChanged;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace trels
