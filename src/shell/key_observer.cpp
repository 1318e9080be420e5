#include "shell/key_observer.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <xcb/xcb.h>

#include "controls/key_bindings.h"

namespace trels {

namespace {

struct TKeyCode {
    int qtKey;
    unsigned vk;
};

// Keys whose code does not follow from their character.
constexpr TKeyCode NamedKeys[] = {
    {Qt::Key_Backspace, 8},      {Qt::Key_Tab, 9},           {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},         {Qt::Key_Shift, 16},        {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},           {Qt::Key_Pause, 19},        {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},        {Qt::Key_Space, 32},        {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},      {Qt::Key_End, 35},          {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},          {Qt::Key_Up, 38},           {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},          {Qt::Key_Print, 44},        {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},        {Qt::Key_NumLock, 144},     {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},    {Qt::Key_Equal, 187},       {Qt::Key_Comma, 188},
    {Qt::Key_Minus, 189},        {Qt::Key_Period, 190},      {Qt::Key_Slash, 191},
    {Qt::Key_Apostrophe, 192},   {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_NumberSign, 222},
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

// The X server announces a new keymap (setxkbmap, a desktop's layout
// switcher) with its keyboard extension's events; they come whichever window
// has the keyboard.
class TX11KeymapWatch : public QAbstractNativeEventFilter {
  public:
    TX11KeymapWatch(xcb_connection_t* connection, std::function<void()> onChange)
        : FOnChange(std::move(onChange)) {
        static const char Name[] = "XKEYBOARD";
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, sizeof Name - 1, Name), nullptr);
        if (reply && reply->present) FFirstEvent = reply->first_event;
        std::free(reply);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (FFirstEvent < 0 || type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The extension's own event kind is in the second byte.
        constexpr std::uint8_t NewKeyboardNotify = 0;
        constexpr std::uint8_t MapNotify = 1;
        if ((event->response_type & 0x7F) == FFirstEvent &&
            (event->pad0 == NewKeyboardNotify || event->pad0 == MapNotify))
            FOnChange();
        return false;
    }

  private:
    std::function<void()> FOnChange;
    int FFirstEvent = -1;
};

TKeyObserver::TKeyObserver(TControls& controls, QObject* parent)
    : QObject(parent), FControls(controls) {
    // The offscreen platform answers for X11 too, without a connection.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) {
        FKeymapWatch =
            std::make_unique<TX11KeymapWatch>(x11->connection(), [this] { ForgetLayout(); });
        qGuiApp->installNativeEventFilter(FKeymapWatch.get());
    }
}

TKeyObserver::~TKeyObserver() {
    Stop();
    if (FKeymapWatch && qGuiApp) qGuiApp->removeNativeEventFilter(FKeymapWatch.get());
}

void TKeyObserver::ForgetLayout() {
    FLayout.reset();
    bLayoutRead = false;
}

// Fetching the keymap from the X server takes a few round trips, and
// compiling one from the layout files far more: neither holds up a start-up
// or a game start that no key has asked for yet.
const TKeyLayout* TKeyObserver::Layout() const {
    if (bLayoutRead) return FLayout.get();
    bLayoutRead = true;
    if (auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        FLayout = TKeyLayout::FromX11(x11->connection());
    // Elsewhere the layout that xkbcommon's defaults name, which a Wayland
    // compositor without a layout of its own uses too.
    if (!FLayout) FLayout = TKeyLayout::FromNames({});
    return FLayout.get();
}

void TKeyObserver::Start() {
    if (bObserving) return;
    ForgetLayout();
    QCoreApplication::instance()->installEventFilter(this);
    bObserving = true;
}

void TKeyObserver::Stop() {
    if (!bObserving) return;
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
    bObserving = false;
    LetGoOfEverything();
}

void TKeyObserver::LetGoOfEverything() {
    FControls.ControlFlags = {};
    FPressedCodes.clear();
}

bool TKeyObserver::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        Observe(*static_cast<QKeyEvent*>(event));
        break;
    case QEvent::WindowDeactivate:
        // A key let go after another window took the keyboard sends its
        // release there, never here: let go of every key now, or the hero
        // walks on alone.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            LetGoOfEverything();
        break;
    case QEvent::WindowActivate:
        // The player may have switched layouts meanwhile.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) ForgetLayout();
        break;
    case QEvent::KeyboardLayoutChange:
        // Switched while the game has the keyboard: it counts from the next key.
        ForgetLayout();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

std::optional<unsigned> TKeyObserver::CodeOf(const QKeyEvent& key) const {
    const TKeyLayout* layout = key.nativeScanCode() != 0 ? Layout() : nullptr;
    if (layout) {
        // X11 carries the layout group in bits 13 and 14 of the key state.
        const bool bX11 = QGuiApplication::platformName() == QLatin1String("xcb");
        const std::uint32_t group = bX11 ? (key.nativeModifiers() >> 13) & 3 : 0;
        // Elsewhere the layout is the one the environment names, which the
        // compositor may not use: it counts only where the key types what
        // that layout says it types (the native virtual key is its keysym).
        const bool bFits = bX11 || key.nativeVirtualKey() == 0 ||
                           layout->KeyTypes(key.nativeScanCode(), group, key.nativeVirtualKey());
        if (bFits)
            if (auto vk = layout->VirtualKeyOfKey(key.nativeScanCode(), group)) return vk;
    }
    return VirtualKeyOf(key.key(), key.modifiers());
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
    if (!vk) vk = CodeOf(key);
    if (!vk) return;
    if (bReleased)
        FPressedCodes.erase(physical);
    else
        FPressedCodes[physical] = *vk;
    KeyboardHookDecision(FControls, *vk, bReleased);
}

} // namespace trels
