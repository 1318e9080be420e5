#include "shell/gamepads.h"

#include <QSocketNotifier>
#include <QTimer>
#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace trels {

// The few SDL functions the pads use.
struct TSdlFunctions {
    decltype(&SDL_GetVersion) GetVersion;
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_RWFromFile) RWFromFile;
    decltype(&SDL_GameControllerAddMappingsFromRW) AddMappingsFromRW;
    decltype(&SDL_PollEvent) PollEvent;
    decltype(&SDL_GameControllerOpen) ControllerOpen;
    decltype(&SDL_GameControllerClose) ControllerClose;
    decltype(&SDL_GameControllerGetJoystick) ControllerJoystick;
    decltype(&SDL_GameControllerName) ControllerName;
    decltype(&SDL_JoystickInstanceID) JoystickInstanceID;
};

namespace {

// Loads SDL once a pad may be there, so that a player without one never
// pays for it; null where it cannot be loaded. It stays loaded from then on,
// as a linked library would. Its functions are looked up in the process's
// global scope, as a linked library's are: a library preloaded beside the
// game stands in for those it has.
const TSdlFunctions* LoadSdl(const char* library) {
    // Kept to the end, past every window's pads, as the library is.
    static auto& loaded = *new std::map<std::string, std::unique_ptr<TSdlFunctions>>;
    if (const auto it = loaded.find(library); it != loaded.end()) return it->second.get();
    std::unique_ptr<TSdlFunctions>& sdl = loaded[library];
    if (!dlopen(library, RTLD_NOW | RTLD_GLOBAL)) return nullptr;
    auto functions = std::make_unique<TSdlFunctions>();
    bool bAll = true;
    const auto look = [&bAll](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
            dlsym(RTLD_DEFAULT, name));
        bAll = bAll && function;
    };
    look(functions->GetVersion, "SDL_GetVersion");
    look(functions->SetHint, "SDL_SetHint");
    look(functions->InitSubSystem, "SDL_InitSubSystem");
    look(functions->QuitSubSystem, "SDL_QuitSubSystem");
    look(functions->RWFromFile, "SDL_RWFromFile");
    look(functions->AddMappingsFromRW, "SDL_GameControllerAddMappingsFromRW");
    look(functions->PollEvent, "SDL_PollEvent");
    look(functions->ControllerOpen, "SDL_GameControllerOpen");
    look(functions->ControllerClose, "SDL_GameControllerClose");
    look(functions->ControllerJoystick, "SDL_GameControllerGetJoystick");
    look(functions->ControllerName, "SDL_GameControllerName");
    look(functions->JoystickInstanceID, "SDL_JoystickInstanceID");
    if (!bAll) return nullptr;
    // The events read below are SDL 2's.
    SDL_version version{};
    functions->GetVersion(&version);
    if (version.major != SDL_MAJOR_VERSION) return nullptr;
    sdl = std::move(functions);
    return sdl.get();
}

// The community's mapping file, in the game folder, for pads that SDL's own
// database does not know.
constexpr const char* MappingFile = "gamecontrollerdb.txt";

// What changes the input folder's list of devices, or a device's access
// (udev's word on a new one comes with that), and the folder's own going.
constexpr std::uint32_t WatchedEvents =
    IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF;
// How often the folder is looked at where inotify is not to be had.
constexpr int PollWatchMs = 1000;

bool IsFolder(const std::string& path) {
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What the poll compares: the folder's inode and times, empty while it is
// not there.
std::string FolderStamp(const std::string& path) {
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return std::to_string(info.st_ino) + ' ' + std::to_string(info.st_mtim.tv_sec) + '.' +
           std::to_string(info.st_mtim.tv_nsec) + ' ' + std::to_string(info.st_ctim.tv_sec) + '.' +
           std::to_string(info.st_ctim.tv_nsec);
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsDirection(int input) {
    return input >= PadStickLeft ||
           (input >= PadInputOf(TPadButton::DpadUp) && input <= PadInputOf(TPadButton::DpadRight));
}

} // namespace

TGamepads::TGamepads(QObject* parent, TPadPlaces places)
    : QObject(parent), FPlaces(std::move(places)) {
    setObjectName(QStringLiteral("Gamepads"));
}

TGamepads::~TGamepads() {
    delete FNotifier;
    if (FInotify >= 0) ::close(FInotify);
    if (!bStarted) return;
    for (TPad& pad : FPads)
        FSdl->ControllerClose(static_cast<SDL_GameController*>(pad.controller));
    FPads.clear();
    FSdl->QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool TGamepads::Start() {
    bAlways = true;
    return StartSdl();
}

bool TGamepads::StartSdl() {
    if (bStarted) return true;
    if (bFailed) return false;
    FSdl = LoadSdl(FPlaces.library);
    bFailed = !FSdl;
    if (bFailed) return false;
    // The game's own handling of SIGINT and SIGTERM stays: SDL must not turn
    // them into a quit event of its own.
    FSdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL has no window to judge focus by; the window says when pads count.
    FSdl->SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    bFailed = FSdl->InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0;
    if (bFailed) return false;
    bStarted = true;
    // SDL read SDL_GAMECONTROLLERCONFIG itself; a file in the game folder
    // comes on top. Pads it maps are announced as plugged in.
    if (SDL_RWops* file = FSdl->RWFromFile(MappingFile, "rb")) FSdl->AddMappingsFromRW(file, 1);
    FTimer = new QTimer(this);
    FTimer->setObjectName(QStringLiteral("GamepadTimer"));
    connect(FTimer, &QTimer::timeout, this, &TGamepads::Pump);
    ShowPads();
    return true;
}

void TGamepads::Watch() {
    if (bWatching) return;
    bWatching = true;
    FInotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (FInotify >= 0) {
        FNotifier = new QSocketNotifier(FInotify, QSocketNotifier::Read, this);
        connect(FNotifier, &QSocketNotifier::activated, this, &TGamepads::ReadWatch);
    } else {
        FPollTimer = new QTimer(this);
        FPollTimer->setObjectName(QStringLiteral("GamepadFolderPoll"));
        connect(FPollTimer, &QTimer::timeout, this, &TGamepads::PollWatch);
        FPollTimer->start(PollWatchMs);
    }
    LookAtDevices(false);
}

// What the watch saw: the folder is looked at once for all of it.
void TGamepads::ReadWatch() {
    bool bSeen = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(FInotify, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->wd != FWatchId) continue;
            bSeen = true;
            // The watched folder went: the next look watches anew.
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                if (!(event->mask & IN_IGNORED)) ::inotify_rm_watch(FInotify, FWatchId);
                FWatchId = -1;
                FWatched.clear();
            }
        }
    }
    if (bSeen) LookAtDevices(false);
}

// Without inotify: the folder's times, looked at now and then.
void TGamepads::PollWatch() {
    std::string stamp = FolderStamp(FWatched);
    if (stamp == FPolledStamp) return;
    FPolledStamp = stamp;
    LookAtDevices(false);
}

// The input folder changed (or may have): a pad may have come or gone.
void TGamepads::LookAtDevices(bool bLate) {
    if (bFailed || !bWatching) return;
    // The folder itself, or where it would appear while there is none.
    const std::string& input = FPlaces.devices.input;
    const std::string watched = IsFolder(input) ? input : ParentOf(input);
    if (FInotify >= 0 && (FWatchId < 0 || watched != FWatched)) {
        if (FWatchId >= 0) ::inotify_rm_watch(FInotify, FWatchId);
        FWatchId = ::inotify_add_watch(FInotify, watched.c_str(), WatchedEvents);
        FWatched = FWatchId >= 0 ? watched : std::string();
    } else if (FInotify < 0 && watched != FWatched) {
        FWatched = watched;
        FPolledStamp = FolderStamp(watched);
    }
    const TPadDevices found = JudgeInputDevices(FPlaces.devices, bLate);
    bDeviceSeen = found == TPadDevices::Possible;
    if (found == TPadDevices::Pending && !bLateLookDue) {
        bLateLookDue = true;
        QTimer::singleShot(kLateLookMs, this, [this] {
            bLateLookDue = false;
            LookAtDevices(true);
        });
    }
    if (bDeviceSeen && !bStarted)
        StartSdl(); // and with it the timer
    else
        ShowPads();
}

int TGamepads::PumpInterval() const {
    return FPads.empty() ? kIdlePumpMs : kOpenPumpMs;
}

// Fast while a pad is open, unless the game's tick pumps it; slow, and
// coarse, to notice one while one may be plugged in; not at all while none
// may be.
void TGamepads::ShowPads() {
    if (!FTimer) return;
    if ((FPads.empty() && !bAlways && !bDeviceSeen) || (!FPads.empty() && bTicking)) {
        FTimer->stop();
        return;
    }
    FTimer->setTimerType(FPads.empty() ? Qt::CoarseTimer : Qt::PreciseTimer);
    FTimer->start(PumpInterval());
}

TGamepads::TPad* TGamepads::Find(int instance) {
    const auto it = std::find_if(FPads.begin(), FPads.end(),
                                 [instance](const TPad& pad) { return pad.instance == instance; });
    return it == FPads.end() ? nullptr : &*it;
}

void TGamepads::Open(int deviceIndex) {
    SDL_GameController* controller = FSdl->ControllerOpen(deviceIndex);
    if (!controller) return;
    const int instance = FSdl->JoystickInstanceID(FSdl->ControllerJoystick(controller));
    if (Find(instance)) {
        FSdl->ControllerClose(controller); // announced twice: opened once
        return;
    }
    TPad pad;
    pad.instance = instance;
    pad.controller = controller;
    const char* name = FSdl->ControllerName(controller);
    pad.name = name ? QString::fromUtf8(name) : QStringLiteral("a gamepad");
    FPads.push_back(pad);
    ShowPads();
    if (OnPlugged) OnPlugged(FPads.back().name);
}

void TGamepads::Close(int instance) {
    TPad* pad = Find(instance);
    if (!pad) return;
    // What it held is let go at once: the hero never walks on alone.
    for (int input = 0; input < PadInputCount; ++input)
        if (pad->held[input]) Set(*pad, input, false);
    FSdl->ControllerClose(static_cast<SDL_GameController*>(pad->controller));
    FPads.erase(FPads.begin() + (pad - FPads.data()));
    ShowPads();
}

bool TGamepads::Held(int input) const {
    return std::any_of(FPads.begin(), FPads.end(),
                       [input](const TPad& pad) { return pad.held[input]; });
}

// Two pads pressing one button make one press; it is released when the last
// lets go.
void TGamepads::Set(TPad& pad, int input, bool bHeld) {
    if (pad.held[input] == bHeld) return;
    const bool bBefore = Held(input);
    pad.held[input] = bHeld;
    if (Held(input) == bBefore) return;
    if (bHeld) {
        FHeldSince[input].start();
        FRepeatedAt[input] = 0;
    }
    if (OnInput) OnInput(input, bHeld, false);
}

void TGamepads::Stick(TPad& pad, bool bX, int value) {
    TStickAxis& axis = bX ? pad.x : pad.y;
    if (!axis.Move(value)) return;
    const int negative = bX ? PadStickLeft : PadStickUp;
    const int positive = bX ? PadStickRight : PadStickDown;
    // Let go of one side before the other is taken.
    if (axis.held <= 0) Set(pad, positive, false);
    if (axis.held >= 0) Set(pad, negative, false);
    if (axis.held < 0) Set(pad, negative, true);
    if (axis.held > 0) Set(pad, positive, true);
}

void TGamepads::ReleaseAll() {
    for (TPad& pad : FPads) {
        for (int input = 0; input < PadInputCount; ++input)
            if (pad.held[input]) Set(pad, input, false);
        pad.x = {};
        pad.y = {};
    }
}

void TGamepads::Pump() {
    if (!bStarted) return;
    const bool bAccepting = !Accepting || Accepting();
    if (!bAccepting) ReleaseAll();
    SDL_Event event;
    while (FSdl->PollEvent(&event)) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Open(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (TPad* pad = Find(event.cbutton.which);
                pad && bAccepting && event.cbutton.button < PadButtonCount)
                Set(*pad, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (TPad* pad = Find(event.caxis.which); pad && bAccepting) {
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                    Stick(*pad, true, event.caxis.value);
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                    Stick(*pad, false, event.caxis.value);
            }
            break;
        default:
            break;
        }
    }
    if (bAccepting) Repeat();
}

void TGamepads::Tick() {
    if (bTicking && !FPads.empty()) Pump();
}

void TGamepads::SetTicking(bool bNowTicking) {
    if (bTicking == bNowTicking) return;
    bTicking = bNowTicking;
    ShowPads();
}

void TGamepads::Repeat() {
    for (int input = 0; input < PadInputCount; ++input) {
        if (!IsDirection(input) || !Held(input) || !FHeldSince[input].isValid()) continue;
        const qint64 held = FHeldSince[input].elapsed();
        if (held < kRepeatAfterMs || held - FRepeatedAt[input] < kRepeatEveryMs) continue;
        FRepeatedAt[input] = held;
        if (OnInput) OnInput(input, true, true);
    }
}

} // namespace trels
