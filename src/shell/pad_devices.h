#pragma once
// Whether the machine shows an input device that may be a gamepad, judged
// as SDL judges a joystick on Linux, without opening any device: udev's
// word where udev runs, else the event device's capabilities in sysfs. A device that cannot be read
// counts as a possible pad, so that a pad is never missed; a keyboard, a mouse, a touchpad or an
// accelerometer does not.
#include <string>

namespace trels {

// Where the input devices are seen; other places only for the tests.
struct TPadDevicePlaces {
    std::string input = "/dev/input";
    std::string sysInput = "/sys/class/input";
    std::string udevData = "/run/udev/data";
};

enum class TPadDevices {
    None,
    Possible,
    // A device that udev, which runs, has not judged yet (it was plugged in
    // a moment ago): judge again when the folder changes, or a little later.
    Pending,
};

// One event device of the input folder ("event5"). With bLate, a device
// that udev has still not judged is judged by its capabilities.
TPadDevices JudgeInputDevice(const TPadDevicePlaces& places, const std::string& node,
                             bool bLate = false);
// Every event device of the input folder: the likeliest answer of any.
TPadDevices JudgeInputDevices(const TPadDevicePlaces& places, bool bLate = false);

} // namespace trels
