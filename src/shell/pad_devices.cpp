#include "shell/pad_devices.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace trels {

namespace {

// Event types, codes and properties of the kernel's input layer.
constexpr int EvKey = 0x01, EvAbs = 0x03;
constexpr int AbsX = 0x00, AbsY = 0x01, AbsZ = 0x02, AbsRx = 0x03, AbsRy = 0x04, AbsRz = 0x05,
              AbsThrottle = 0x06, AbsRudder = 0x07, AbsWheel = 0x08, AbsGas = 0x09, AbsBrake = 0x0a;
constexpr int Btn1 = 0x101, BtnTrigger = 0x120, BtnA = 0x130;
constexpr int PropAccelerometer = 0x06;

std::optional<std::string> ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A sysfs bitmap: words of the kernel's long in hexadecimal, the highest
// first.
class TBits {
  public:
    explicit TBits(const std::string& text) {
        std::istringstream in(text);
        std::string word;
        while (in >> word)
            FWords.insert(FWords.begin(), std::stoull(word, nullptr, 16));
    }
    bool operator[](int bit) const {
        constexpr int wordBits = sizeof(long) * CHAR_BIT;
        const auto word = static_cast<std::size_t>(bit / wordBits);
        return word < FWords.size() && (FWords[word] >> (bit % wordBits)) & 1;
    }

  private:
    std::vector<unsigned long long> FWords;
};

// What udev says of the device (its ID_INPUT_JOYSTICK, which SDL takes as
// it stands), where udev has judged it.
std::optional<bool> UdevJoystick(const TPadDevicePlaces& places, const std::string& node) {
    const auto number = ReadText(std::filesystem::path(places.sysInput) / node / "dev");
    if (!number) return std::nullopt;
    std::istringstream in(*number);
    std::string majorMinor;
    in >> majorMinor;
    std::ifstream data(std::filesystem::path(places.udevData) / ("c" + majorMinor));
    if (!data) return std::nullopt;
    for (std::string line; std::getline(data, line);)
        if (line == "E:ID_INPUT_JOYSTICK=1") return true;
    return false;
}

// SDL's guess from the capabilities: X and Y axes with a joystick's button
// or axis, and not an accelerometer. Unreadable: a possible pad.
bool CapabilitiesJoystick(const TPadDevicePlaces& places, const std::string& node) {
    const auto capabilities = std::filesystem::path(places.sysInput) / node / "device";
    const auto ev = ReadText(capabilities / "capabilities" / "ev");
    const auto abs = ReadText(capabilities / "capabilities" / "abs");
    const auto key = ReadText(capabilities / "capabilities" / "key");
    if (!ev || !abs || !key) return true;
    try {
        const TBits evBits(*ev), absBits(*abs), keyBits(*key);
        const TBits props(ReadText(capabilities / "properties").value_or(""));
        if (props[PropAccelerometer]) return false;
        if (!evBits[EvAbs] || !absBits[AbsX] || !absBits[AbsY]) return false;
        // Three axes and no buttons: a device's tilt, not a stick.
        if (!evBits[EvKey] && ((absBits[AbsZ] && absBits[AbsX] && absBits[AbsY]) ||
                               (absBits[AbsRx] && absBits[AbsRy] && absBits[AbsRz])))
            return false;
        for (const int button : {BtnTrigger, BtnA, Btn1})
            if (keyBits[button]) return true;
        for (const int axis :
             {AbsRx, AbsRy, AbsRz, AbsThrottle, AbsRudder, AbsWheel, AbsGas, AbsBrake})
            if (absBits[axis]) return true;
        return false;
    } catch (const std::exception&) { // not a bitmap
        return true;
    }
}

} // namespace

TPadDevices JudgeInputDevice(const TPadDevicePlaces& places, const std::string& node, bool bLate) {
    const auto possible = [](bool b) { return b ? TPadDevices::Possible : TPadDevices::None; };
    if (const auto udev = UdevJoystick(places, node)) return possible(*udev);
    std::error_code error;
    if (std::filesystem::is_directory(places.udevData, error) && !bLate)
        return TPadDevices::Pending;
    return possible(CapabilitiesJoystick(places, node));
}

TPadDevices JudgeInputDevices(const TPadDevicePlaces& places, bool bLate) {
    TPadDevices found = TPadDevices::None;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(places.input, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("event")) continue;
        const TPadDevices one = JudgeInputDevice(places, name, bLate);
        if (one == TPadDevices::Possible) return one;
        if (one == TPadDevices::Pending) found = one;
    }
    return found;
}

} // namespace trels
