#pragma once
// The settings layer: key paths built from a base key, a version and an
// application name, reads through a chain of four keys with a default, and
// writes of texts, 64-bit integers and booleans, all kept as string values.
//
// The layer knows nothing about where the values live; it talks to a
// RegistryStore (the game uses an INI file, tests an in-memory map).
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/key_bindings.h"
#include "controls/pad_bindings.h"

namespace trels {

// Thrown by a store's TryReadString when the value is there but is not a
// plain string. The read then gives its default at once, without trying the
// remaining keys of the chain, as a read of a mistyped registry value would.
struct RegistryValueTypeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One per-user store of string values, addressed by a key path (key names
// separated by backslashes) and a value name.
struct RegistryStore {
    virtual ~RegistryStore() = default;
    // found: the key path exists and holds a plain string value of that name;
    // a value of that name that is not a plain string: RegistryValueTypeError
    virtual bool TryReadString(const std::string& keyPath, const std::string& name,
                               std::string& value) = 0;
    // found: every plain string value of that name, in the order they stand.
    // A store edited by hand may hold a name more than once; values of it
    // that are not plain strings are left out, and only when none is one
    // does the read raise RegistryValueTypeError. This one gives
    // TryReadString's value alone.
    virtual bool TryReadStrings(const std::string& keyPath, const std::string& name,
                                std::vector<std::string>& values);
    // false when the key cannot be opened or created (the write is then skipped silently)
    virtual bool WriteString(const std::string& keyPath, const std::string& name,
                             const std::string& value) = 0;
};

// Where this game keeps its settings.
inline constexpr const char* kSettingsBase = "software\\Quorvane\\Trels";
inline constexpr const char* kSettingsVersion = "v1.00";
inline constexpr const char* kSettingsApplication = "App";

// Stands in for an empty base key in composed paths.
inline constexpr const char* kDummyBase = "software\\dummy\\dummy";

// base\_version\_users\application; an empty version or application leaves
// its step out.
std::string RegKeyPath(const std::string& base, const std::string& version,
                       const std::string& application);
std::string RegUserKeyPath(const std::string& base, const std::string& application);
std::string RegVersionKeyPath(const std::string& base, const std::string& version);

bool RegTryReadString(RegistryStore& store, const std::string& keyPath, const std::string& name,
                      std::string& value);

// Reads try the full path, then base\_users\application, then base\_version,
// then the bare base, and return the first value found or else the default.
// A value that is not a plain string ends the search with the default. Of a
// name held more than once in a key, the last value that the read can use
// counts: the last for a text, the last number for the others.
std::string RegReadString(RegistryStore& store, const std::string& base, const std::string& version,
                          const std::string& application, const std::string& name,
                          const std::string& defaultValue);
// An empty text or one that TryStrToInt64 rejects gives the default.
int64_t RegReadInt64(RegistryStore& store, const std::string& base, const std::string& version,
                     const std::string& application, const std::string& name, int64_t defaultValue);
// Any number but 0 is true.
bool RegReadBool(RegistryStore& store, const std::string& base, const std::string& version,
                 const std::string& application, const std::string& name, bool defaultValue);

// Writes always go to the full path, never to the fallback keys.
void RegWriteString(RegistryStore& store, const std::string& base, const std::string& version,
                    const std::string& application, const std::string& name,
                    const std::string& value);
// "$" and 16 upper-case hexadecimal digits of the two's-complement pattern.
void RegWriteInt64(RegistryStore& store, const std::string& base, const std::string& version,
                   const std::string& application, const std::string& name, int64_t value);
// -1 for true, 0 for false.
void RegWriteBool(RegistryStore& store, const std::string& base, const std::string& version,
                  const std::string& application, const std::string& name, bool value);

// Text to a signed 64-bit integer: an optional sign, then either decimal
// digits or "$" / "0x" / "0X" and hexadecimal digits (either case). Hex is the
// raw bit pattern, so "$FFFFFFFFFFFFFFF8" is -8. Nothing else is accepted: no
// blanks, no trailing characters, no value beyond 64 bits.
bool TryStrToInt64(const std::string& text, int64_t& value);

// "$" and exactly 16 upper-case hexadecimal digits.
std::string Int64ToSettingText(int64_t value);

// How a setting is held in the window: the window's own placement (a 64-bit
// number), a line edit's text, a check box, a spin box's number.
enum class SettingKind { Int64, Text, Bool, Number };

struct SettingEntry {
    const char* name; // the value name: the window property or the control's name
    SettingKind kind;
    // Saved after the seeds file; the rest before it.
    bool bAfterSeedsFile = false;
};

namespace settings_table {
constexpr std::size_t kKeyListCount = KeyBoxNames.size();
constexpr std::size_t kPadListCount = PadListNames.size();
constexpr std::size_t kCount = 4 + kKeyListCount + 10 + kPadListCount;

constexpr std::array<SettingEntry, kCount> Build() {
    std::array<SettingEntry, kCount> table{};
    std::size_t i = 0;
    for (const char* name : {"FormLeft", "FormTop", "FormWidth", "FormHeight"})
        table[i++] = {name, SettingKind::Int64};
    for (const char* name : KeyBoxNames)
        table[i++] = {name, SettingKind::Text};
    table[i++] = {"eGameSeed", SettingKind::Text, true};
    table[i++] = {"eExportCS_FN", SettingKind::Text};
    table[i++] = {"eCharacterSet_FN", SettingKind::Text};
    for (const char* name : {"cbMazeRooms", "cbBlitzMode", "cbGhostMode"})
        table[i++] = {name, SettingKind::Bool, true};
    // The maze view's zoom came later than the rest; a store without it
    // leaves the zoom as it is.
    table[i++] = {"seViewZoom", SettingKind::Number, true};
    // So did the overview map's option; a store without it keeps the map to
    // what was explored.
    table[i++] = {"cbMapWholeLevel", SettingKind::Bool, true};
    // Continuing the last game at start-up came next; off when not stored.
    table[i++] = {"cbContinueAtStart", SettingKind::Bool, true};
    // The gamepad's buttons came after; a store without them keeps the
    // pad's defaults.
    for (const char* name : PadListNames)
        table[i++] = {name, SettingKind::Text, true};
    // The number of runs kept came after them; without it, the default.
    table[i++] = {"seRunsKept", SettingKind::Number, true};
    return table;
}
} // namespace settings_table

// Every stored setting, in the order in which they are loaded: the one list of
// what the game keeps. The window holds each under its object name.
inline constexpr std::array<SettingEntry, settings_table::kCount> kSettingsTable =
    settings_table::Build();

// The game's own settings: the six bindings of the three path parts above.
std::string ReadSettingString(RegistryStore& store, const std::string& name,
                              const std::string& defaultValue);
int64_t ReadSettingInt64(RegistryStore& store, const std::string& name, int64_t defaultValue);
bool ReadSettingBool(RegistryStore& store, const std::string& name, bool defaultValue);
void WriteSettingString(RegistryStore& store, const std::string& name, const std::string& value);
void WriteSettingInt64(RegistryStore& store, const std::string& name, int64_t value);
void WriteSettingBool(RegistryStore& store, const std::string& name, bool value);

} // namespace trels
