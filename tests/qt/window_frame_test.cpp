// The window's frame where the desktop leaves frames to the programs: which
// frame each start asks Qt for, whether a button layout gives the GNOME-style
// frame a close button, and the layout as a real settings portal on a
// private session bus hands it out (or does not).
#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <optional>

#include "shell/window_frame.h"

using namespace trels;

// Checks the frame choice at two depths. Two data tables feed hand-built environments and layout
// strings to ChooseWindowFrame and ButtonLayoutShowsClose, with a lambda in place of the portal,
// so those rows need no desktop or bus. The last test calls PortalButtonLayout over a bus daemon
// and a portal process that it starts itself. An empty optional stands throughout for a portal
// that gave no layout, which differs from an empty layout string. The two metatype declarations
// let QtTest carry these types in table columns.
Q_DECLARE_METATYPE(TFrameEnvironment)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// GNOME on Wayland with Qt 6.8 and no frame of the player's own.
TFrameEnvironment GnomeOnWayland() {
    // Fields not set here keep the defaults of TFrameEnvironment. The rows change only a few
    // fields from this base, so a new default there can shift what many rows test.
    TFrameEnvironment env;
    env.platformName = QStringLiteral("wayland");
    env.qtVersion = QVersionNumber(6, 8, 2);
    env.currentDesktop = "GNOME";
    return env;
}

} // namespace

// QtTest runs the private slots in the order declared, and calls a slot ending in _data first to
// fill the table for the test of the same name.
class TWindowFrameTest : public QObject {
    Q_OBJECT

  private slots:
    void choosesTheFrameByTheEnvironment_data();
    void choosesTheFrameByTheEnvironment();
    void readsWhetherALayoutShowsClose_data();
    void readsWhetherALayoutShowsClose();
    void readsTheLayoutFromARealPortal();
};

void TWindowFrameTest::choosesTheFrameByTheEnvironment_data() {
    // Column names and types must match the QFETCH lines of the test exactly; a mismatch shows up
    // only when the test runs.
    QTest::addColumn<TFrameEnvironment>("env");
    QTest::addColumn<std::optional<QString>>("layout"); // what the portal answers
    QTest::addColumn<bool>("bAsksPortal");
    QTest::addColumn<QByteArray>("frame");
    const std::optional<QString> full = QStringLiteral("appmenu:minimize,maximize,close");
    const std::optional<QString> none;

    QTest::newRow("GNOME, layout with close") << GnomeOnWayland() << full << true << QByteArray();
    QTest::newRow("GNOME, close on the left")
        << GnomeOnWayland() << std::optional<QString>(QStringLiteral("close:")) << true
        << QByteArray();
    QTest::newRow("GNOME, no portal") << GnomeOnWayland() << none << true << QByteArray("bradient");
    QTest::newRow("GNOME, layout without close")
        << GnomeOnWayland() << std::optional<QString>(QStringLiteral("appmenu:minimize,maximize"))
        << true << QByteArray("bradient");
    QTest::newRow("GNOME, empty layout")
        << GnomeOnWayland() << std::optional<QString>(QString()) << true << QByteArray("bradient");
    // From here env carries over from row to row, so the order of the assignments matters.
    TFrameEnvironment env = GnomeOnWayland();
    env.currentDesktop = "ubuntu:GNOME";
    QTest::newRow("GNOME in a list") << env << none << true << QByteArray("bradient");
    env.currentDesktop = "gnome";
    QTest::newRow("GNOME in lower case") << env << none << true << QByteArray("bradient");
    // The desktop name is emptied so that the session name alone can mark GNOME; the next row
    // empties that too and leaves only the session ID.
    env.currentDesktop = "";
    env.desktopSession = "gnome";
    QTest::newRow("GNOME by its session") << env << none << true << QByteArray("bradient");
    env.desktopSession = "";
    env.gnomeSessionId = "this-is-deprecated";
    QTest::newRow("GNOME by its old session ID") << env << none << true << QByteArray("bradient");

    // Where Qt never picks the GNOME-style frame, or the player picked one,
    // nothing is asked and Qt's choice stands.
    env = GnomeOnWayland();
    env.requested = "adwaita";
    QTest::newRow("the player's own frame") << env << none << false << QByteArray();
    // An empty result means that no frame is asked for, so even a request for bradient gives an
    // empty one here: the player's setting already stands.
    env.requested = "bradient";
    QTest::newRow("the player's plain frame") << env << full << false << QByteArray();
    env = GnomeOnWayland();
    env.qtVersion = QVersionNumber(6, 4, 2);
    QTest::newRow("Qt 6.4") << env << none << false << QByteArray();
    // With the 6.8.2 of the base environment, this row pins the boundary: 6.7.3 asks nothing,
    // 6.8.2 asks the portal.
    env.qtVersion = QVersionNumber(6, 7, 3);
    QTest::newRow("Qt 6.7") << env << none << false << QByteArray();
    env.qtVersion = QVersionNumber(6, 9);
    QTest::newRow("Qt 6.9") << env << none << true << QByteArray("bradient");
    env = GnomeOnWayland();
    env.platformName = QStringLiteral("wayland-egl");
    QTest::newRow("Wayland through EGL") << env << none << true << QByteArray("bradient");
    env.platformName = QStringLiteral("xcb");
    QTest::newRow("GNOME on X11") << env << none << false << QByteArray();
    env = GnomeOnWayland();
    env.currentDesktop = "KDE";
    QTest::newRow("KDE Plasma") << env << none << false << QByteArray();
    env.currentDesktop = "sway";
    QTest::newRow("sway") << env << none << false << QByteArray();
    env.currentDesktop = "GNOME-Flashback"; // a name of its own, not GNOME's
    QTest::newRow("a desktop named after GNOME") << env << none << false << QByteArray();
    env.currentDesktop = "";
    // Both session marks are set and the desktop name is empty, so the row depends on which mark
    // is looked at first.
    env.kdeFullSession = "true";
    env.gnomeSessionId = "this-is-deprecated";
    QTest::newRow("KDE's session before GNOME's") << env << none << false << QByteArray();
    env = GnomeOnWayland();
    env.currentDesktop = "";
    QTest::newRow("no desktop named") << env << none << false << QByteArray();
}

void TWindowFrameTest::choosesTheFrameByTheEnvironment() {
    QFETCH(TFrameEnvironment, env);
    QFETCH(std::optional<QString>, layout);
    QFETCH(bool, bAsksPortal);
    QFETCH(QByteArray, frame);
    int asked = 0;
    QCOMPARE(ChooseWindowFrame(env,
                               [&] {
                                   // Counts the calls, so that a right frame reached by a needless
                                   // question still fails the test.
                                   ++asked;
                                   return layout;
                               }),
             frame);
    // The portal costs a round trip at start: only where it decides.
    QCOMPARE(asked, bAsksPortal ? 1 : 0);
}

void TWindowFrameTest::readsWhetherALayoutShowsClose_data() {
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("bClose");
    // QtTest stores a plain string literal as a QString, which is why these rows fit the QString
    // column without a conversion.
    QTest::newRow("GNOME's default") << "appmenu:close" << true;
    QTest::newRow("all on the right") << "appmenu:minimize,maximize,close" << true;
    QTest::newRow("all on the left") << "close,minimize,maximize:" << true;
    QTest::newRow("close left, others right") << "close:minimize,maximize" << true;
    QTest::newRow("spacers") << "appmenu:spacer,close" << true;
    QTest::newRow("no close") << "appmenu:minimize,maximize" << false;
    QTest::newRow("nothing on either side") << ":" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("no colon") << "close" << false;
    QTest::newRow("two colons") << "close:minimize:maximize" << false;
    // The side that names the close button is the side that is drawn: a
    // close button hidden in another name there leaves none.
    QTest::newRow("close inside a name on the left") << "appmenu-close:close" << false;
}

void TWindowFrameTest::readsWhetherALayoutShowsClose() {
    QFETCH(QString, layout);
    QFETCH(bool, bClose);
    QCOMPARE(ButtonLayoutShowsClose(layout), bClose);
}

void TWindowFrameTest::readsTheLayoutFromARealPortal() {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) QSKIP("dbus-daemon is not installed");
    // Declared before the bus, so it is destroyed after it: the folder holding the socket outlives
    // the daemon.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString address = QStringLiteral("unix:path=%1/bus").arg(dir.path());
    QProcess bus;
    // Without a fork the daemon stays the direct child of this QProcess, so kill reaches it. The
    // printed address is the sign that it is up.
    bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--nopidfile"), QStringLiteral("--address=") + address,
                       QStringLiteral("--print-address")});
    QVERIFY(bus.waitForReadyRead(10000));
    const auto stop = qScopeGuard([&bus] {
        bus.kill();
        bus.waitForFinished();
    });
    QDBusConnection connection =
        QDBusConnection::connectToBus(address, QStringLiteral("window-frame-test"));
    // Guards run in reverse order, so the connection's name is dropped before the daemon is
    // killed.
    const auto disconnect = qScopeGuard(
        [] { QDBusConnection::disconnectFromBus(QStringLiteral("window-frame-test")); });
    QVERIFY(connection.isConnected());

    // No portal on the bus.
    QCOMPARE(PortalButtonLayout(connection, 5000), std::nullopt);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    // The changed environment sends the portal to the private bus instead of the desktop's own.
    // Waiting for its "ready" keeps the first call from racing its start.
    const auto startPortal = [&env](QProcess& portal, const QStringList& args) {
        portal.setProcessEnvironment(env);
        portal.start(QStringLiteral(TRELS_SETTINGS_PORTAL), args);
        return portal.waitForReadyRead(10000) && portal.readAll().startsWith("ready");
    };
    {
        QProcess portal;
        QVERIFY(startPortal(portal, {QStringLiteral("appmenu:minimize,close")}));
        QCOMPARE(PortalButtonLayout(connection, 5000),
                 std::optional<QString>(QStringLiteral("appmenu:minimize,close")));
        // One that stops answering: the start goes on when its time is up.
        ::kill(pid_t(portal.processId()), SIGSTOP);
        // A stopped process keeps its place on the bus, so no error comes back and only the 300 ms
        // limit can end the call. The 4000 ms bound leaves room for a slow machine.
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(PortalButtonLayout(connection, 300), std::nullopt);
        QVERIFY2(timer.elapsed() < 4000, "the call outlived its time by far");
        ::kill(pid_t(portal.processId()), SIGCONT);
        portal.kill();
        // Waits until the process is gone, so that it cannot answer for the portal the next block
        // starts on the same bus.
        portal.waitForFinished();
    }
    {
        QProcess portal; // a portal with no button layout
        QVERIFY(startPortal(portal, {}));
        QCOMPARE(PortalButtonLayout(connection, 5000), std::nullopt);
        portal.kill();
        portal.waitForFinished();
    }
}

// Supplies main with an application object. The moc include must follow because the Q_OBJECT class
// is declared in a source file.
QTEST_MAIN(TWindowFrameTest)
#include "window_frame_test.moc"
