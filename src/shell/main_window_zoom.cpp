// Zooming the maze view and playing full screen: the keys, the wheel over the
// maze and the zoom box of the Config page.
#include <QKeyEvent>
#include <QSpinBox>
#include <QWheelEvent>
#include <QWindow>

#include "shell/main_window.h"
#include "shell/view_scale.h"

namespace trels {

namespace {

enum class TViewKey { None, ZoomIn, ZoomOut, ZoomReset, FullScreen };

TViewKey ViewKeyOf(const QKeyEvent& key) {
    // The desktop's own full-screen key counts as well as F11.
    if (key.matches(QKeySequence::FullScreen)) return TViewKey::FullScreen;
    if (key.key() == Qt::Key_F11 && key.modifiers() == Qt::NoModifier) return TViewKey::FullScreen;
    // Typing a plus may take Shift, and the number pad has keys of its own;
    // neither changes what the key asks for.
    if ((key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) != Qt::ControlModifier)
        return TViewKey::None;
    switch (key.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return TViewKey::ZoomIn;
    case Qt::Key_Minus:
        return TViewKey::ZoomOut;
    case Qt::Key_0:
        return TViewKey::ZoomReset;
    default:
        return TViewKey::None;
    }
}

} // namespace

void TMain::seViewZoomChange() {
    // The window keeps its size: the view shows more or fewer glyphs, sized
    // and centred on the player again as after a resize.
    KeepSizeThroughZoom();
    FormResize();
}

// Key presses reach the window when the widget with the focus leaves them, as
// the maze view does with every key. The key observer has seen them already,
// so a key bound to a control works the control as well.
void TMain::keyPressEvent(QKeyEvent* event) {
    switch (ViewKeyOf(*event)) {
    case TViewKey::ZoomIn:
        seViewZoom->stepUp();
        break;
    case TViewKey::ZoomOut:
        seViewZoom->stepDown();
        break;
    case TViewKey::ZoomReset:
        seViewZoom->setValue(ViewZoomMin);
        break;
    case TViewKey::FullScreen:
        if (!event->isAutoRepeat()) ToggleFullScreen();
        break;
    case TViewKey::None:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TMain::PaintBoxWheel(QWheelEvent& event) {
    if (!(event.modifiers() & Qt::ControlModifier)) return;
    // Touchpads send small parts of a notch; they add up to whole steps.
    FWheelRest += event.angleDelta().y();
    const int steps = FWheelRest / QWheelEvent::DefaultDeltasPerStep;
    FWheelRest -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps != 0) seViewZoom->setValue(seViewZoom->value() + steps);
    event.accept();
}

// On a screen of another scale the glyphs take another whole number of device
// pixels, and the view another number of glyphs.
void TMain::FollowScreenScale() {
    if (bFollowingScreen || !windowHandle()) return;
    bFollowingScreen = true;
    connect(windowHandle(), &QWindow::screenChanged, this, [this] { FormResize(); });
}

// The window system puts the window back where it was, and the placement
// keeper records only the window's normal state, so the settings store the
// window, never the full screen.
void TMain::ToggleFullScreen() {
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

} // namespace trels
