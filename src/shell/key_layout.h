#pragma once
// What a key on the keyboard is, whatever Shift, Caps Lock or AltGr do to the
// character it types: the virtual-key code of the key-name table, taken from
// the key's base level in the keyboard layout (through xkbcommon, which both
// the X11 and the Wayland side of Qt use).
//
// - A key whose base level is a letter gives the letter's code (65 to 90):
//   on a French layout the key printed "A" gives 65, where a US keyboard has
//   its Q.
// - A key with a digit on any level gives the digit's code (48 to 57): the
//   top-row key printed "1 &" on a French layout gives 49.
// - A key whose base level is one of the punctuation marks that the key-name
//   table names (\ . / ; ' # [ ] - = and the comma) gives that name's code.
// - Any other key that types a character gives the code that its character
//   has as a one-character key name (ü gives 252, its Windows-1252 code), or,
//   for characters without one (a dead accent, $ or < on some layouts, any
//   Cyrillic letter), the code of the key in the same place on a US keyboard.
//   A code that a key of the first kinds has already is not given twice.
//   The US keys by place are a table of our own (UsCodeOfPlace), so that no
//   second layout is compiled from the layout files for them.
// - Keys that type no character (arrows, F-keys, the number pad, Shift ...)
//   are left to the caller: their codes do not depend on the layout.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;

namespace trels {

class TKeyLayout {
  public:
    ~TKeyLayout();
    TKeyLayout(const TKeyLayout&) = delete;
    TKeyLayout& operator=(const TKeyLayout&) = delete;

    // A layout compiled from its names (as in "fr", "de" with variant
    // "nodeadkeys"); empty names take xkbcommon's defaults, which follow the
    // XKB_DEFAULT_* environment as a Wayland compositor's do. Null when the
    // names give no keymap.
    static std::unique_ptr<TKeyLayout> FromNames(const std::string& layout,
                                                 const std::string& variant = {});
    // The keymap that the X server's core keyboard has now. Null when the
    // server has no keyboard extension.
    static std::unique_ptr<TKeyLayout> FromX11(xcb_connection_t* connection);

    // The code of the key with this keycode (the evdev code plus 8, which is
    // what Qt reports as the native scan code on X11 and on Wayland) in the
    // layout group `group`; none for keys that type no character.
    std::optional<unsigned> VirtualKeyOfKey(std::uint32_t keycode, std::uint32_t group = 0) const;

    // Whether the key with this keycode types the keysym on some level of the
    // group: a check that this layout is the one the keyboard really has.
    bool KeyTypes(std::uint32_t keycode, std::uint32_t group, std::uint32_t keysym) const;

    // The code that the key's own characters give it in the group: a letter
    // or digit on it, or the named punctuation of its base level; none for
    // other keys.
    std::optional<unsigned> OwnCodeOfKey(std::uint32_t keycode, std::uint32_t group = 0) const;

    // OwnCodeOfKey of the key with this keycode on a US keyboard (layout "us"
    // of the evdev rules): the name of the key by its place.
    static std::optional<unsigned> UsCodeOfPlace(std::uint32_t keycode);

  private:
    using TCodes = std::unordered_map<std::uint32_t, unsigned>; // keycode to code
    TKeyLayout(xkb_context* context, xkb_keymap* keymap);
    std::optional<unsigned> OwnCode(std::uint32_t keycode, std::uint32_t group, bool& bTypes) const;
    const TCodes& CodesOf(std::uint32_t group) const;

    xkb_context* FContext;
    xkb_keymap* FKeymap;
    mutable std::vector<std::optional<TCodes>> FGroups; // worked out when first asked
};

} // namespace trels
