#include "shell/key_layout.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <set>
#include <vector>

#include "text/windows1252.h"

namespace trels {

namespace {

struct TPunctuation {
    xkb_keysym_t sym;
    unsigned vk;
};

// The punctuation of the key-name table, by the keysym of its character.
constexpr TPunctuation NamedPunctuation[] = {
    {XKB_KEY_backslash, 220},   {XKB_KEY_period, 190},       {XKB_KEY_slash, 191},
    {XKB_KEY_semicolon, 186},   {XKB_KEY_apostrophe, 192},   {XKB_KEY_numbersign, 222},
    {XKB_KEY_bracketleft, 219}, {XKB_KEY_bracketright, 221}, {XKB_KEY_minus, 189},
    {XKB_KEY_equal, 187},       {XKB_KEY_comma, 188},        {XKB_KEY_space, 32},
};

struct TPlace {
    std::uint32_t keycode;
    unsigned vk;
};

// The keys of a US keyboard that its characters name, by keycode (the evdev
// code plus 8): what compiling layout "us" gives them, without reading the
// layout files at all. The key layout test compares the two.
constexpr TPlace UsPlaces[] = {
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'},
    {18, '9'}, {19, '0'}, {20, 189}, {21, 187}, {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'},
    {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'}, {32, 'O'}, {33, 'P'}, {34, 219}, {35, 221},
    {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'},
    {46, 'L'}, {47, 186}, {48, 192}, {51, 220}, {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'},
    {56, 'B'}, {57, 'N'}, {58, 'M'}, {59, 188}, {60, 190}, {61, 191}, {65, 32},
};

std::optional<unsigned> LetterOrDigit(xkb_keysym_t sym) {
    if (sym >= XKB_KEY_a && sym <= XKB_KEY_z) return 'A' + (sym - XKB_KEY_a);
    if (sym >= XKB_KEY_A && sym <= XKB_KEY_Z) return 'A' + (sym - XKB_KEY_A);
    if (sym >= XKB_KEY_0 && sym <= XKB_KEY_9) return '0' + (sym - XKB_KEY_0);
    return std::nullopt;
}

// A dead accent types its character with the next key.
bool IsDeadKey(xkb_keysym_t sym) {
    return sym >= XKB_KEY_dead_grave && sym <= XKB_KEY_dead_greek;
}

bool IsKeypad(xkb_keysym_t sym) {
    return sym >= XKB_KEY_KP_Space && sym <= XKB_KEY_KP_9;
}

// The code of a character outside ASCII as a one-character key name gives it
// (its Windows-1252 code), or none when that code page lacks it.
std::optional<unsigned> AnsiCode(xkb_keysym_t sym) {
    const char32_t c = xkb_keysym_to_utf32(sym);
    if (c < 0x80) return std::nullopt;
    char utf8[8] = {};
    if (xkb_keysym_to_utf8(sym, utf8, sizeof utf8) <= 0) return std::nullopt;
    const std::string ansi = Utf8ToAnsi(utf8);
    if (ansi.size() != 1 || ansi[0] == '?') return std::nullopt;
    return static_cast<unsigned char>(ansi[0]);
}

xkb_keymap* CompileNames(xkb_context* context, const char* rules, const char* model,
                         const std::string& layout, const std::string& variant) {
    const xkb_rule_names names = {rules, model, layout.empty() ? nullptr : layout.c_str(),
                                  variant.empty() ? nullptr : variant.c_str(), nullptr};
    return xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

} // namespace

TKeyLayout::TKeyLayout(xkb_context* context, xkb_keymap* keymap)
    : FContext(context), FKeymap(keymap) {}

TKeyLayout::~TKeyLayout() {
    xkb_keymap_unref(FKeymap);
    xkb_context_unref(FContext);
}

std::unique_ptr<TKeyLayout> TKeyLayout::FromNames(const std::string& layout,
                                                  const std::string& variant) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) return nullptr;
    // Plain "us" is named in full, so that no XKB_DEFAULT_* setting turns it
    // into another layout.
    const bool bUs = layout == "us" && variant.empty();
    xkb_keymap* keymap = bUs ? CompileNames(context, "evdev", "pc105", layout, variant)
                             : CompileNames(context, nullptr, nullptr, layout, variant);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::unique_ptr<TKeyLayout>(new TKeyLayout(context, keymap));
}

std::unique_ptr<TKeyLayout> TKeyLayout::FromX11(xcb_connection_t* connection) {
    if (!connection || !xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                                    XKB_X11_MIN_MINOR_XKB_VERSION,
                                                    XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr,
                                                    nullptr, nullptr, nullptr))
        return nullptr;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0) return nullptr;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context) return nullptr;
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::unique_ptr<TKeyLayout>(new TKeyLayout(context, keymap));
}

std::optional<unsigned> TKeyLayout::UsCodeOfPlace(std::uint32_t keycode) {
    for (const TPlace& place : UsPlaces)
        if (place.keycode == keycode) return place.vk;
    return std::nullopt;
}

std::optional<unsigned> TKeyLayout::OwnCodeOfKey(std::uint32_t keycode, std::uint32_t group) const {
    bool bTypes = false;
    return OwnCode(keycode, group, bTypes);
}

// The code that this layout gives the key by its own characters; bTypes
// tells whether the key types a character at all.
std::optional<unsigned> TKeyLayout::OwnCode(std::uint32_t keycode, std::uint32_t group,
                                            bool& bTypes) const {
    bTypes = false;
    const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(FKeymap, keycode);
    if (groups == 0) return std::nullopt;
    if (group >= groups) group = 0;
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(FKeymap, keycode, group, 0, &syms) < 1)
        return std::nullopt;
    const xkb_keysym_t base = syms[0];
    if (IsKeypad(base)) return std::nullopt;
    bTypes = IsDeadKey(base) || xkb_keysym_to_utf32(base) != 0;
    if (!bTypes) return std::nullopt;

    if (auto code = LetterOrDigit(base)) return code;
    // A digit on a higher level names the key, as on the top row of a French
    // keyboard, where the digits need Shift.
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(FKeymap, keycode, group);
    for (xkb_level_index_t level = 1; level < levels; ++level) {
        const int count = xkb_keymap_key_get_syms_by_level(FKeymap, keycode, group, level, &syms);
        for (int i = 0; i < count; ++i)
            if (syms[i] >= XKB_KEY_0 && syms[i] <= XKB_KEY_9) return '0' + (syms[i] - XKB_KEY_0);
    }
    for (const auto& p : NamedPunctuation)
        if (p.sym == base) return p.vk;
    return std::nullopt;
}

const TKeyLayout::TCodes& TKeyLayout::CodesOf(std::uint32_t group) const {
    if (group >= FGroups.size()) FGroups.resize(group + 1);
    std::optional<TCodes>& known = FGroups[group];
    if (known) return *known;
    TCodes& codes = known.emplace();
    // Keys named by their own characters first; the rest take a code that
    // no such key has, so that no two keys share one.
    std::set<unsigned> taken;
    std::vector<std::uint32_t> rest;
    const xkb_keycode_t last = xkb_keymap_max_keycode(FKeymap);
    for (xkb_keycode_t key = xkb_keymap_min_keycode(FKeymap); key <= last; ++key) {
        bool bTypes = false;
        if (auto code = OwnCode(key, group, bTypes)) {
            codes[key] = *code;
            taken.insert(*code);
        } else if (bTypes) {
            rest.push_back(key);
        }
    }
    for (const std::uint32_t key : rest) {
        const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(FKeymap, key);
        const xkb_keysym_t* syms = nullptr;
        xkb_keymap_key_get_syms_by_level(FKeymap, key, group < groups ? group : 0, 0, &syms);
        // A letter such as ü as its one-character name codes it; anything
        // else by the key in its place on a US keyboard.
        std::optional<unsigned> code = AnsiCode(syms[0]);
        if (!code) code = UsCodeOfPlace(key);
        if (code && taken.insert(*code).second) codes[key] = *code;
    }
    return codes;
}

bool TKeyLayout::KeyTypes(std::uint32_t keycode, std::uint32_t group, std::uint32_t keysym) const {
    const xkb_layout_index_t groups = xkb_keymap_num_layouts_for_key(FKeymap, keycode);
    if (groups == 0) return false;
    if (group >= groups) group = 0;
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(FKeymap, keycode, group);
    for (xkb_level_index_t level = 0; level < levels; ++level) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(FKeymap, keycode, group, level, &syms);
        for (int i = 0; i < count; ++i)
            if (syms[i] == keysym) return true;
    }
    return false;
}

std::optional<unsigned> TKeyLayout::VirtualKeyOfKey(std::uint32_t keycode,
                                                    std::uint32_t group) const {
    const TCodes& codes = CodesOf(group < 4 ? group : 0);
    if (auto it = codes.find(keycode); it != codes.end()) return it->second;
    return std::nullopt;
}

} // namespace trels
