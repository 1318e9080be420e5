#include "shell/pad_devices.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The scan runs at every start: it reads its few small files with the
// system's own calls, and loads nothing of the C++ library's streams or
// file system for them.

namespace trels {

namespace {

// Event types, codes and properties of the kernel's input layer.
constexpr int EvKey = 0x01, EvAbs = 0x03;
constexpr int AbsX = 0x00, AbsY = 0x01, AbsZ = 0x02, AbsRx = 0x03, AbsRy = 0x04, AbsRz = 0x05,
              AbsThrottle = 0x06, AbsRudder = 0x07, AbsWheel = 0x08, AbsGas = 0x09, AbsBrake = 0x0a;
constexpr int Btn1 = 0x101, BtnTrigger = 0x120, BtnA = 0x130;
constexpr int PropAccelerometer = 0x06;

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

// The whole file; a folder reads as empty.
std::optional<std::string> ReadText(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The words of a text, between blanks.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        while (at < text.size() && IsSpace(text[at]))
            ++at;
        const std::size_t from = at;
        while (at < text.size() && !IsSpace(text[at]))
            ++at;
        if (at > from) words.push_back(text.substr(from, at - from));
    }
    return words;
}

// A sysfs bitmap: words of the kernel's long in hexadecimal, the highest
// first. Not a bitmap: a word with no hexadecimal number at its start, or
// one too large.
class TBits {
  public:
    static std::optional<TBits> Read(const std::string& text) {
        TBits bits;
        for (const std::string& word : Words(text)) {
            char* end = nullptr;
            errno = 0;
            const unsigned long long value = std::strtoull(word.c_str(), &end, 16);
            if (end == word.c_str() || errno == ERANGE) return std::nullopt;
            bits.FWords.insert(bits.FWords.begin(), value);
        }
        return bits;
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
    const auto number = ReadText(Join(Join(places.sysInput, node), "dev"));
    if (!number) return std::nullopt;
    const std::vector<std::string> words = Words(*number);
    const std::string majorMinor = words.empty() ? std::string() : words.front();
    const auto data = ReadText(Join(places.udevData, "c" + majorMinor));
    if (!data) return std::nullopt;
    for (std::size_t at = 0; at < data->size();) {
        std::size_t end = data->find('\n', at);
        if (end == std::string::npos) end = data->size();
        if (data->compare(at, end - at, "E:ID_INPUT_JOYSTICK=1") == 0) return true;
        at = end + 1;
    }
    return false;
}

// SDL's guess from the capabilities: X and Y axes with a joystick's button
// or axis, and not an accelerometer. Unreadable: a possible pad.
bool CapabilitiesJoystick(const TPadDevicePlaces& places, const std::string& node) {
    const std::string capabilities = Join(Join(places.sysInput, node), "device");
    const auto ev = ReadText(capabilities + "/capabilities/ev");
    const auto abs = ReadText(capabilities + "/capabilities/abs");
    const auto key = ReadText(capabilities + "/capabilities/key");
    if (!ev || !abs || !key) return true;
    const auto evBits = TBits::Read(*ev), absBits = TBits::Read(*abs), keyBits = TBits::Read(*key);
    if (!evBits || !absBits || !keyBits) return true;
    const auto props = TBits::Read(ReadText(capabilities + "/properties").value_or(""));
    if (!props) return true;
    if ((*props)[PropAccelerometer]) return false;
    if (!(*evBits)[EvAbs] || !(*absBits)[AbsX] || !(*absBits)[AbsY]) return false;
    // Three axes and no buttons: a device's tilt, not a stick.
    if (!(*evBits)[EvKey] && (((*absBits)[AbsZ] && (*absBits)[AbsX] && (*absBits)[AbsY]) ||
                              ((*absBits)[AbsRx] && (*absBits)[AbsRy] && (*absBits)[AbsRz])))
        return false;
    for (const int button : {BtnTrigger, BtnA, Btn1})
        if ((*keyBits)[button]) return true;
    for (const int axis : {AbsRx, AbsRy, AbsRz, AbsThrottle, AbsRudder, AbsWheel, AbsGas, AbsBrake})
        if ((*absBits)[axis]) return true;
    return false;
}

} // namespace

TPadDevices JudgeInputDevice(const TPadDevicePlaces& places, const std::string& node, bool bLate) {
    const auto possible = [](bool b) { return b ? TPadDevices::Possible : TPadDevices::None; };
    if (const auto udev = UdevJoystick(places, node)) return possible(*udev);
    struct stat info = {};
    if (::stat(places.udevData.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && !bLate)
        return TPadDevices::Pending;
    return possible(CapabilitiesJoystick(places, node));
}

TPadDevices JudgeInputDevices(const TPadDevicePlaces& places, bool bLate) {
    DIR* folder = ::opendir(places.input.c_str());
    if (!folder) return TPadDevices::None;
    TPadDevices found = TPadDevices::None;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (!name.starts_with("event")) continue;
        const TPadDevices one = JudgeInputDevice(places, name, bLate);
        if (one == TPadDevices::Possible) {
            found = one;
            break;
        }
        if (one == TPadDevices::Pending) found = one;
    }
    ::closedir(folder);
    return found;
}

} // namespace trels
