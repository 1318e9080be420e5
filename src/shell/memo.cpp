/*
 * Turns Qt's mouse events into OnClick and OnDblClick calls: a double-click sets a flag, and the
 * next left release clears it instead of clicking.
 */
#include "shell/memo.h"

#include <QMouseEvent>

namespace trels {

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (bSwallowRelease) {
        bSwallowRelease = false;
        return;
    }
    if (OnClick) OnClick();
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // Qt sends press, release, double-click, release, so OnClick has already run once by now.
    bSwallowRelease = true;
    if (OnDblClick) OnDblClick();
}

} // namespace trels
