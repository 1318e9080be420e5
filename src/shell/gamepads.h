#pragma once
// Gamepads through SDL's game controller layer, beside Qt: no SDL window and
// no SDL video, only its controller events, fetched from a timer on the
// window's thread (often while a pad is open, a few times a second while none
// is, so that a pad plugged in is noticed), or from the game's own tick while
// that runs. Every pad's buttons and left stick come out as presses and
// releases of inputs; what they do is the window's. A machine where SDL
// cannot start its controllers has no pads, and nothing else changes.
//
// SDL is loaded only once a pad may be there: until the input devices show
// one that may be a pad, a watch on their folder is all there is (no SDL in
// the process, no timer), and the timer runs again only while one may be.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "controls/pad_bindings.h"
#include "shell/pad_devices.h"

class QSocketNotifier;
class QTimer;

namespace trels {

// A pad's buttons (TPadButton), then the left stick's four directions.
constexpr int PadStickLeft = PadButtonCount;
constexpr int PadStickRight = PadButtonCount + 1;
constexpr int PadStickUp = PadButtonCount + 2;
constexpr int PadStickDown = PadButtonCount + 3;
constexpr int PadInputCount = PadButtonCount + 4;

constexpr int PadInputOf(TPadButton button) {
    return static_cast<int>(button);
}

struct TSdlFunctions;

// Where the pads are looked for; other places only for the tests.
struct TPadPlaces {
    TPadDevicePlaces devices;
    const char* library = "libSDL2-2.0.so.0";
};

class TGamepads : public QObject {
  public:
    static constexpr int kOpenPumpMs = 16;
    static constexpr int kIdlePumpMs = 250;
    // A pan or a step held on the D-pad or the stick goes on after this
    // long, this often.
    static constexpr qint64 kRepeatAfterMs = 300;
    static constexpr qint64 kRepeatEveryMs = 90;

    // A little after a device appeared that udev had not judged yet, it is
    // judged by its capabilities.
    static constexpr int kLateLookMs = 2000;

    explicit TGamepads(QObject* parent = nullptr, TPadPlaces places = {});
    ~TGamepads() override;

    // Loads and starts SDL's controllers now, and looks for pads from then
    // on whatever the devices show; false (and no timer) where SDL cannot.
    bool Start();
    // Watches the input devices, and starts SDL's controllers as soon as
    // one may be a pad (at once if one may be now).
    void Watch();
    bool Started() const { return bStarted; }

    // An input pressed (bRepeat: held on, for a direction) or released.
    std::function<void(int input, bool bPressed, bool bRepeat)> OnInput;
    // A pad was plugged in (its name) or unplugged.
    std::function<void(const QString& name)> OnPlugged;
    // Whether the pads count now: while not, what they do is dropped and
    // whatever they held is let go.
    std::function<bool()> Accepting;

    // Fetches SDL's events and hands them on: what the timer does.
    void Pump();
    // The game's tick, every 10 ms while its clock runs (bTicking). While it
    // comes, open pads are pumped from it, before the tick reads what they
    // hold, and the pads' own timer stands still: a pad resting in the
    // player's hands costs no wake-ups of its own. While the clock stands
    // (the map, the help), the timer pumps them.
    void Tick();
    void SetTicking(bool bTicking);
    // Lets go of everything every pad holds (their releases are handed on).
    void ReleaseAll();
    // Whether any pad holds the input now.
    bool Held(int input) const;
    int OpenCount() const { return static_cast<int>(FPads.size()); }
    int PumpInterval() const;

  private:
    struct TPad {
        int instance = -1;
        void* controller = nullptr; // SDL_GameController
        QString name;
        std::array<bool, PadInputCount> held{};
        TStickAxis x, y;
    };
    void Open(int deviceIndex);
    void Close(int instance);
    TPad* Find(int instance);
    void Set(TPad& pad, int input, bool bHeld);
    void Stick(TPad& pad, bool bX, int value);
    void Repeat();
    void ShowPads();
    bool StartSdl();
    void LookAtDevices(bool bLate);
    void ReadWatch();
    void PollWatch();

    TPadPlaces FPlaces;
    const TSdlFunctions* FSdl = nullptr;
    // The watch on the input folder (or on where it would appear): an
    // inotify descriptor, or a poll of the folder's times where there is
    // none.
    bool bWatching = false;
    int FInotify = -1;
    int FWatchId = -1;
    std::string FWatched;
    QSocketNotifier* FNotifier = nullptr;
    QTimer* FPollTimer = nullptr;
    std::string FPolledStamp;
    QTimer* FTimer = nullptr;
    bool bStarted = false;
    bool bFailed = false;
    bool bAlways = false;     // asked to look for pads whatever the devices show
    bool bDeviceSeen = false; // an input device may be a pad
    bool bLateLookDue = false;
    bool bTicking = false; // the game's tick comes, and pumps open pads
    std::vector<TPad> FPads;
    // When each direction was first held by any pad, and last repeated.
    std::array<QElapsedTimer, PadInputCount> FHeldSince;
    std::array<qint64, PadInputCount> FRepeatedAt{};
};

} // namespace trels
