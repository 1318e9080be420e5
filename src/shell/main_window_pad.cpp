// What a gamepad does in the window: in play the controls the keys drive,
// the map, the help and the zoom; in the map a pan and a zoom; in playback
// the pause, a tick either way and the speed.
#include "shell/config_page.h"
#include "shell/game_clock.h"
#include "shell/gamepads.h"
#include "shell/help_overlay.h"
#include "shell/main_window.h"
#include "shell/overview.h"
#include "shell/overview_canvas.h"
#include "shell/playback.h"
#include "shell/status_strip.h"

namespace trels {

namespace {

// The control flag of each of the pad's first six actions.
constexpr std::array<TControl, 6> ActionControls = {
    TControl::Left, TControl::Right, TControl::Up, TControl::Down, TControl::Align, TControl::Drop};

} // namespace

void TMain::StartGamepads() {
    FGamepads = new TGamepads(this);
    FGamepads->Accepting = [this] { return isActiveWindow(); };
    FGamepads->OnInput = [this](int input, bool bPressed, bool bRepeat) {
        PadInput(input, bPressed, bRepeat);
    };
    FGamepads->OnPlugged = [this](const QString& name) {
        gbStatus->ShowNotice(QStringLiteral("Gamepad: ") + name);
    };
    // While the game's clock runs, its tick pumps the pads.
    FGamepads->SetTicking(FClock->Running());
    connect(FClock, &TGameClock::RunningChanged, FGamepads, &TGamepads::SetTicking);
    // SDL is loaded once an input device may be a pad, or at once where the
    // player asks, for a pad that the devices do not show. Without SDL's
    // controllers the game is played with the keys alone.
    if (qEnvironmentVariable("TRELS_GAMEPADS") != QLatin1String("1")) {
        FGamepads->Watch();
    } else if (!FGamepads->Start()) {
        delete FGamepads;
        FGamepads = nullptr;
    }
}

void TMain::BindPadButtons() {
    const std::array<QString, PadActionCount> texts = BoundPadLists();
    std::array<std::string, PadActionCount> lists;
    for (int i = 0; i < PadActionCount; ++i)
        lists[i] = texts[i].toStdString();
    FPadBindings = trels::BindPadButtons(lists);
}

void TMain::ApplyPadControls() {
    std::array<bool, BoundControlCount> held{};
    const bool bPlaying =
        FGamepads && isActiveWindow() && HookInstalled() && MazePageShown() && !FPlayback->Active();
    if (bPlaying) {
        for (int button = 0; button < PadButtonCount; ++button) {
            const auto action = FPadBindings[button];
            if (action && static_cast<int>(*action) < static_cast<int>(ActionControls.size()) &&
                FGamepads->Held(button))
                held[static_cast<int>(ActionControls[static_cast<int>(*action)])] = true;
        }
        // The stick walks, whatever the buttons are bound to.
        const std::pair<int, TControl> stick[] = {{PadStickLeft, TControl::Left},
                                                  {PadStickRight, TControl::Right},
                                                  {PadStickUp, TControl::Up},
                                                  {PadStickDown, TControl::Down}};
        for (const auto& [input, control] : stick)
            if (FGamepads->Held(input)) held[static_cast<int>(control)] = true;
    }
    // A flag changes only where what the pads hold changed, as a key's
    // press and release change only their own.
    for (int c = 0; c < BoundControlCount; ++c) {
        if (held[c] == FPadHolds[c]) continue;
        FPadHolds[c] = held[c];
        FControls.ControlFlags.flag[c] = held[c];
    }
}

void TMain::PadInput(int input, bool bPressed, bool bRepeat) {
    if (bPressed) PadPress(input, bRepeat);
    ApplyPadControls();
}

void TMain::PadPress(int input, bool bRepeat) {
    const auto is = [input](TPadButton button) { return input == PadInputOf(button); };
    const bool bLeft = is(TPadButton::DpadLeft) || input == PadStickLeft;
    const bool bRight = is(TPadButton::DpadRight) || input == PadStickRight;
    const bool bUp = is(TPadButton::DpadUp) || input == PadStickUp;
    const bool bDown = is(TPadButton::DpadDown) || input == PadStickDown;
    // The action bound to a button; none for the stick.
    const bool bBound = input < PadButtonCount && FPadBindings[input].has_value();
    const TPadAction action = bBound ? *FPadBindings[input] : TPadAction::Left;

    if (HelpOverlay && HelpOverlay->IsOpen()) {
        // Any button goes back to the game, as any key does.
        if (!bRepeat) HelpOverlay->Close();
        return;
    }
    if (Overview && Overview->IsOpen()) {
        TOverviewCanvas* canvas = Overview->Canvas();
        if (bLeft) canvas->Step(TOverviewInputKind::Left);
        if (bRight) canvas->Step(TOverviewInputKind::Right);
        if (bUp) canvas->Step(TOverviewInputKind::Up);
        if (bDown) canvas->Step(TOverviewInputKind::Down);
        if (bRepeat) return;
        if (is(TPadButton::LeftShoulder)) canvas->Step(TOverviewInputKind::ZoomOut);
        if (is(TPadButton::RightShoulder)) canvas->Step(TOverviewInputKind::ZoomIn);
        if (is(TPadButton::B) || (bBound && action == TPadAction::Map)) Overview->Close();
        return;
    }
    if (!MazePageShown() || !isActiveWindow()) return;
    if (FPlayback->Active()) {
        if (is(TPadButton::DpadLeft)) return FPlayback->StepBack();
        if (is(TPadButton::DpadRight)) return FPlayback->StepForward();
        if (bRepeat) return;
        if (is(TPadButton::A)) return FPlayback->TogglePause();
        if (is(TPadButton::LeftShoulder)) return FPlayback->SetSpeed(FPlayback->Speed() - 1);
        if (is(TPadButton::RightShoulder)) return FPlayback->SetSpeed(FPlayback->Speed() + 1);
    }
    if (bRepeat || !bBound) return;
    switch (action) {
    case TPadAction::Map:
        if (HelpOverlay) HelpOverlay->Close();
        if (Overview) Overview->Open();
        break;
    case TPadAction::Help:
        if (HelpOverlay) HelpOverlay->Open();
        break;
    case TPadAction::ZoomOut:
        tsConfig->StepZoom(-1);
        break;
    case TPadAction::ZoomIn:
        tsConfig->StepZoom(1);
        break;
    default: // the controls: ApplyPadControls
        break;
    }
}

} // namespace trels
