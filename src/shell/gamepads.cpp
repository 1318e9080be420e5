#include "shell/gamepads.h"

#include <QTimer>
#include <SDL.h>
#include <algorithm>

namespace trels {

namespace {

// The community's mapping file, in the game folder, for pads that SDL's own
// database does not know.
constexpr const char* MappingFile = "gamecontrollerdb.txt";

bool IsDirection(int input) {
    return input >= PadStickLeft ||
           (input >= PadInputOf(TPadButton::DpadUp) && input <= PadInputOf(TPadButton::DpadRight));
}

} // namespace

TGamepads::TGamepads(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Gamepads"));
}

TGamepads::~TGamepads() {
    if (!bStarted) return;
    for (TPad& pad : FPads)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
    FPads.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool TGamepads::Start() {
    if (bStarted) return true;
    // The game's own handling of SIGINT and SIGTERM stays: SDL must not turn
    // them into a quit event of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL has no window to judge focus by; the window says when pads count.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    bStarted = true;
    // SDL read SDL_GAMECONTROLLERCONFIG itself; a file in the game folder
    // comes on top. Pads it maps are announced as plugged in.
    if (SDL_RWops* file = SDL_RWFromFile(MappingFile, "rb"))
        SDL_GameControllerAddMappingsFromRW(file, 1);
    FTimer = new QTimer(this);
    FTimer->setObjectName(QStringLiteral("GamepadTimer"));
    connect(FTimer, &QTimer::timeout, this, &TGamepads::Pump);
    ShowPads();
    return true;
}

int TGamepads::PumpInterval() const {
    return FPads.empty() ? kIdlePumpMs : kOpenPumpMs;
}

// Fast while a pad is open; slow, and coarse, to notice one.
void TGamepads::ShowPads() {
    if (!FTimer) return;
    FTimer->setTimerType(FPads.empty() ? Qt::CoarseTimer : Qt::PreciseTimer);
    FTimer->start(PumpInterval());
}

TGamepads::TPad* TGamepads::Find(int instance) {
    const auto it = std::find_if(FPads.begin(), FPads.end(),
                                 [instance](const TPad& pad) { return pad.instance == instance; });
    return it == FPads.end() ? nullptr : &*it;
}

void TGamepads::Open(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    const int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (Find(instance)) {
        SDL_GameControllerClose(controller); // announced twice: opened once
        return;
    }
    TPad pad;
    pad.instance = instance;
    pad.controller = controller;
    const char* name = SDL_GameControllerName(controller);
    pad.name = name ? QString::fromUtf8(name) : QStringLiteral("a gamepad");
    FPads.push_back(pad);
    ShowPads();
    if (OnPlugged) OnPlugged(FPads.back().name);
}

void TGamepads::Close(int instance) {
    TPad* pad = Find(instance);
    if (!pad) return;
    // What it held is let go at once: the hero never walks on alone.
    for (int input = 0; input < PadInputCount; ++input)
        if (pad->held[input]) Set(*pad, input, false);
    SDL_GameControllerClose(static_cast<SDL_GameController*>(pad->controller));
    FPads.erase(FPads.begin() + (pad - FPads.data()));
    ShowPads();
}

bool TGamepads::Held(int input) const {
    return std::any_of(FPads.begin(), FPads.end(),
                       [input](const TPad& pad) { return pad.held[input]; });
}

// Two pads pressing one button make one press; it is released when the last
// lets go.
void TGamepads::Set(TPad& pad, int input, bool bHeld) {
    if (pad.held[input] == bHeld) return;
    const bool bBefore = Held(input);
    pad.held[input] = bHeld;
    if (Held(input) == bBefore) return;
    if (bHeld) {
        FHeldSince[input].start();
        FRepeatedAt[input] = 0;
    }
    if (OnInput) OnInput(input, bHeld, false);
}

void TGamepads::Stick(TPad& pad, bool bX, int value) {
    TStickAxis& axis = bX ? pad.x : pad.y;
    if (!axis.Move(value)) return;
    const int negative = bX ? PadStickLeft : PadStickUp;
    const int positive = bX ? PadStickRight : PadStickDown;
    // Let go of one side before the other is taken.
    if (axis.held <= 0) Set(pad, positive, false);
    if (axis.held >= 0) Set(pad, negative, false);
    if (axis.held < 0) Set(pad, negative, true);
    if (axis.held > 0) Set(pad, positive, true);
}

void TGamepads::ReleaseAll() {
    for (TPad& pad : FPads) {
        for (int input = 0; input < PadInputCount; ++input)
            if (pad.held[input]) Set(pad, input, false);
        pad.x = {};
        pad.y = {};
    }
}

void TGamepads::Pump() {
    if (!bStarted) return;
    const bool bAccepting = !Accepting || Accepting();
    if (!bAccepting) ReleaseAll();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Open(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (TPad* pad = Find(event.cbutton.which);
                pad && bAccepting && event.cbutton.button < PadButtonCount)
                Set(*pad, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (TPad* pad = Find(event.caxis.which); pad && bAccepting) {
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                    Stick(*pad, true, event.caxis.value);
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                    Stick(*pad, false, event.caxis.value);
            }
            break;
        default:
            break;
        }
    }
    if (bAccepting) Repeat();
}

void TGamepads::Repeat() {
    for (int input = 0; input < PadInputCount; ++input) {
        if (!IsDirection(input) || !Held(input) || !FHeldSince[input].isValid()) continue;
        const qint64 held = FHeldSince[input].elapsed();
        if (held < kRepeatAfterMs || held - FRepeatedAt[input] < kRepeatEveryMs) continue;
        FRepeatedAt[input] = held;
        if (OnInput) OnInput(input, true, true);
    }
}

} // namespace trels
