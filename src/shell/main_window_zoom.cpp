// Zooming the maze view and playing full screen: the keys, the wheel over the
// maze and the zoom box of the Config page.
#include "shell/config_page.h"
#include <QKeyEvent>

#include "shell/main_window.h"
#include "shell/maze_view.h"
#include "shell/view_scale.h"

namespace trels {

namespace {

enum class TViewKey { None, ZoomIn, ZoomOut, ZoomReset, FullScreen };

// The X and Wayland key symbols of the zoom keys, for events whose Qt key
// code says something else.
constexpr quint32 SymPlus = 0x2b, SymMinus = 0x2d, SymZero = 0x30, SymEqual = 0x3d,
                  SymUnderscore = 0x5f, SymPadAdd = 0xffab, SymPadSubtract = 0xffad,
                  SymPad0 = 0xffb0;

TViewKey ZoomKeyOf(int qtKey, quint32 sym, const QString& text) {
    if (qtKey == Qt::Key_Plus || qtKey == Qt::Key_Equal || sym == SymPlus || sym == SymEqual ||
        sym == SymPadAdd || text == QLatin1String("+") || text == QLatin1String("="))
        return TViewKey::ZoomIn;
    if (qtKey == Qt::Key_Minus || qtKey == Qt::Key_Underscore || sym == SymMinus ||
        sym == SymUnderscore || sym == SymPadSubtract || text == QLatin1String("-") ||
        text == QLatin1String("_"))
        return TViewKey::ZoomOut;
    if (qtKey == Qt::Key_0 || sym == SymZero || sym == SymPad0 || text == QLatin1String("0"))
        return TViewKey::ZoomReset;
    return TViewKey::None;
}

TViewKey ViewKeyOf(const QKeyEvent& key) {
    // The desktop's own full-screen key counts as well as F11.
    if (key.matches(QKeySequence::FullScreen)) return TViewKey::FullScreen;
    if (key.key() == Qt::Key_F11 && key.modifiers() == Qt::NoModifier) return TViewKey::FullScreen;
    // Typing a plus may take Shift, the number pad has keys of its own, and a
    // second keyboard layout adds its group switch; none changes what the key
    // asks for.
    const auto ignored = Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier;
    if ((key.modifiers() & ~ignored) != Qt::ControlModifier) return TViewKey::None;
    // Desktops name the key in different ways: Qt's code for "=" or for "+",
    // or only the key symbol and the text, so each of them counts.
    return ZoomKeyOf(key.key(), key.nativeVirtualKey(), key.text());
}

} // namespace

void TMain::seViewZoomChange() {
    FMazeView->SetZoom(tsConfig->Zoom());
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
        tsConfig->StepZoom(1);
        break;
    case TViewKey::ZoomOut:
        tsConfig->StepZoom(-1);
        break;
    case TViewKey::ZoomReset:
        tsConfig->SetZoom(ViewZoomMin);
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

// A zoom key is the window's own: no shortcut of the desktop's or a control's
// takes it before the key press arrives.
bool TMain::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride &&
        ViewKeyOf(*static_cast<QKeyEvent*>(event)) != TViewKey::None) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// The window system puts the window back where it was, and the placement
// keeper records only the window's normal state, so the settings store the
// window, never the full screen.
void TMain::ToggleFullScreen() {
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

} // namespace trels
