// Gamepads in the window, with SDL's own virtual pads attached in the test's
// process (no real hardware is probed): walking, the stick's dead zone, the
// default buttons in play, map and playback, a rebound button, unplugging and
// the window going inactive mid-hold, and two pads at once. The windows look
// for pads from the start (TRELS_GAMEPADS=1, set by the test's CMake); how
// the input devices tell when SDL is loaded is seen in folders made up like
// the system's.
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QtTest>
#include <SDL.h>

#include "controls/pad_bindings.h"
#include "shell/game_recording.h"
#include "shell/gamepads.h"
#include "shell/help_overlay.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/overview.h"
#include "shell/overview_canvas.h"
#include "shell/pad_devices.h"
#include "shell/playback.h"
#include "storage/ini_store.h"
#include "test_files.h"
#include "test_window.h"

namespace trels {
namespace {

// A pad as SDL makes one up: every button and axis of a game controller, so
// that SDL maps each to its own name.
class TVirtualPad {
  public:
    explicit TVirtualPad(const char* name) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) FJoystick = SDL_JoystickOpen(index);
        if (FJoystick) FInstance = SDL_JoystickInstanceID(FJoystick);
    }
    ~TVirtualPad() { Unplug(); }
    bool Attached() const { return FJoystick != nullptr; }

    void Button(TPadButton button, bool bDown) {
        SDL_JoystickSetVirtualButton(FJoystick, static_cast<int>(button), bDown ? 1 : 0);
    }
    void LeftStick(int x, int y) {
        SDL_JoystickSetVirtualAxis(FJoystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(FJoystick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
    }
    void Unplug() {
        if (!FJoystick) return;
        SDL_JoystickClose(FJoystick);
        FJoystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == FInstance) SDL_JoystickDetachVirtual(i);
    }

  private:
    SDL_Joystick* FJoystick = nullptr;
    SDL_JoystickID FInstance = -1;
};

// An input device's capabilities, as sysfs shows them.
struct TInputDevice {
    const char* ev;
    const char* key;
    const char* abs;
    const char* props = nullptr;
};

// Input devices as the system shows them: the event nodes, their sysfs
// entries (number and capabilities) and, while udev runs, udev's data.
class TInputDevices {
  public:
    using TDevice = TInputDevice;
    // Real capabilities of a few kinds of device.
    static constexpr TDevice Gamepad{"20000b", "7cdb000000000000 0 0 0 0", "3003f"};
    static constexpr TDevice Keyboard{
        "120013", "1000000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe", "0"};
    static constexpr TDevice Mouse{"17", "1f0000 0 0 0 0", "0"};
    static constexpr TDevice Touchpad{"b", "e520 10000 0 0 0 0", "660800011000003"};
    static constexpr TDevice Accelerometer{"9", "0", "7"};
    static constexpr TDevice MotionSensors{"19", "0", "3f", "40"};
    static constexpr TDevice FlightStick{"1b", "100000000 0 0 0 0", "3"};
    static constexpr TDevice NotABitmap{"20000b", "zz", "3"};

    explicit TInputDevices(bool bUdev) : bUdev(bUdev) {
        QDir(FRoot.path()).mkpath(QStringLiteral("dev/input"));
        if (bUdev) QDir(FRoot.path()).mkpath(QStringLiteral("run/udev/data"));
    }
    TPadDevicePlaces Places() const {
        return {Path("dev/input").toStdString(), Path("sys/class/input").toStdString(),
                Path("run/udev/data").toStdString()};
    }
    // The sysfs entry first and the node after, as the kernel makes them.
    void Add(const QString& node, const TDevice& device, int minor) {
        const QString sys = Path("sys/class/input/") + node;
        QDir().mkpath(sys + "/device/capabilities");
        WriteAll(sys + "/dev", "13:" + QByteArray::number(minor) + '\n');
        WriteAll(sys + "/device/capabilities/ev", QByteArray(device.ev) + '\n');
        WriteAll(sys + "/device/capabilities/key", QByteArray(device.key) + '\n');
        WriteAll(sys + "/device/capabilities/abs", QByteArray(device.abs) + '\n');
        if (device.props) WriteAll(sys + "/device/properties", QByteArray(device.props) + '\n');
        AddNode(node);
    }
    void AddNode(const QString& node) { WriteAll(Path("dev/input/") + node, {}); }
    // What udev wrote of the device, and its change of the node's
    // permissions after.
    void Udev(const QString& node, int minor, const QByteArray& properties) {
        WriteAll(Path("run/udev/data/c13:") + QString::number(minor), properties);
        QFile(Path("dev/input/") + node).setPermissions(QFileDevice::ReadOwner);
    }
    void Remove(const QString& node) { QFile::remove(Path("dev/input/") + node); }
    // The whole input folder gone (as when no input device is left), or
    // made again.
    void RemoveFolder() { QDir(Path("dev/input")).removeRecursively(); }
    void MakeFolder() { QDir(FRoot.path()).mkpath(QStringLiteral("dev/input")); }

  private:
    QString Path(const char* under) const { return FRoot.filePath(QString::fromLatin1(under)); }
    QTemporaryDir FRoot;
    bool bUdev;
};

} // namespace

class GamepadTest : public QObject {
    Q_OBJECT

    TTestGameFolder FGameFolder;

    static std::unique_ptr<TMain> Open() {
        auto w = OpenTestWindow(TTestTick::ByHand, QSize(640, 480));
        if (w && !QTest::qWaitForWindowActive(w.get())) return nullptr;
        return w;
    }
    // What the timer does between the test's steps.
    static void Pump(TMain& w) { w.Gamepads()->Pump(); }
    static bool Flag(const TMain& w, TControl c) {
        return const_cast<TMain&>(w).Controls().ControlFlags[c];
    }
    static void Press(TMain& w, TVirtualPad& pad, TPadButton button) {
        pad.Button(button, true);
        Pump(w);
        pad.Button(button, false);
        Pump(w);
    }
    static QString Notice(const TMain& w) {
        return w.findChild<QLabel*>(QStringLiteral("lNotice"))->text();
    }
    // A new game of the layout's seed, from its first tick.
    static void FreshGame(TMain& w) {
        w.StartGame(QStringLiteral("Case Nightmare Green"));
        QCOMPARE(w.Session().TickCount(), std::uint64_t{0});
    }

  private slots:
    void initTestCase() {
        RecordMessagesInstead(true);
        // SDL's virtual pads only: no hardware probed beside them.
        qputenv("SDL_JOYSTICK_HIDAPI", "0");
        // Kept up across the windows, so that the pads live on between them.
        QVERIFY2(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0, SDL_GetError());
    }
    void cleanupTestCase() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
    void init() {
        QVERIFY(FGameFolder.Enter());
        QVERIFY(CopyShippedSheet());
    }
    void cleanup() {
        FGameFolder.Leave();
        TakeRecordedMessages();
    }

    // Holding the D-pad's right for 200 ticks walks as a key script that
    // holds Right 200 ticks, and the recording made of it replays whole.
    void dpadWalksAsTheKeyScriptDoes() {
        TVirtualPad pad("Test Pad");
        QVERIFY(pad.Attached());
        auto w = Open();
        QVERIFY(w && w->Gamepads());
        Pump(*w);
        QCOMPARE(w->Gamepads()->OpenCount(), 1);
        QCOMPARE(Notice(*w), QStringLiteral("Gamepad: Test Pad"));
        FreshGame(*w);
        pad.Button(TPadButton::DpadRight, true);
        Pump(*w);
        for (int i = 0; i < 200; ++i)
            w->RunTicks(1);
        pad.Button(TPadButton::DpadRight, false);
        Pump(*w);
        QVERIFY(!Flag(*w, TControl::Right));
        const TPlayer* hero = w->Session().Player();
        QVERIFY(hero);
        const QString where = QStringLiteral("200 %1 %2").arg(hero->FposX).arg(hero->FposY);
        w->close(); // ends the recording
        w.reset();

        QFile script(QStringLiteral("right.txt"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("R\n").repeated(200));
        script.close();
        QProcess play;
        play.start(QStringLiteral(TRELS_PLAY_TOOL),
                   {QStringLiteral("Case Nightmare Green"), script.fileName()});
        QVERIFY(play.waitForFinished(60000));
        QCOMPARE(play.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(play.readAllStandardOutput()).split(u'\n');
        QVERIFY(lines.size() > 200);
        QVERIFY2(lines[199].startsWith(where + u' '), qPrintable(lines[199] + " / " + where));

        const QStringList files = QDir(RecordingsFolder).entryList(QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty()); // the walk's game is the last
        QProcess replay;
        replay.start(QStringLiteral(TRELS_PLAY_TOOL),
                     {QStringLiteral("--ticks"), RecordingsFolder + u'/' + files.last()});
        QVERIFY(replay.waitForFinished(60000));
        QCOMPARE(replay.exitCode(), 0);
        QVERIFY(QString::fromUtf8(replay.readAllStandardOutput()).contains(u'\n' + where + u' '));
    }

    // The left stick holds a walk past its dead zone and lets go only well
    // inside it; a diagonal holds two walks, as two keys would.
    void stickHasADeadZoneThatDoesNotChatter() {
        TVirtualPad pad("Test Pad");
        auto w = Open();
        QVERIFY(w && w->Gamepads());
        const struct {
            int x, y;
            bool bLeft, bRight, bUp, bDown;
        } steps[] = {
            {0, 0, false, false, false, false},
            {TStickAxis::PressAt - 1, 0, false, false, false, false},
            {TStickAxis::PressAt, 0, false, true, false, false},
            // Resting near the edge of the dead zone keeps it held.
            {TStickAxis::ReleaseAt + 500, 0, false, true, false, false},
            {TStickAxis::PressAt - 1, 0, false, true, false, false},
            {TStickAxis::ReleaseAt - 1, 0, false, false, false, false},
            {TStickAxis::ReleaseAt + 500, 0, false, false, false, false},
            {-32768, 0, true, false, false, false},
            {32767, -32768, false, true, true, false},
            {0, 32767, false, false, false, true},
            {0, 0, false, false, false, false},
        };
        for (const auto& s : steps) {
            pad.LeftStick(s.x, s.y);
            Pump(*w);
            const QByteArray at = QByteArray::number(s.x) + ',' + QByteArray::number(s.y);
            QVERIFY2(Flag(*w, TControl::Left) == s.bLeft, at);
            QVERIFY2(Flag(*w, TControl::Right) == s.bRight, at);
            QVERIFY2(Flag(*w, TControl::Up) == s.bUp, at);
            QVERIFY2(Flag(*w, TControl::Down) == s.bDown, at);
        }
    }

    // Each default button in play.
    void defaultButtonsInPlay() {
        TVirtualPad pad("Test Pad");
        auto w = Open();
        QVERIFY(w && w->Gamepads());
        Pump(*w);
        pad.Button(TPadButton::A, true);
        Pump(*w);
        QVERIFY(Flag(*w, TControl::Align));
        pad.Button(TPadButton::A, false);
        pad.Button(TPadButton::B, true);
        Pump(*w);
        QVERIFY(!Flag(*w, TControl::Align));
        QVERIFY(Flag(*w, TControl::Drop));
        pad.Button(TPadButton::B, false);
        Pump(*w);
        QVERIFY(!Flag(*w, TControl::Drop));

        TOverview* map = Parts(*w).Overview();
        for (const TPadButton opens : {TPadButton::Y, TPadButton::Back}) {
            Press(*w, pad, opens);
            QVERIFY(map->IsOpen());
            Press(*w, pad, TPadButton::B);
            QVERIFY(!map->IsOpen());
        }
        auto* help = w->findChild<THelpOverlay*>(QStringLiteral("HelpOverlay"));
        Press(*w, pad, TPadButton::Start);
        QVERIFY(help->IsOpen());
        Press(*w, pad, TPadButton::X); // any button goes back to the game
        QVERIFY(!help->IsOpen());

        QSpinBox* zoom = Parts(*w).seViewZoom();
        const int zoomAt = zoom->value();
        Press(*w, pad, TPadButton::RightShoulder);
        QCOMPARE(zoom->value(), zoomAt + 1);
        Press(*w, pad, TPadButton::LeftShoulder);
        QCOMPARE(zoom->value(), zoomAt);
    }

    // In the map the D-pad pans, the shoulders zoom, and Y closes it; the
    // D-pad held there walks nobody.
    void defaultButtonsInTheMap() {
        TVirtualPad pad("Test Pad");
        auto w = Open();
        QVERIFY(w && w->Gamepads());
        Pump(*w);
        TOverview* map = Parts(*w).Overview();
        Press(*w, pad, TPadButton::Y);
        QVERIFY(map->IsOpen());
        TOverviewCanvas* canvas = map->Canvas();
        Press(*w, pad, TPadButton::RightShoulder);
        Press(*w, pad, TPadButton::RightShoulder);
        const int zoomed = canvas->Zoom();
        QVERIFY(zoomed > 0);
        const QImage before = canvas->Picture().copy();
        pad.Button(TPadButton::DpadRight, true);
        Pump(*w);
        QVERIFY(!Flag(*w, TControl::Right));
        QVERIFY(canvas->Picture() != before);
        pad.Button(TPadButton::DpadRight, false);
        Pump(*w);
        Press(*w, pad, TPadButton::LeftShoulder);
        QVERIFY(canvas->Zoom() != zoomed);
        Press(*w, pad, TPadButton::Y);
        QVERIFY(!map->IsOpen());
    }

    // In playback A plays and pauses, the D-pad steps a tick either way and
    // the shoulders change the speed.
    void defaultButtonsInPlayback() {
        TVirtualPad pad("Test Pad");
        {
            auto w = Open();
            QVERIFY(w);
            Main->Controls().ControlFlags[TControl::Right] = true;
            for (int i = 0; i < 50; ++i)
                w->RunTicks(1);
            Main->Controls().ControlFlags = {};
            w->close();
        }
        const QStringList files = QDir(RecordingsFolder).entryList(QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        auto w = Open();
        QVERIFY(w && w->Gamepads());
        Pump(*w);
        TPlayback* playback = w->Playback();
        QVERIFY(playback->Open(RecordingsFolder + u'/' + files.last(), TPlayback::TOpenAs::Paused));
        QVERIFY(playback->Paused());
        const std::uint64_t at = playback->CurrentTick();
        Press(*w, pad, TPadButton::DpadRight);
        QCOMPARE(playback->CurrentTick(), at + 1);
        QVERIFY(!Flag(*w, TControl::Right));
        Press(*w, pad, TPadButton::DpadLeft);
        QCOMPARE(playback->CurrentTick(), at);
        const int speed = playback->Speed();
        Press(*w, pad, TPadButton::RightShoulder);
        QCOMPARE(playback->Speed(), speed + 1);
        Press(*w, pad, TPadButton::LeftShoulder);
        QCOMPARE(playback->Speed(), speed);
        Press(*w, pad, TPadButton::A);
        QVERIFY(!playback->Paused());
        Press(*w, pad, TPadButton::A);
        QVERIFY(playback->Paused());
    }

    // A button typed into a line works from the next time the maze page is
    // entered; the button it replaced does nothing any more, and a name the
    // pad does not have binds nothing. "Set pad defaults" brings the pad's
    // own back.
    void reboundButtonWorks() {
        TVirtualPad pad("Test Pad");
        auto w = Open();
        QVERIFY(w && w->Gamepads());
        Pump(*w);
        auto* drop = w->findChild<QLineEdit*>(QStringLiteral("ePadDrop"));
        QVERIFY(drop);
        drop->setText(QStringLiteral("zz,X"));
        Parts(*w).pcMain()->setCurrentIndex(1);
        Parts(*w).pcMain()->setCurrentIndex(0);
        pad.Button(TPadButton::X, true);
        Pump(*w);
        QVERIFY(Flag(*w, TControl::Drop));
        pad.Button(TPadButton::X, false);
        pad.Button(TPadButton::B, true);
        Pump(*w);
        QVERIFY(!Flag(*w, TControl::Drop));
        pad.Button(TPadButton::B, false);
        Pump(*w);

        w->findChild<QPushButton*>(QStringLiteral("btnSetPadDefaults"))->click();
        QCOMPARE(drop->text(), QStringLiteral("b"));
        w->close();
        w.reset();
        IniRegistryStore store;
        QCOMPARE(ReadSettingString(store, "ePadDrop", ""), std::string("b"));
        QCOMPARE(ReadSettingString(store, "ePadMap", ""), std::string("y,back"));
    }

    // A pad unplugged, or a window gone inactive, while the D-pad is held
    // lets go at once: the hero does not walk on by itself.
    void unplugAndInactiveWindowRelease() {
        auto w = Open();
        QVERIFY(w && w->Gamepads());
        {
            TVirtualPad pad("Test Pad");
            Pump(*w);
            pad.Button(TPadButton::DpadRight, true);
            Pump(*w);
            QVERIFY(Flag(*w, TControl::Right));
            pad.Unplug();
            Pump(*w);
            QVERIFY(!Flag(*w, TControl::Right));
            QCOMPARE(w->Gamepads()->OpenCount(), 0);
            const int x = w->Session().Player()->FposX;
            w->RunTicks(20);
            QCOMPARE(w->Session().Player()->FposX, x);
        }
        TVirtualPad pad("Test Pad");
        Pump(*w);
        pad.Button(TPadButton::DpadRight, true);
        Pump(*w);
        QVERIFY(Flag(*w, TControl::Right));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        Pump(*w);
        QVERIFY(!Flag(*w, TControl::Right));
        // Pressed while another window has the player: nothing.
        pad.Button(TPadButton::A, true);
        Pump(*w);
        QVERIFY(!Flag(*w, TControl::Align));
    }

    // While the game's clock runs, its tick pumps an open pad and the pads'
    // own timer stands still, so that a resting pad costs no wake-ups of its
    // own; a button that stands the game still (the map) runs no tick after
    // it, and the timer pumps the pads until the clock goes on again.
    void theGamesTickPumpsAnOpenPad() {
        TVirtualPad pad("Tick Pad");
        auto w = OpenTestWindow(TTestTick::Running, QSize(640, 480));
        QVERIFY(w && QTest::qWaitForWindowActive(w.get()));
        auto* timer = w->Gamepads()->findChild<QTimer*>(QStringLiteral("GamepadTimer"));
        QVERIFY(timer);
        QTRY_COMPARE(w->Gamepads()->OpenCount(), 1);
        QVERIFY(!timer->isActive());
        pad.Button(TPadButton::DpadRight, true);
        QTRY_VERIFY(Flag(*w, TControl::Right));
        pad.Button(TPadButton::DpadRight, false);
        QTRY_VERIFY(!Flag(*w, TControl::Right));

        TOverview* map = Parts(*w).Overview();
        QTRY_VERIFY(w->Session().TickCount() > 0);
        std::uint64_t ticks = 0;
        {
            // The tick that opens the map is the last.
            QMetaObject::Connection opened =
                connect(map, &TOverview::OpenChanged, [&] { ticks = w->Session().TickCount(); });
            pad.Button(TPadButton::Y, true);
            QTRY_VERIFY(map->IsOpen());
            disconnect(opened);
        }
        pad.Button(TPadButton::Y, false);
        QCOMPARE(w->Session().TickCount(), ticks);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), TGamepads::kOpenPumpMs);
        Press(*w, pad, TPadButton::B);
        QVERIFY(!map->IsOpen());
        QVERIFY(!timer->isActive());
        QTRY_VERIFY(w->Session().TickCount() > ticks);
    }

    // Two pads both play; one button held on both is let go when the last
    // lets go of it.
    void twoPadsBothWork() {
        auto w = Open();
        QVERIFY(w && w->Gamepads());
        TVirtualPad one("Pad One");
        Pump(*w);
        QCOMPARE(Notice(*w), QStringLiteral("Gamepad: Pad One"));
        TVirtualPad two("Pad Two");
        Pump(*w);
        QCOMPARE(Notice(*w), QStringLiteral("Gamepad: Pad Two"));
        QCOMPARE(w->Gamepads()->OpenCount(), 2);
        QCOMPARE(w->Gamepads()->PumpInterval(), TGamepads::kOpenPumpMs);
        one.Button(TPadButton::DpadRight, true);
        two.Button(TPadButton::DpadRight, true);
        Pump(*w);
        QVERIFY(Flag(*w, TControl::Right));
        one.Button(TPadButton::DpadRight, false);
        Pump(*w);
        QVERIFY(Flag(*w, TControl::Right));
        two.Button(TPadButton::DpadRight, false);
        two.Button(TPadButton::DpadDown, true);
        Pump(*w);
        QVERIFY(!Flag(*w, TControl::Right));
        QVERIFY(Flag(*w, TControl::Down));
        two.Unplug();
        one.Unplug();
        Pump(*w);
        QVERIFY(!Flag(*w, TControl::Down));
        QCOMPARE(w->Gamepads()->PumpInterval(), TGamepads::kIdlePumpMs);
    }

    // The input devices are judged as SDL judges a joystick: by udev's word
    // where udev runs and has judged the device, else by its capabilities;
    // one that cannot be read may be a pad.
    void inputDevicesAreJudgedAsSdlJudgesThem() {
        using D = TInputDevices;
        using J = TPadDevices;
        const struct {
            const char* what;
            D::TDevice device;
            bool bUdev;
            const char* udev; // what udev wrote of it, if anything
            J judged;
            J late; // still unjudged by udev a while later
        } cases[] = {
            {"gamepad", D::Gamepad, false, nullptr, J::Possible, J::Possible},
            {"flight stick", D::FlightStick, false, nullptr, J::Possible, J::Possible},
            {"keyboard", D::Keyboard, false, nullptr, J::None, J::None},
            {"mouse", D::Mouse, false, nullptr, J::None, J::None},
            {"touchpad", D::Touchpad, false, nullptr, J::None, J::None},
            {"accelerometer", D::Accelerometer, false, nullptr, J::None, J::None},
            {"a pad's motion sensors", D::MotionSensors, false, nullptr, J::None, J::None},
            {"capabilities that are no bitmap", D::NotABitmap, false, nullptr, J::Possible,
             J::Possible},
            {"udev's joystick", D::Keyboard, true, "E:ID_INPUT=1\nE:ID_INPUT_JOYSTICK=1\n",
             J::Possible, J::Possible},
            {"udev's tablet", D::Gamepad, true, "E:ID_INPUT=1\nE:ID_INPUT_TABLET=1\n", J::None,
             J::None},
            {"a gamepad udev has not judged yet", D::Gamepad, true, nullptr, J::Pending,
             J::Possible},
            {"a keyboard udev has not judged yet", D::Keyboard, true, nullptr, J::Pending, J::None},
        };
        for (const auto& c : cases) {
            TInputDevices devices(c.bUdev);
            devices.Add(QStringLiteral("event3"), c.device, 67);
            if (c.udev) devices.Udev(QStringLiteral("event3"), 67, c.udev);
            QVERIFY2(JudgeInputDevices(devices.Places()) == c.judged, c.what);
            QVERIFY2(JudgeInputDevices(devices.Places(), true) == c.late, c.what);
        }
        // Only the event nodes count; a node without a sysfs entry may be a
        // pad.
        TInputDevices devices(false);
        devices.Add(QStringLiteral("event0"), D::Keyboard, 64);
        devices.AddNode(QStringLiteral("js0"));
        devices.AddNode(QStringLiteral("mice"));
        QVERIFY(JudgeInputDevices(devices.Places()) == J::None);
        devices.AddNode(QStringLiteral("event9"));
        QVERIFY(JudgeInputDevices(devices.Places()) == J::Possible);
    }

    // With no pad there is no SDL and no timer; a pad plugged in starts SDL
    // and pads are looked for while one may be there; when none is left,
    // the timer stops until the next.
    void padPluggedInLaterStartsSdl() {
        TInputDevices devices(false);
        devices.Add(QStringLiteral("event0"), TInputDevices::Keyboard, 64);
        TGamepads pads(nullptr, {devices.Places()});
        QStringList plugged;
        pads.OnPlugged = [&plugged](const QString& name) { plugged << name; };
        pads.Watch();
        QTest::qWait(100);
        QVERIFY(!pads.Started());
        QVERIFY(!pads.findChild<QTimer*>());

        devices.Add(QStringLiteral("event7"), TInputDevices::Gamepad, 71);
        QTRY_VERIFY(pads.Started());
        auto* timer = pads.findChild<QTimer*>(QStringLiteral("GamepadTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), TGamepads::kIdlePumpMs);
        TVirtualPad pad("Test Pad");
        pads.Pump();
        QCOMPARE(plugged, QStringList{QStringLiteral("Test Pad")});
        QCOMPARE(timer->interval(), TGamepads::kOpenPumpMs);
        // Gone from the devices but still open: looked at until SDL says so.
        devices.Remove(QStringLiteral("event7"));
        QTest::qWait(100);
        QVERIFY(timer->isActive());
        pad.Unplug();
        pads.Pump();
        QCOMPARE(pads.OpenCount(), 0);
        QVERIFY(!timer->isActive());

        devices.Add(QStringLiteral("event8"), TInputDevices::Gamepad, 72);
        QTRY_VERIFY(timer->isActive());
    }

    // Where udev runs, a device plugged in a moment ago waits for udev's
    // word, which comes with udev's change of its node; without it, its
    // capabilities judge it a little later.
    void padPluggedInWaitsForUdev() {
        TInputDevices devices(true);
        TGamepads judged(nullptr, {devices.Places()});
        judged.Watch();
        devices.Add(QStringLiteral("event2"), TInputDevices::Keyboard, 66);
        QTest::qWait(200);
        QVERIFY(!judged.Started());
        devices.Udev(QStringLiteral("event2"), 66, "E:ID_INPUT=1\nE:ID_INPUT_JOYSTICK=1\n");
        QTRY_VERIFY_WITH_TIMEOUT(judged.Started(), TGamepads::kLateLookMs - 500);

        TInputDevices unjudged(true);
        TGamepads late(nullptr, {unjudged.Places()});
        late.Watch();
        unjudged.Add(QStringLiteral("event4"), TInputDevices::Gamepad, 68);
        QTest::qWait(200);
        QVERIFY(!late.Started());
        QTRY_VERIFY_WITH_TIMEOUT(late.Started(), TGamepads::kLateLookMs * 2);
    }

    // While the input folder is not there, where it would appear is
    // watched: a pad plugged in once it comes is seen.
    void inputFolderGoneAndBack() {
        TInputDevices devices(false);
        devices.Add(QStringLiteral("event0"), TInputDevices::Keyboard, 64);
        TGamepads pads(nullptr, {devices.Places()});
        pads.Watch();
        devices.RemoveFolder();
        QTest::qWait(100);
        devices.MakeFolder();
        QTest::qWait(100);
        QVERIFY(!pads.Started());
        devices.Add(QStringLiteral("event7"), TInputDevices::Gamepad, 71);
        QTRY_VERIFY(pads.Started());

        TInputDevices later(false);
        later.RemoveFolder();
        TGamepads waiting(nullptr, {later.Places()});
        waiting.Watch();
        QTest::qWait(100);
        QVERIFY(!waiting.Started());
        later.MakeFolder();
        later.Add(QStringLiteral("event3"), TInputDevices::Gamepad, 73);
        QTRY_VERIFY(waiting.Started());
    }

    // Where SDL cannot be loaded there are no pads, and no timer either.
    void withoutSdlThereAreNoPads() {
        TInputDevices devices(false);
        devices.Add(QStringLiteral("event7"), TInputDevices::Gamepad, 71);
        TGamepads pads(nullptr, {devices.Places(), "libtrels-no-such-sdl.so.0"});
        pads.Watch();
        QVERIFY(!pads.Started());
        QVERIFY(!pads.Start());
        pads.Pump();
        pads.ReleaseAll();
        QCOMPARE(pads.OpenCount(), 0);
        QVERIFY(!pads.findChild<QTimer*>());
    }
};

} // namespace trels

QTEST_MAIN(trels::GamepadTest)
#include "gamepad_test.moc"
