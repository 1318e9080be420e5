#include "controls/key_bindings.h"

#include <gtest/gtest.h>

#include <map>

namespace trels {
namespace {

using Lists = std::array<std::string, BoundControlCount>;
using Bound = std::map<int, TControl>; // every key code bound after binding

class KeyBindingsTest : public ::testing::Test {
  protected:
    TControls controls;
    TControlFlags& ControlFlags = controls.ControlFlags;
    std::array<std::optional<TControl>, 256>& KeyDownTargets = controls.KeyDownTargets;
    std::array<std::optional<TControl>, 256>& KeyUpTargets = controls.KeyUpTargets;

    Bound BoundKeys() {
        Bound bound;
        for (int k = 0; k < 256; ++k) {
            EXPECT_EQ(KeyDownTargets[k], KeyUpTargets[k]) << "key " << k;
            if (KeyDownTargets[k]) bound[k] = *KeyDownTargets[k];
        }
        return bound;
    }

    // Places each text at its control's number, so the order of the arguments does not affect the
    // order of binding. Controls not named keep an empty list, which binds nothing. A control must
    // be below BoundControlCount, the size of the array.
    static Lists With(std::initializer_list<std::pair<TControl, const char*>> lists) {
        Lists all;
        for (const auto& [control, text] : lists)
            // Built whole and moved in: GCC 12 at -O3 misreads an assignment
            // of a char pointer here as an overlapping copy (-Wrestrict).
            all[static_cast<std::size_t>(control)] = std::string(text);
        return all;
    }
};

TEST_F(KeyBindingsTest, KeyNamesGiveVirtualKeyCodes) {
    const struct {
        const char* entry;
        std::optional<int> code;
    } cases[] = {
        // Punctuation has its own keys, matched before the one-character rule.
        {"\\", 220},
        {".", 190},
        {"/", 191},
        {";", 186},
        {"'", 192},
        {"#", 222},
        {"[", 219},
        {"]", 221},
        {"-", 189},
        {"=", 187},
        // One character: its Windows-1252 code; a to z upper-cased first.
        {"A", 65},
        {"z", 90},
        {"0", 48},
        {"9", 57},
        {" ", 32},
        {"*", 42},
        {",", 44},
        {"\xC3\xA9", 0xE9},     // é keeps its case: only a to z are raised
        {"\xE2\x82\xAC", 0x80}, // the euro sign is one byte in the code page
        {"\xD0\x96", '?'},      // a letter the code page lacks
        // Names, in any case of a to z. That each name is the key it names
        // is the window test's: it presses every one.
        {"COMMA", 188},
        {"comma", 188},
        {"left", 37},
        {"Left", 37},
        {"DEL", 46},
        {"prtscn", 44}, // as the Config page's help spells it
        {"space", 32},
        {"f5", 116},
        // Nothing.
        {"", std::nullopt},
        {"F13", std::nullopt},
        {"F0", std::nullopt},
        {"NP*", std::nullopt},
        {"NP10", std::nullopt},
        {" x", std::nullopt},
        {"SPACE ", std::nullopt},
        {"ZZ", std::nullopt},
        {"BACKSPACE", std::nullopt},
        {"\xC3\xA9T", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto code = KeyNameToCode(c.entry);
        const std::optional<int> got = code ? std::optional<int>(*code) : std::nullopt;
        EXPECT_EQ(got, c.code) << "'" << c.entry << "'";
    }
}

// A text with n commas gives n + 1 entries: "a,,b" gives three with an empty one in the middle,
// and the empty text gives one empty entry.
TEST_F(KeyBindingsTest, ListsSplitAtEveryCommaWithoutTrimming) {
    const struct {
        const char* text;
        std::vector<std::string> entries;
    } cases[] = {
        {"", {""}},        {"Z", {"Z"}},        {"z, x", {"z", " x"}}, {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}}, {"a, ", {"a", " "}}, {",", {"", ""}},       {"O,K", {"O", "K"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitKeyList(c.text), c.entries) << c.text;
}

TEST_F(KeyBindingsTest, BindingBuildsBothTables) {
    using enum TControl;
    const struct {
        const char* name;
        Lists lists;
        Bound bound;
    } cases[] = {
        {"untrimmed entries bind nothing", With({{Left, "z, x"}}), {{90, Left}}},
        {"a later control wins a shared key",
         With({{Left, "Z,X"}, {Right, "X"}}),
         {{90, Left}, {88, Right}}},
        {"the later win follows control order, not list order",
         With({{Drop, "Q"}, {Left, "Q"}, {Pause, "Q"}}),
         {{81, Drop}}},
        {"a trailing comma and blank bind the space bar",
         With({{Up, "w, "}}),
         {{87, Up}, {32, Up}}},
        {"many keys for one control",
         With({{Down, "S,DOWN,np2"}}),
         {{83, Down}, {40, Down}, {98, Down}}},
        {"empty lists bind nothing", Lists{}, {}},
        {"unknown names are skipped", With({{Fire, "F13,,F"}}), {{70, Fire}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ControlFlags[TControl::Light] = true;
        BindControlKeys(controls, c.lists);
        EXPECT_EQ(BoundKeys(), c.bound);
        EXPECT_TRUE(ControlFlags[TControl::Light]) << "binding leaves the flags alone";
        ControlFlags = {};
    }
}

TEST_F(KeyBindingsTest, RebindingForgetsOldKeys) {
    BindControlKeys(controls, With({{TControl::Left, "Q"}}));
    BindControlKeys(controls, With({{TControl::Left, "W"}}));
    EXPECT_EQ(BoundKeys(), (Bound{{87, TControl::Left}}));
}

TEST_F(KeyBindingsTest, LayoutAndADWSPresetBindEveryControl) {
    using enum TControl;
    const struct {
        const char* name;
        const std::array<const char*, KeyBoxCount>& boxes;
        Bound bound;
    } cases[] = {
        {"layout",
         KeyBoxDefaults,
         {{'Z', Left},
          {'X', Right},
          {'N', Up},
          {'M', Down},
          {32, Align},
          {'L', Light},
          {'F', Fire},
          {'1', Pause},
          {'D', Drop}}},
        {"A/D/W/S",
         PresetADWS,
         {{'A', Left},
          {'D', Right},
          {'W', Up},
          {'S', Down},
          {32, Align},
          {'L', Light},
          {'K', Fire},
          {'1', Pause},
          {'N', Drop}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lists lists;
        for (int i = 0; i < BoundControlCount; ++i)
            lists[static_cast<std::size_t>(i)] =
                c.boxes[static_cast<std::size_t>(BoundControlBoxes[static_cast<std::size_t>(i)])];
        BindControlKeys(controls, lists);
        EXPECT_EQ(BoundKeys(), c.bound);
    }
}

TEST_F(KeyBindingsTest, PressesSetAndReleasesClearTheBoundFlag) {
    BindControlKeys(controls, With({{TControl::Left, "Z,LEFT"}, {TControl::Drop, "D"}}));
    const struct {
        unsigned key;
        bool released;
        bool left;
        bool drop;
    } transitions[] = {
        {'Z', false, true, false},       // press
        {'Z', false, true, false},       // auto-repeat: already set
        {37, false, true, false},        // second key of the same control
        {37, true, false, false},        // releasing either clears, though Z is still down
        {'D', false, false, true},       //
        {'Q', false, false, true},       // unbound keys change nothing
        {'Q', true, false, true},        //
        {'D' + 256, true, false, false}, // the code is taken modulo 256
        {'Z', true, false, false},       // a release of a clear flag leaves it clear
    };
    for (const auto& t : transitions) {
        KeyboardHookDecision(controls, t.key, t.released);
        EXPECT_EQ(ControlFlags[TControl::Left], t.left) << t.key << (t.released ? " up" : " down");
        EXPECT_EQ(ControlFlags[TControl::Drop], t.drop) << t.key << (t.released ? " up" : " down");
    }
    TControlFlags others = ControlFlags;
    others[TControl::Left] = false;
    others[TControl::Drop] = false;
    EXPECT_EQ(others.flag, TControlFlags{}.flag);
}

TEST_F(KeyBindingsTest, AKeyReleasedWhileUnboundLeavesItsFlagSet) {
    BindControlKeys(controls, With({{TControl::Right, "X"}}));
    KeyboardHookDecision(controls, 'X', false);
    // The list is edited and the keys bound again before the release arrives.
    BindControlKeys(controls, With({{TControl::Right, "C"}}));
    KeyboardHookDecision(controls, 'X', true);
    EXPECT_TRUE(ControlFlags[TControl::Right]);
    KeyboardHookDecision(controls, 'C', false);
    KeyboardHookDecision(controls, 'C', true);
    EXPECT_FALSE(ControlFlags[TControl::Right]);
}

// What the help lists: each control's keys as bound, in the order typed, each
// once, without entries that name no key, and a shared key only under the
// control that took it.
TEST_F(KeyBindingsTest, KeysOfControlsListWhatTheBindingLeft) {
    const auto keys = KeysOfControls(With({{TControl::Left, "z,LEFT,f13,z, x"},
                                           {TControl::Right, "x,left"},
                                           {TControl::Align, ""},
                                           {TControl::Drop, "d,x"}}));
    using Codes = std::vector<std::uint8_t>;
    EXPECT_EQ(keys[static_cast<int>(TControl::Left)], (Codes{'Z'}));
    EXPECT_EQ(keys[static_cast<int>(TControl::Right)], (Codes{37}));
    EXPECT_EQ(keys[static_cast<int>(TControl::Align)], Codes{});
    EXPECT_EQ(keys[static_cast<int>(TControl::Drop)], (Codes{'D', 'X'}));
}

TEST_F(KeyBindingsTest, KeyCodeNamesAreThePlayersNames) {
    const struct {
        const char* entry;
        const char* name;
    } cases[] = {{"z", "Z"},
                 {"7", "7"},
                 {"space", "Space"},
                 {" ", "Space"},
                 {"pgdn", "Page Down"},
                 {"np0", "Keypad 0"},
                 {"np-", "Keypad -"},
                 {"f12", "F12"},
                 {"comma", ","},
                 {"\\", "\\"},
                 {".", "."},
                 {"del", "Delete"},
                 {"delete", "Delete"},
                 {"!", "Page Up"}};
    for (const auto& c : cases) {
        const auto code = KeyNameToCode(c.entry);
        ASSERT_TRUE(code) << c.entry;
        EXPECT_EQ(KeyCodeName(*code), c.name) << c.entry;
    }
    EXPECT_EQ(KeyCodeName(233), "key 233");
}

} // namespace
} // namespace trels
