#pragma once
// A plain drawing surface: it paints nothing of its own and hands every paint
// event to its owner through OnPaint.
#include <QWidget>
#include <functional>

namespace trels {

class TWindowedPaintBox : public QWidget {
  public:
    explicit TWindowedPaintBox(QWidget* parent = nullptr);

    // Called with a painter on the box and the area that needs painting.
    std::function<void(QPainter&, const QRect&)> OnPaint;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace trels
