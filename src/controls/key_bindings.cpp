/*
 * Turns comma-separated lists of key names into tables from key code to control, and applies key
 * presses and releases to the held flags through them. BindControlKeys splits each list, decodes
 * its entries and fills both tables, which KeyboardHookDecision then reads on each key event.
 * KeysOfControls runs the same binding on a scratch TControls to learn which keys each control
 * ends up with, and KeyCodeName turns a code into text for people.
 */
#include "controls/key_bindings.h"

#include <algorithm>
#include <span>

#include "text/windows1252.h"

namespace trels {

namespace {

// Names are compared exactly after a to z have been raised, so letters in these tables must be
// upper case.
struct TKeyName {
    std::string_view name;
    std::uint8_t code;
};

// Punctuation keys get their own key codes, not their character codes: "." must
// not name code 46, the Delete key. These rows are matched before any other
// one-character entry.
constexpr TKeyName kPunctuationKeys[] = {
    {"\\", 220}, {".", 190}, {"/", 191}, {";", 186}, {"'", 192},
    {"#", 222},  {"[", 219}, {"]", 221}, {"-", 189}, {"=", 187},
};

// Named keys. "DEL" is the Delete key, as the key cap reads; "DELETE" names it too.
// "PRTSCN" is how the Config page's help spells the Print Screen key.
constexpr TKeyName kNamedKeys[] = {
    {"COMMA", 188}, {"LEFT", 37},   {"RIGHT", 39},  {"UP", 38},          {"DOWN", 40},
    {"PGUP", 33},   {"PGDN", 34},   {"HOME", 36},   {"END", 35},         {"INS", 45},
    {"DEL", 46},    {"DELETE", 46}, {"PRTSCR", 44}, {"SCROLLLOCK", 145}, {"ENTER", 13},
    {"SPACE", 32},  {"SHIFT", 16},  {"CTRL", 17},   {"ALT", 18},         {"NP1", 97},
    {"NP2", 98},    {"NP3", 99},    {"NP4", 100},   {"NP5", 101},        {"NP6", 102},
    {"NP7", 103},   {"NP8", 104},   {"NP9", 105},   {"NP0", 96},         {"NP+", 107},
    {"NP-", 109},   {"F1", 112},    {"F2", 113},    {"F3", 114},         {"F4", 115},
    {"F5", 116},    {"F6", 117},    {"F7", 118},    {"F8", 119},         {"F9", 120},
    {"F10", 121},   {"F11", 122},   {"F12", 123},   {"PRTSCN", 44},
};

std::optional<std::uint8_t> Lookup(std::span<const TKeyName> table, std::string_view name) {
    for (const TKeyName& row : table)
        if (row.name == name) return row.code;
    return std::nullopt;
}

} // namespace

// Spaces and empty pieces are kept: "A,,B" gives "A", "" and "B", and an empty text gives one
// empty entry. A comma always separates, so the comma key can only be written as COMMA.
std::vector<std::string> SplitKeyList(std::string_view text) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // The text is read as if one comma were appended, so its last piece is an entry too.
        if (comma == std::string_view::npos) {
            entries.emplace_back(text.substr(start));
            return entries;
        }
        entries.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// Gives none for a longer name that is not in the table, and callers skip such an entry. For
// example "z" gives 90, "." gives 190 and "np1" gives 97.
std::optional<std::uint8_t> KeyNameToCode(std::string_view entry) {
    // Only a to z: letters outside ASCII keep their case.
    std::string upper(entry);
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    // Converted before the length is tested, so that a letter of several UTF-8 bytes still counts
    // as one character: "é" is two bytes in UTF-8 but the single byte 233 in Windows-1252.
    const std::string ansi = Utf8ToAnsi(upper);

    if (const auto code = Lookup(kPunctuationKeys, ansi)) return code;
    // For digits and capital letters the virtual key code equals the character code, so they need
    // no table row.
    if (ansi.size() == 1) return static_cast<std::uint8_t>(ansi[0]);
    return Lookup(kNamedKeys, ansi);
}

void BindControlKeys(TControls& controls, const std::array<std::string, BoundControlCount>& lists) {
    // Both tables are emptied first, or a key dropped from the lists would go on working its old
    // control.
    controls.KeyDownTargets.fill(std::nullopt);
    controls.KeyUpTargets.fill(std::nullopt);
    // In control order, so a key named in two lists ends with the later control.
    for (int i = 0; i < BoundControlCount; ++i) {
        const auto control = static_cast<TControl>(i);
        for (const std::string& entry : SplitKeyList(lists[static_cast<std::size_t>(i)])) {
            if (const auto code = KeyNameToCode(entry)) {
                // Press and release get the same target, so letting a key go clears the flag that
                // pressing it set.
                controls.KeyDownTargets[*code] = control;
                controls.KeyUpTargets[*code] = control;
            }
        }
    }
}

// Lists the key codes that really work each control, in the order its list names them. With "A" in
// the lists of both Left and Drop, Left's result lacks 65 and Drop's has it, because the later
// control wins the key.
std::array<std::vector<std::uint8_t>, BoundControlCount>
KeysOfControls(const std::array<std::string, BoundControlCount>& lists) {
    TControls bound;
    BindControlKeys(bound, lists);
    std::array<std::vector<std::uint8_t>, BoundControlCount> keys;
    for (int i = 0; i < BoundControlCount; ++i) {
        const auto control = static_cast<TControl>(i);
        auto& own = keys[static_cast<std::size_t>(i)];
        for (const std::string& entry : SplitKeyList(lists[static_cast<std::size_t>(i)])) {
            const auto code = KeyNameToCode(entry);
            // The target test leaves out keys that a later control took over; the search leaves
            // out repeats, such as "DEL,DELETE", which both give 46.
            if (code && bound.KeyDownTargets[*code] == control &&
                std::find(own.begin(), own.end(), *code) == own.end())
                own.push_back(*code);
        }
    }
    return keys;
}

// These names are for display and differ from the spellings KeyNameToCode reads: code 33 is "Page
// Up" here but PGUP in a list.
std::string KeyCodeName(std::uint8_t code) {
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return std::string(1, static_cast<char>(code));
    // The ranges are contiguous, so the number follows by subtraction: 97 gives "Keypad 1" and 123
    // gives "F12".
    if (code >= 96 && code <= 105) return "Keypad " + std::to_string(code - 96);
    if (code >= 112 && code <= 123) return "F" + std::to_string(code - 111);
    static const std::pair<std::uint8_t, const char*> Names[] = {
        {8, "Backspace"},  {13, "Enter"},        {16, "Shift"},
        {17, "Ctrl"},      {18, "Alt"},          {32, "Space"},
        {33, "Page Up"},   {34, "Page Down"},    {35, "End"},
        {36, "Home"},      {37, "Left"},         {38, "Up"},
        {39, "Right"},     {40, "Down"},         {44, "Print Screen"},
        {45, "Insert"},    {46, "Delete"},       {107, "Keypad +"},
        {109, "Keypad -"}, {145, "Scroll Lock"}, {186, ";"},
        {187, "="},        {188, ","},           {189, "-"},
        {190, "."},        {191, "/"},           {192, "'"},
        {219, "["},        {220, "\\"},          {221, "]"},
        {222, "#"}};
    for (const auto& [known, name] : Names)
        if (known == code) return name;
    // A code without a name still gets a text, such as "key 7".
    return "key " + std::to_string(code);
}

void KeyboardHookDecision(TControls& controls, unsigned virtualKey, bool bReleased) {
    // The remainder keeps the index within the 256 values a one-byte key code can have.
    const std::size_t k = virtualKey % 256;
    if (bReleased) {
        // A key without a target changes no flag.
        if (const auto target = controls.KeyUpTargets[k]) controls.ControlFlags[*target] = false;
    } else if (const auto target = controls.KeyDownTargets[k]) {
        controls.ControlFlags[*target] = true;
    }
}

const std::array<const char*, KeyBoxCount> KeyBoxDefaults = {"Z", "X", "N", "M", "SPACE", "O", "C",
                                                             "D", "L", "F", "A", "S",     "H", "1"};

const std::array<const char*, KeyBoxCount> PresetADWS = {"A", "D", "W", "S", "SPACE", "O", "M",
                                                         "N", "L", "K", "J", "I",     "H", "1"};

// Differs from the defaults only in the sixth box, where "O,K" is a list that SplitKeyList parts
// into two keys.
const std::array<const char*, KeyBoxCount> PresetZXNM = {"Z", "X", "N", "M", "SPACE", "O,K", "C",
                                                         "D", "L", "F", "A", "S",     "H",   "1"};

} // namespace trels
