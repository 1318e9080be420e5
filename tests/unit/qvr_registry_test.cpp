/*
 * Checks how settings are turned into key paths, looked up, decoded and encoded, with an in-memory
 * store behind the RegistryStore interface. The tests plant text straight into the store's map,
 * read it back through the registry functions, and look into the map again after a write. Planted
 * texts differ from key to key, so the result shows which key answered. Each test that needs a
 * store makes its own, so nothing carries over between tests.
 */
#include "settings/qvr_registry.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace trels {
namespace {

// A registry in a map: (key path, value name) -> text. Values listed in
// typedValues exist but are not strings. (A store that cannot be written is
// tested on the real INI file, in the settings-store tests.)
struct MemoryStore : RegistryStore {
    std::map<std::pair<std::string, std::string>, std::string> values;
    std::set<std::pair<std::string, std::string>> typedValues;

    bool TryReadString(const std::string& keyPath, const std::string& name,
                       std::string& value) override {
        // This comes before the map lookup, so a pair listed in typedValues throws even if values
        // holds text for it too. WriteString does not remove it from typedValues, so it would go
        // on throwing after a write.
        if (typedValues.count({keyPath, name})) throw RegistryValueTypeError(name);
        const auto it = values.find({keyPath, name});
        // A miss leaves value untouched; an empty stored string is a hit.
        if (it == values.end()) return false;
        value = it->second;
        return true;
    }
    bool WriteString(const std::string& keyPath, const std::string& name,
                     const std::string& value) override {
        values[{keyPath, name}] = value;
        return true;
    }
};

// The setting functions take no base, version or user, so these literals must agree with what they
// use themselves: a write is expected under kFull.
const std::string kFull = "software\\Quorvane\\Trels\\_v1.00\\_users\\App";
const std::string kUsers = "software\\Quorvane\\Trels\\_users\\App";
const std::string kVersion = "software\\Quorvane\\Trels\\_v1.00";
const std::string kBase = "software\\Quorvane\\Trels";

TEST(QvrRegistry, ComposesKeyPaths) {
    EXPECT_EQ(RegKeyPath(kBase, "v1.00", "App"), kFull);
    EXPECT_EQ(RegUserKeyPath(kBase, "App"), kUsers);
    EXPECT_EQ(RegVersionKeyPath(kBase, "v1.00"), kVersion);
    // An empty version or user drops its whole segment, separator and underscore included, which
    // leaves the base alone. An empty base is replaced by the dummy path instead.
    EXPECT_EQ(RegKeyPath(kBase, "", ""), kBase);
    EXPECT_EQ(RegKeyPath("", "v2", "X"), "software\\dummy\\dummy\\_v2\\_users\\X");
    EXPECT_EQ(RegUserKeyPath("", ""), "software\\dummy\\dummy");
}

TEST(QvrRegistry, ReadsFollowTheFourKeyChainPerValue) {
    MemoryStore store;
    EXPECT_EQ(ReadSettingString(store, "eGameSeed", "default"), "default");

    // Each value is looked up on its own: one comes from the base, one from the
    // version key, one from the users key; a key holding other values does not
    // stop the search.
    store.values[{kBase, "eGameSeed"}] = "from base";
    store.values[{kVersion, "eControlLeft"}] = "from version";
    store.values[{kVersion, "eGameSeed"}] = "version wins over base";
    store.values[{kUsers, "eControlUp"}] = "from users";
    store.values[{kBase, "eControlUp"}] = "base loses";
    EXPECT_EQ(ReadSettingString(store, "eGameSeed", "d"), "version wins over base");
    EXPECT_EQ(ReadSettingString(store, "eControlLeft", "d"), "from version");
    EXPECT_EQ(ReadSettingString(store, "eControlUp", "d"), "from users");
    EXPECT_EQ(ReadSettingString(store, "eControlDown", "d"), "d");

    // A save writes the full path only, and from then on the full path wins.
    WriteSettingString(store, "eControlLeft", "saved");
    // at() throws on a missing key where operator[] would insert an empty text, so a save that
    // went to another key cannot pass unnoticed.
    EXPECT_EQ(store.values.at({kFull, "eControlLeft"}), "saved");
    EXPECT_EQ(store.values.at({kVersion, "eControlLeft"}), "from version");
    EXPECT_EQ(ReadSettingString(store, "eControlLeft", "d"), "saved");
}

TEST(QvrRegistry, EmptyBaseIsNotReplacedInTheLastStepOfTheChain) {
    MemoryStore store;
    // The longer paths put the dummy path in place of an empty base, but the last step looks under
    // the base exactly as given. So "v" is found under the empty key and "w" under the dummy
    // version key, while "x", stored under the bare dummy path, falls through to "d".
    store.values[{"", "v"}] = "bare";
    store.values[{"software\\dummy\\dummy\\_v1", "w"}] = "version";
    store.values[{"software\\dummy\\dummy", "x"}] = "dummy alone is never tried";
    EXPECT_EQ(RegReadString(store, "", "v1", "A", "v", "d"), "bare");
    EXPECT_EQ(RegReadString(store, "", "v1", "A", "w", "d"), "version");
    EXPECT_EQ(RegReadString(store, "", "v1", "A", "x", "d"), "d");
}

TEST(QvrRegistry, DecodesStoredValues) {
    struct Case {
        const char* stored; // nullptr: no value at all
        // None of the stored texts decodes to 77, so getting 77 always means that the default was
        // used.
        int64_t asInt;      // read with the default 77
        bool asBoolDefaultFalse;
    };
    // Hexadecimal text is taken as a 64-bit pattern, decimal text as a signed number.
    // "$8000000000000000" is therefore INT64_MIN, while the same magnitude in decimal,
    // 9223372036854775808, is one past INT64_MAX and rejected. Seventeen digits, as in
    // "$10000000000000000", no longer fit in 64 bits. A bool is true for any number but zero,
    // negative ones included.
    const Case cases[] = {
        {nullptr, 77, false},
        {"$FFFFFFFFFFFFFFF8", -8, true},
        {"$0000000000000064", 100, true},
        {"$0000000000000000", 0, false},
        {"$FFFFFFFFFFFFFFFF", -1, true},
        {"$8000000000000000", INT64_MIN, true},
        {"$ff", 255, true},
        {"0x1F", 31, true},
        {"-$8", -8, true},
        {"120", 120, true},
        {"+5", 5, true},
        {"-0", 0, false},
        {"2", 2, true},
        {"9223372036854775807", INT64_MAX, true},
        {"-9223372036854775808", INT64_MIN, true},
        // rejected by the conversion or empty: the default
        {"", 77, false},
        {"abc", 77, false},
        {"12abc", 77, false},
        {" 12", 77, false},
        {"12 ", 77, false},
        {"$", 77, false},
        {"$G1", 77, false},
        {"-", 77, false},
        {"0x", 77, false},
        {"$10000000000000000", 77, false},
        {"9223372036854775808", 77, false},
        {"-9223372036854775809", 77, false},
        {"1.5", 77, false},
    };
    for (const auto& c : cases) {
        MemoryStore store;
        if (c.stored) store.values[{kFull, "FormLeft"}] = c.stored;
        const char* label = c.stored ? c.stored : "(missing)";
        EXPECT_EQ(ReadSettingInt64(store, "FormLeft", 77), c.asInt) << label;
        EXPECT_EQ(ReadSettingBool(store, "FormLeft", false), c.asBoolDefaultFalse) << label;
    }
}

TEST(QvrRegistry, BoolDefaultsSurviveMissingAndRejectedValues) {
    MemoryStore store;
    EXPECT_TRUE(ReadSettingBool(store, "cbMazeRooms", true));
    // "yes" is no number, so it is rejected like "abc" above. Reading it with both defaults shows
    // that the answer is the caller's default and not a fixed value.
    store.values[{kFull, "cbMazeRooms"}] = "yes";
    EXPECT_TRUE(ReadSettingBool(store, "cbMazeRooms", true));
    EXPECT_FALSE(ReadSettingBool(store, "cbMazeRooms", false));
}

TEST(QvrRegistry, ValueThatIsNotAStringGivesTheDefaultForEveryKind) {
    MemoryStore store;
    for (const char* name : {"eGameSeed", "FormLeft", "cbMazeRooms"}) {
        store.typedValues.insert({kFull, name});
        // If a value of the wrong type were treated as missing, the search would go on to the base
        // and the integer read would give 5 instead of 7.
        store.values[{kBase, name}] = "$0000000000000005"; // never reached
    }
    EXPECT_EQ(ReadSettingString(store, "eGameSeed", "d"), "d");
    EXPECT_EQ(ReadSettingInt64(store, "FormLeft", 7), 7);
    EXPECT_TRUE(ReadSettingBool(store, "cbMazeRooms", true));
}

TEST(QvrRegistry, StoredEmptyTextIsReadAsEmpty) {
    MemoryStore store;
    // For a string, empty text is a real value: it ends the search and hides both the base's text
    // and the default. Numbers differ, as "" gives them the default.
    store.values[{kFull, "eGameSeed"}] = "";
    store.values[{kBase, "eGameSeed"}] = "not this";
    EXPECT_EQ(ReadSettingString(store, "eGameSeed", "Case Nightmare Green"), "");
}

TEST(QvrRegistry, EncodesWritesAsStrings) {
    struct Case {
        int64_t value;
        const char* text;
    };
    // The text is a dollar sign and sixteen uppercase digits, padded with zeros; a negative number
    // is written as its two's complement, so -8 ends in F8.
    const Case cases[] = {{100, "$0000000000000064"},
                          {-8, "$FFFFFFFFFFFFFFF8"},
                          {0, "$0000000000000000"},
                          {INT64_MIN, "$8000000000000000"},
                          {0x0123456789ABCDEF, "$0123456789ABCDEF"}};
    for (const auto& c : cases) {
        MemoryStore store;
        WriteSettingInt64(store, "FormTop", c.value);
        EXPECT_EQ(store.values.at({kFull, "FormTop"}), c.text);
        // The default 1 is not among the cases, so a text that failed to decode could not pass for
        // the written value.
        EXPECT_EQ(ReadSettingInt64(store, "FormTop", 1), c.value) << c.text;
    }
    MemoryStore store;
    WriteSettingBool(store, "cbBlitzMode", true);
    WriteSettingBool(store, "cbGhostMode", false);
    // True is written as -1, all 64 bits set, and not as 1.
    EXPECT_EQ(store.values.at({kFull, "cbBlitzMode"}), "$FFFFFFFFFFFFFFFF");
    EXPECT_EQ(store.values.at({kFull, "cbGhostMode"}), "$0000000000000000");
}

} // namespace
} // namespace trels
