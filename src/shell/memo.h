#pragma once
// A text memo that reports clicks and double-clicks the way the game's
// handlers expect them: one click per click, and no click for the second
// release of a double-click.
#include <QPlainTextEdit>
#include <functional>

namespace trels {

class TMemo : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    bool bSwallowRelease = false;
};

} // namespace trels
