#pragma once
// Gamepad buttons by the names the player types (the game controller names
// that the community mapping files use: "a", "dpup", "leftshoulder"), the
// lists that bind them to what the pad does, and the left stick's dead zone.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trels {

// The buttons of a game controller, in the order and with the numbers that
// the controller layer gives them.
enum class TPadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Misc1,
    Paddle1,
    Paddle2,
    Paddle3,
    Paddle4,
    Touchpad
};
constexpr int PadButtonCount = 21;

// Each button's name, by TPadButton.
inline constexpr std::array<const char*, PadButtonCount> PadButtonNames = {"a",
                                                                           "b",
                                                                           "x",
                                                                           "y",
                                                                           "back",
                                                                           "guide",
                                                                           "start",
                                                                           "leftstick",
                                                                           "rightstick",
                                                                           "leftshoulder",
                                                                           "rightshoulder",
                                                                           "dpup",
                                                                           "dpdown",
                                                                           "dpleft",
                                                                           "dpright",
                                                                           "misc1",
                                                                           "paddle1",
                                                                           "paddle2",
                                                                           "paddle3",
                                                                           "paddle4",
                                                                           "touchpad"};

// One list entry to a button, or none. Letters count in either case; blanks
// are part of the entry, as in a key list.
std::optional<TPadButton> PadButtonOfName(std::string_view entry);

// What a pad's buttons do while the game is played: the four walks, Align
// and Drop (the controls the keys drive too), then the map, the help and the
// zoom. The page's lines are in this order.
enum class TPadAction : std::uint8_t {
    Left,
    Right,
    Up,
    Down,
    Align,
    Drop,
    Map,
    Help,
    ZoomOut,
    ZoomIn
};
constexpr int PadActionCount = 10;

// The stored names of the lines, their labels and their texts as the game
// comes (and as "Set pad defaults" puts them back), by TPadAction.
inline constexpr std::array<const char*, PadActionCount> PadListNames = {
    "ePadLeft", "ePadRight", "ePadUp",   "ePadDown",    "ePadAlign",
    "ePadDrop", "ePadMap",   "ePadHelp", "ePadZoomOut", "ePadZoomIn"};
inline constexpr std::array<const char*, PadActionCount> PadListLabels = {
    "Left:", "Right:", "Up:", "Down:", "Align:", "Drop:", "Map:", "Help:", "Zoom out:", "Zoom in:"};
inline constexpr std::array<const char*, PadActionCount> PadListDefaults = {
    "dpleft", "dpright", "dpup",  "dpdown",       "a",
    "b",      "y,back",  "start", "leftshoulder", "rightshoulder"};

// The action of each button; a button named in two lists belongs to the
// later one, as a key does.
using TPadBindings = std::array<std::optional<TPadAction>, PadButtonCount>;
TPadBindings BindPadButtons(const std::array<std::string, PadActionCount>& lists);

// One axis of the left stick as a held direction: -1, 0 or 1. A direction is
// taken past PressAt and let go only back inside ReleaseAt, so that a stick
// resting near the edge of the dead zone does not flicker.
struct TStickAxis {
    static constexpr int PressAt = 16000;   // of 32767
    static constexpr int ReleaseAt = 11000; // the dead zone
    int held = 0;
    // The direction after the axis moved to value; true when it changed.
    bool Move(int value);
};

} // namespace trels
