/*
 * Reads and writes settings as text through a RegistryStore. A boolean is handled as an integer
 * and an integer as text, so the typed functions rest on one another. Typed reads all end in
 * ReadThroughChain, and typed writes all end in RegWriteString. The functions with Setting in
 * their names only fill in the game's own base, version and application.
 */
#include "settings/qvr_registry.h"

#include <utility>

namespace trels {
namespace {

// Base "a", version "v1.00" and application "App" give a\_v1.00\_users\App.
std::string ComposePath(const std::string& base, const std::string& version,
                        const std::string& application) {
    std::string path = base.empty() ? std::string(kDummyBase) : base;
    if (!version.empty()) path += "\\_" + version;
    if (!application.empty()) path += "\\_users\\" + application;
    return path;
}

// Gives -1 for any other character. Letters count even when decimal is read, so the caller must
// compare the result with its radix.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Digits of one base into an unsigned magnitude; false on an empty run, a
// stray character or overflow of 64 bits.
bool ParseMagnitude(const std::string& digits, unsigned radix, uint64_t& magnitude) {
    // This also refuses a lone sign or a lone "$", of which no digits remain.
    if (digits.empty()) return false;
    magnitude = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0 || static_cast<unsigned>(d) >= radix) return false;
        // Tests before multiplying, as the product itself would wrap unseen. In decimal,
        // 1844674407370955161 may be followed by 5, which gives the largest 64-bit value, but not
        // by 6.
        if (magnitude > (UINT64_MAX - static_cast<uint64_t>(d)) / radix) return false;
        magnitude = magnitude * radix + static_cast<uint64_t>(d);
    }
    return true;
}

// The values of the first key of the read chain that holds the name; false,
// with no values, when none does or a value is not a plain string.
bool ReadThroughChain(RegistryStore& store, const std::string& base, const std::string& version,
                      const std::string& application, const std::string& name,
                      std::vector<std::string>& values) {
    // The last step is the base as given: no dummy stands in for an empty one.
    const std::string chain[] = {RegKeyPath(base, version, application),
                                 RegUserKeyPath(base, application),
                                 RegVersionKeyPath(base, version), base};
    // The try stands around the whole loop, so a value of the wrong type in one key ends the
    // search instead of moving on to the next key.
    try {
        for (const auto& keyPath : chain)
            if (store.TryReadStrings(keyPath, name, values) && !values.empty()) return true;
    } catch (const RegistryValueTypeError&) {
    }
    // Clears what a failed read may have left, so that false always comes with an empty list.
    values.clear();
    return false;
}

} // namespace

// Gives a list of one for stores that hold a name once. An exception from TryReadString passes
// through, with values already empty.
bool RegistryStore::TryReadStrings(const std::string& keyPath, const std::string& name,
                                   std::vector<std::string>& values) {
    values.clear();
    std::string value;
    if (!TryReadString(keyPath, name, value)) return false;
    values.push_back(std::move(value));
    return true;
}

std::string RegKeyPath(const std::string& base, const std::string& version,
                       const std::string& application) {
    return ComposePath(base, version, application);
}

std::string RegUserKeyPath(const std::string& base, const std::string& application) {
    return ComposePath(base, "", application);
}

std::string RegVersionKeyPath(const std::string& base, const std::string& version) {
    return ComposePath(base, version, "");
}

// Asks one key only, with no chain and no default, and lets RegistryValueTypeError reach the
// caller.
bool RegTryReadString(RegistryStore& store, const std::string& keyPath, const std::string& name,
                      std::string& value) {
    return store.TryReadString(keyPath, name, value);
}

std::string RegReadString(RegistryStore& store, const std::string& base, const std::string& version,
                          const std::string& application, const std::string& name,
                          const std::string& defaultValue) {
    std::vector<std::string> values;
    if (!ReadThroughChain(store, base, version, application, name, values)) return defaultValue;
    // The list is never empty here, since ReadThroughChain gives true only with values. A stored
    // empty text is returned as it is, not replaced by the default.
    return values.back();
}

// The chain stops at the first key that holds the name. If none of its texts is a number, the
// default is given and the later keys are not tried.
int64_t RegReadInt64(RegistryStore& store, const std::string& base, const std::string& version,
                     const std::string& application, const std::string& name,
                     int64_t defaultValue) {
    std::vector<std::string> values;
    if (!ReadThroughChain(store, base, version, application, name, values)) return defaultValue;
    // A later text that is no number does not undo an earlier number.
    for (auto text = values.rbegin(); text != values.rend(); ++text) {
        int64_t value = 0;
        if (!text->empty() && TryStrToInt64(*text, value)) return value;
    }
    return defaultValue;
}

bool RegReadBool(RegistryStore& store, const std::string& base, const std::string& version,
                 const std::string& application, const std::string& name, bool defaultValue) {
    // The default travels as -1 or 0 and comes back unchanged through the comparison.
    return RegReadInt64(store, base, version, application, name, defaultValue ? -1 : 0) != 0;
}

void RegWriteString(RegistryStore& store, const std::string& base, const std::string& version,
                    const std::string& application, const std::string& name,
                    const std::string& value) {
    // A key that cannot be opened or created is skipped without a word.
    store.WriteString(RegKeyPath(base, version, application), name, value);
}

void RegWriteInt64(RegistryStore& store, const std::string& base, const std::string& version,
                   const std::string& application, const std::string& name, int64_t value) {
    RegWriteString(store, base, version, application, name, Int64ToSettingText(value));
}

void RegWriteBool(RegistryStore& store, const std::string& base, const std::string& version,
                  const std::string& application, const std::string& name, bool value) {
    // True is stored as "$FFFFFFFFFFFFFFFF", the pattern of -1.
    RegWriteInt64(store, base, version, application, name, value ? -1 : 0);
}

// Sets value only on success. The sign is taken off first and applied last, to hexadecimal too, so
// "-$1" is -1.
bool TryStrToInt64(const std::string& text, int64_t& value) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    uint64_t magnitude = 0;
    // After a lone sign, pos equals the length; compare and substr allow that and see an empty
    // text.
    if (text.compare(pos, 1, "$") == 0 || text.compare(pos, 2, "0x") == 0 ||
        text.compare(pos, 2, "0X") == 0) {
        // Hexadecimal is the bit pattern: any 64-bit run is accepted as is.
        pos += text[pos] == '$' ? 1 : 2;
        if (!ParseMagnitude(text.substr(pos), 16, magnitude)) return false;
    } else {
        if (!ParseMagnitude(text.substr(pos), 10, magnitude)) return false;
        // The negative side reaches one further: -9223372036854775808 is accepted, while the same
        // digits without the sign are refused.
        const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
        if (magnitude > limit) return false;
    }
    // Unsigned negation wraps, which is exactly two's complement.
    value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
    return true;
}

std::string Int64ToSettingText(int64_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Unsigned, so that the shifts below bring in zeros for negative values as well.
    auto bits = static_cast<uint64_t>(value);
    std::string text(17, '0');
    text[0] = '$';
    // Fills the digits from the right and leaves the "$" at index 0. For 10 the last digit becomes
    // A and the other fifteen stay 0.
    for (int i = 16; i >= 1; --i, bits >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[bits & 15];
    return text;
}

// The fallback keys apply here too, so a value stored under the bare base is found when the more
// specific keys lack it.
std::string ReadSettingString(RegistryStore& store, const std::string& name,
                              const std::string& defaultValue) {
    return RegReadString(store, kSettingsBase, kSettingsVersion, kSettingsApplication, name,
                         defaultValue);
}

int64_t ReadSettingInt64(RegistryStore& store, const std::string& name, int64_t defaultValue) {
    return RegReadInt64(store, kSettingsBase, kSettingsVersion, kSettingsApplication, name,
                        defaultValue);
}

bool ReadSettingBool(RegistryStore& store, const std::string& name, bool defaultValue) {
    return RegReadBool(store, kSettingsBase, kSettingsVersion, kSettingsApplication, name,
                       defaultValue);
}

// Writes to the key that reads try first, so the new value hides any of that name in the fallback
// keys.
void WriteSettingString(RegistryStore& store, const std::string& name, const std::string& value) {
    RegWriteString(store, kSettingsBase, kSettingsVersion, kSettingsApplication, name, value);
}

void WriteSettingInt64(RegistryStore& store, const std::string& name, int64_t value) {
    RegWriteInt64(store, kSettingsBase, kSettingsVersion, kSettingsApplication, name, value);
}

void WriteSettingBool(RegistryStore& store, const std::string& name, bool value) {
    RegWriteBool(store, kSettingsBase, kSettingsVersion, kSettingsApplication, name, value);
}

} // namespace trels
