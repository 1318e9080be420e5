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
// A value that is not a plain string ends the search with the default.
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

enum class SettingKind { Int64, Text, Bool };

struct SettingEntry {
    const char* name; // the value name: the window property or the control's name
    SettingKind kind;
};

// Every stored setting, in the order in which they are loaded.
inline constexpr std::array<SettingEntry, 24> kSettingsTable{{
    {"FormLeft", SettingKind::Int64},        {"FormTop", SettingKind::Int64},
    {"FormWidth", SettingKind::Int64},       {"FormHeight", SettingKind::Int64},
    {"eControlLeft", SettingKind::Text},     {"eControlRight", SettingKind::Text},
    {"eControlUp", SettingKind::Text},       {"eControlDown", SettingKind::Text},
    {"eControlAlign", SettingKind::Text},    {"eControlOpen", SettingKind::Text},
    {"eControlClose", SettingKind::Text},    {"eControlDrop", SettingKind::Text},
    {"eControlLight", SettingKind::Text},    {"eControlFire", SettingKind::Text},
    {"eControlArrow", SettingKind::Text},    {"eControlSword", SettingKind::Text},
    {"eControlHeal", SettingKind::Text},     {"eControlPause", SettingKind::Text},
    {"eGameSeed", SettingKind::Text},        {"eExportCS_FN", SettingKind::Text},
    {"eCharacterSet_FN", SettingKind::Text}, {"cbMazeRooms", SettingKind::Bool},
    {"cbBlitzMode", SettingKind::Bool},      {"cbGhostMode", SettingKind::Bool},
}};

// The maze view's zoom, stored beside the table's values as a 64-bit integer.
// A store without it leaves the zoom as it is.
inline constexpr const char* kViewZoomSetting = "seViewZoom";

// The game's own settings: the six bindings of the three path parts above.
std::string ReadSettingString(RegistryStore& store, const std::string& name,
                              const std::string& defaultValue);
int64_t ReadSettingInt64(RegistryStore& store, const std::string& name, int64_t defaultValue);
bool ReadSettingBool(RegistryStore& store, const std::string& name, bool defaultValue);
void WriteSettingString(RegistryStore& store, const std::string& name, const std::string& value);
void WriteSettingInt64(RegistryStore& store, const std::string& name, int64_t value);
void WriteSettingBool(RegistryStore& store, const std::string& name, bool value);

} // namespace trels
