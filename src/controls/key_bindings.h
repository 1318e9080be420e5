#pragma once
// Key lists typed by the player, the tables from key code to control flag, and
// the flags that key presses and releases drive. Key codes are Windows
// virtual-key codes, 0 to 255, whatever the platform.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trels {

// The nine bound controls, in binding order (a later control wins a shared key).
enum class TControl : std::uint8_t { Left, Right, Up, Down, Align, Light, Fire, Pause, Drop };
constexpr int BoundControlCount = 9;

struct TControlFlags {
    std::array<bool, BoundControlCount> flag{};
    bool& operator[](TControl c) { return flag[static_cast<std::size_t>(c)]; }
    bool operator[](TControl c) const { return flag[static_cast<std::size_t>(c)]; }
};

// What the keyboard drives: the flags held now and the tables from key code
// to flag. The window owns one and hands the flags to the game at each tick.
struct TControls {
    TControlFlags ControlFlags;
    std::array<std::optional<TControl>, 256> KeyDownTargets;
    std::array<std::optional<TControl>, 256> KeyUpTargets;
};

// Cuts a list at its commas after appending one: entries are not trimmed and may
// be empty; an empty text gives one empty entry.
std::vector<std::string> SplitKeyList(std::string_view text);

// One list entry (UTF-8) to a virtual-key code, or none.
std::optional<std::uint8_t> KeyNameToCode(std::string_view entry);

// Rebuilds both tables from the nine bound lists (UTF-8), indexed by TControl.
// The flags are not touched.
void BindControlKeys(TControls& controls, const std::array<std::string, BoundControlCount>& lists);

// The keys that work each bound control once the lists are bound, in the order
// the lists name them, each once; a key that a later control takes is that
// control's alone.
std::array<std::vector<std::uint8_t>, BoundControlCount>
KeysOfControls(const std::array<std::string, BoundControlCount>& lists);

// A key code's name as the game shows it to the player ("Z", "Space", "Page
// Up", "Keypad 1"); "key N" for a code that no key name gives.
std::string KeyCodeName(std::uint8_t code);

// The keyboard hook's decision for one key transition: a press (auto-repeats
// included) sets the bound flag, a release clears it; unbound keys change nothing.
void KeyboardHookDecision(TControls& controls, unsigned virtualKey, bool bReleased);

// The fourteen edit boxes of the key group, in their order on the page.
enum class TKeyBox : std::uint8_t {
    Left,
    Right,
    Up,
    Down,
    Align,
    Open,
    Close,
    Drop,
    Light,
    Fire,
    Arrow,
    Sword,
    Heal,
    Pause
};
constexpr int KeyBoxCount = 14;
// The edit box that holds each bound control's list.
constexpr std::array<TKeyBox, BoundControlCount> BoundControlBoxes = {
    TKeyBox::Left,  TKeyBox::Right, TKeyBox::Up,    TKeyBox::Down, TKeyBox::Align,
    TKeyBox::Light, TKeyBox::Fire,  TKeyBox::Pause, TKeyBox::Drop};

// Names of the fourteen edit boxes, by TKeyBox: the window's object names and
// the names their lists are stored under.
inline constexpr std::array<const char*, KeyBoxCount> KeyBoxNames = {
    "eControlLeft",  "eControlRight", "eControlUp",   "eControlDown",  "eControlAlign",
    "eControlOpen",  "eControlClose", "eControlDrop", "eControlLight", "eControlFire",
    "eControlArrow", "eControlSword", "eControlHeal", "eControlPause"};
// The texts of the boxes in the layout and in the two presets, by TKeyBox.
extern const std::array<const char*, KeyBoxCount> KeyBoxDefaults;
extern const std::array<const char*, KeyBoxCount> PresetADWS; // "Set to A/D/W/S etc"
extern const std::array<const char*, KeyBoxCount> PresetZXNM; // "Set to Z/X/N/M etc"

} // namespace trels
