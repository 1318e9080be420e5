#include "shell/key_observer.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "controls/key_bindings.h"

namespace trels {

namespace {

struct TKeyCode {
    int qtKey;
    unsigned vk;
};

// Keys whose code does not follow from their character.
constexpr TKeyCode NamedKeys[] = {
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Apostrophe, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_NumberSign, 222},
    // Shift with a digit gives a symbol; the key is still the digit's.
    {Qt::Key_Exclam, 49},
    {Qt::Key_At, 50},
    {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},
    {Qt::Key_AsciiCircum, 54},
    {Qt::Key_Ampersand, 55},
    {Qt::Key_Asterisk, 56},
    {Qt::Key_ParenLeft, 57},
    {Qt::Key_ParenRight, 48},
};

// The number pad, told apart by Qt::KeypadModifier.
constexpr TKeyCode KeypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

std::optional<unsigned> Lookup(const TKeyCode* first, const TKeyCode* last, int qtKey) {
    for (const TKeyCode* k = first; k != last; ++k)
        if (k->qtKey == qtKey) return k->vk;
    return std::nullopt;
}

} // namespace

std::optional<unsigned> VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return 96u + static_cast<unsigned>(qtKey - Qt::Key_0);
        if (auto vk = Lookup(std::begin(KeypadKeys), std::end(KeypadKeys), qtKey)) return vk;
        // Without num lock the pad sends the navigation keys, which share
        // their codes with the dedicated ones.
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<unsigned>(qtKey);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<unsigned>(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 112u + static_cast<unsigned>(qtKey - Qt::Key_F1);
    return Lookup(std::begin(NamedKeys), std::end(NamedKeys), qtKey);
}

TKeyObserver::~TKeyObserver() {
    Stop();
}

void TKeyObserver::Start() {
    if (bObserving) return;
    QCoreApplication::instance()->installEventFilter(this);
    bObserving = true;
}

void TKeyObserver::Stop() {
    if (!bObserving) return;
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
    bObserving = false;
}

bool TKeyObserver::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        Observe(*static_cast<QKeyEvent*>(event));
    // A key let go after another window took the keyboard sends its release
    // there, never here: let go of every key now, or the hero walks on alone.
    if (event->type() == QEvent::WindowDeactivate) ReleaseAll();
    return QObject::eventFilter(watched, event);
}

void TKeyObserver::ReleaseAll() {
    for (const auto& [physical, vk] : FPressedCodes)
        KeyboardHookDecision(vk, true);
    FPressedCodes.clear();
}

void TKeyObserver::Observe(const QKeyEvent& key) {
    const bool bReleased = key.type() == QEvent::KeyRelease;
    // X11 sends a held key's repeats as release and press pairs; such a
    // release does not let go of the key.
    if (bReleased && key.isAutoRepeat()) return;

    // Synthetic events have no scan code; their Qt key stands in for it.
    const quint64 physical = key.nativeScanCode() != 0
                                 ? quint64{key.nativeScanCode()}
                                 : (quint64{1} << 32) | static_cast<quint32>(key.key());
    std::optional<unsigned> vk;
    if (bReleased) {
        if (auto it = FPressedCodes.find(physical); it != FPressedCodes.end()) vk = it->second;
    }
    if (!vk) vk = VirtualKeyOf(key.key(), key.modifiers());
    if (!vk) return;
    if (!bReleased) FPressedCodes[physical] = *vk;
    KeyboardHookDecision(*vk, bReleased);
}

} // namespace trels
