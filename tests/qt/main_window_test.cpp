// The game window with real widgets on the offscreen platform: start-up, keys,
// the view, the character set, the seeds list and the debug page. Every test
// runs in a fresh temporary game folder.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <memory>

#include "game/level.h"
#include "random/mt19937.h"
#include "shell/key_observer.h"
#include "shell/main_window.h"
#include "shell/memo.h"
#include "shell/message_box.h"
#include "storage/ini_store.h"
#include "test_files.h"
#include "test_window.h"
#include "world/char_map.h"

using namespace trels;

namespace {

const QString DefaultSeed = QStringLiteral("Case Nightmare Green");
const QString MissingText =
    QStringLiteral("I cannot load the character set file! I foresee dark times ahead...");

// A colour that tells glyph c apart from every other glyph of the sheet.
QRgb GlyphColour(int c, int shift) {
    return qRgb((c + shift) & 0xFF, 255 - ((c + shift) & 0xFF), (c * 7 + 40 + shift) & 0xFF);
}

// A 273 x 273 sheet whose glyph c is filled with GlyphColour(c, shift).
void WriteSheet(const QString& path, int shift = 0) {
    QImage sheet(16 * 17 + 1, 16 * 17 + 1, QImage::Format_RGB32);
    sheet.fill(Qt::red);
    for (int c = 0; c < 256; ++c)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                sheet.setPixel(17 * (c % 16) + 1 + x, 17 * (c / 16) + 1 + y, GlyphColour(c, shift));
    QVERIFY(sheet.save(path, "PNG"));
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList ReportLines(const TMain& w) {
    return Parts(w).mReport()->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    TTestGameFolder FGameFolder;

    // The window of a test, built in the test's folder and shown.
    static std::unique_ptr<TMain> Open() { return OpenTestWindow(TTestTick::Running); }

    // Ticks by hand, so that a test decides how many there are.
    static void Tick(TMain& w, int count) {
        for (int i = 0; i < count; ++i)
            w.RunTicks(1);
    }

    // Every view position shows the glyph of the map position under it (or of
    // floor beyond the map's edge).
    static bool BufferShowsMap(const TMain& w, int shift = 0) {
        const QImage& buffer = Parts(w).MazeView()->MazeBitmap();
        if (buffer.width() != 16 * w.Session().View.FViewWidth ||
            buffer.height() != 16 * w.Session().View.FViewHeight)
            return false;
        for (int vx = 0; vx < w.Session().View.FViewWidth; ++vx)
            for (int vy = 0; vy < w.Session().View.FViewHeight; ++vy) {
                const int x = w.Session().View.FViewXStart + vx;
                const int y = w.Session().View.FViewYStart + vy;
                const bool bInMap = x >= 0 && x < MapSize && y >= 0 && y < MapSize;
                const int c = bInMap ? static_cast<int>(Main->Session().Level().CharMap[x][y]) : 0;
                if (buffer.pixel(16 * vx + 5, 16 * vy + 9) != GlyphColour(c, shift)) return false;
            }
        return true;
    }

    static void SendKey(QWidget* to, QEvent::Type type, int key, quint32 scanCode,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                        bool bAutoRepeat = false) {
        QKeyEvent event(type, key, modifiers, scanCode, 0, 0, QString(), bAutoRepeat);
        QApplication::sendEvent(to, &event);
    }

  private slots:
    void initTestCase() { RecordMessagesInstead(true); }

    void init() {
        QVERIFY(FGameFolder.Enter()); // its settings in a folder of its own
        WriteSheet(QStringLiteral("trelscs.png"));
        if (Main) Main->Controls().ControlFlags = {};
        TakeRecordedMessages();
    }

    void cleanup() { FGameFolder.Leave(); }

    void startUpAppendsStoredSeedAndStartsOnTheMazePage() {
        WriteBytes(QStringLiteral("trelseeds.txt"), "Alpha\r\nBeta\r\n");
        auto w = Open();
        QVERIFY(w);
        QCOMPARE(Parts(*w).mGameSeeds()->toPlainText(),
                 QStringLiteral("Alpha\nBeta\n") + DefaultSeed + QStringLiteral("\n"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Trels - [") + DefaultSeed + QStringLiteral("]"));
        QCOMPARE(Parts(*w).pcMain()->currentIndex(), 0);
        QVERIFY(w->HookInstalled());
        QVERIFY(Parts(*w).Timer1()->isActive());
        QVERIFY(Main->Session().Player());
        QCOMPARE(Main->Session().Player()->FposX, PlayerStartX);
        QCOMPARE(Parts(*w).pbMagic()->value(), Main->Session().Player()->Magic());
        QCOMPARE(Parts(*w).pbWounds()->value(), 0);
        QVERIFY(TakeRecordedMessages().isEmpty());
        QVERIFY(BufferShowsMap(*w));

        // Closing writes the list back with CR LF line ends.
        w->close(); // saves
        w.reset();
        QCOMPARE(ReadBytes(QStringLiteral("trelseeds.txt")),
                 QByteArray("Alpha\r\nBeta\r\nCase Nightmare Green\r\n"));
    }

    // At the window's first size the Config page cuts nothing off: every
    // control of a group lies whole inside its group (the page may scroll).
    void theConfigPageCutsNoControlOff() {
        auto w = Open();
        QVERIFY(w);
        auto* page = w->findChild<QWidget*>(QStringLiteral("tsConfig"));
        QVERIFY(page);
        Parts(*w).pcMain()->setCurrentIndex(1);
        QTRY_VERIFY(page->isVisible());
        for (QGroupBox* group : page->findChildren<QGroupBox*>()) {
            for (QWidget* control : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!control->isVisible() || control->inherits("QGroupBox")) continue;
                QVERIFY2(group->contentsRect().contains(control->geometry()),
                         qPrintable(group->title() + u'/' + control->objectName() + ": " +
                                    QString::number(control->geometry().right()) + " past " +
                                    QString::number(group->contentsRect().right())));
            }
        }
    }

    // Every value the settings keep has its control in the window, under the
    // stored name and of the kind that holds it.
    void everyStoredSettingHasItsControl() {
        auto w = Open();
        QVERIFY(w);
        for (const auto& setting : kSettingsTable) {
            const QString name = QLatin1String(setting.name);
            QObject* control = nullptr;
            switch (setting.kind) {
            case SettingKind::Int64: // the window's own placement
                continue;
            case SettingKind::Text:
                control = w->findChild<QLineEdit*>(name);
                break;
            case SettingKind::Bool:
                control = w->findChild<QCheckBox*>(name);
                break;
            case SettingKind::Number:
                control = w->findChild<QSpinBox*>(name);
                break;
            }
            QVERIFY2(control, setting.name);
            QCOMPARE(w->findChildren<QWidget*>(name).size(), 1);
        }
    }

    // The caption shows the seed exactly as typed, marks that Qt gives a
    // meaning included.
    void captionShowsTheSeedAsTyped() {
        auto w = Open();
        QVERIFY(w);
        for (const QString& seed :
             {QStringLiteral("a[*]b"), QStringLiteral("[*]"), QStringLiteral("[*][*] x [*"),
              QStringLiteral("*]"), QString()}) {
            Parts(*w).eGameSeed()->setText(seed);
            Parts(*w).btnStartSetGame()->click();
            QCOMPARE(w->windowHandle()->title(), QStringLiteral("Trels - [") + seed + "]");
        }
    }

    void seedsFileKeepsItsEncoding_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF"
                                                       "Caf\xC3\xA9\n")
                                         << QByteArray("\xEF\xBB\xBF"
                                                       "Caf\xC3\xA9\r\n"
                                                       "Case Nightmare Green\r\n");
        QTest::newRow("Windows-1252, no final break")
            << QByteArray("Caf\xE9\rB") << QByteArray("Caf\xE9\r\nB\r\nCase Nightmare Green");
        QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFEX\0\n\0", 6)
                                   << QByteArray("\xFF\xFEX\0\r\0\n\0", 8) +
                                          QByteArray("C\0a\0s\0e\0 \0N\0i\0g\0h\0t\0m\0a\0r\0e\0 "
                                                     "\0G\0r\0e\0e\0n\0\r\0\n\0",
                                                     44);
    }

    void seedsFileKeepsItsEncoding() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        WriteBytes(QStringLiteral("trelseeds.txt"), before);
        if (auto w = Open()) w->close(); // saves
        QCOMPARE(ReadBytes(QStringLiteral("trelseeds.txt")), after);
    }

    void seedsFileThatCannotBeWrittenStaysWhole() {
        WriteBytes(QStringLiteral("trelseeds.txt"), "old\r\n");
        auto w = Open();
        QVERIFY(w);
        {
            WriteLimit limit(8); // as on a full disk
            QVERIFY(limit.active());
            w->close(); // saves
            w.reset();
        }
        const QStringList messages = TakeRecordedMessages();
        QVERIFY(!messages.isEmpty());
        QVERIFY2(messages[0].contains(QStringLiteral("trelseeds.txt")), qPrintable(messages[0]));
        QCOMPARE(ReadBytes(QStringLiteral("trelseeds.txt")), QByteArray("old\r\n"));
    }

    // The window saves when it closes, shown or not (a stop asked for while
    // the game starts closes it before it is shown), and never while it is
    // destroyed: a failed save then would put up a box on a window going away.
    void savesOnCloseAndNeverWhileDestroyed() {
        auto hidden = std::make_unique<TMain>();
        Parts(*hidden).eGameSeed()->setText(QStringLiteral("Closed"));
        hidden->close();
        hidden.reset();
        IniRegistryStore store;
        QCOMPARE(ReadSettingString(store, "eGameSeed", ""), std::string("Closed"));

        WriteBytes(QStringLiteral("trelseeds.txt"), "old\r\n");
        auto w = Open();
        QVERIFY(w);
        Parts(*w).eGameSeed()->setText(QStringLiteral("Destroyed"));
        {
            WriteLimit limit(8); // a save now would fail and say so
            QVERIFY(limit.active());
            w.reset();
        }
        // No save was tried (a recording's own writes may still report).
        for (const QString& message : TakeRecordedMessages())
            QVERIFY2(!message.contains(QStringLiteral("settings")) &&
                         !message.contains(QStringLiteral("trelseeds")),
                     qPrintable(message));
        IniRegistryStore again;
        QCOMPARE(ReadSettingString(again, "eGameSeed", ""), std::string("Closed"));
        QCOMPARE(ReadBytes(QStringLiteral("trelseeds.txt")), QByteArray("old\r\n"));
    }

    // The saves made at game starts on a full disk: each failure is told
    // once a run, with the cause the system gives (not as a lock that could
    // not be taken), however many games start.
    void savesAtGameStartsTellEachFailureOnce() {
        auto w = Open();
        QVERIFY(w);
        TakeRecordedMessages();
        const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
        WriteLimit limit(8);
        QVERIFY(limit.active());
        QStringList messages;
        w->btnStartSetGameClick();
        QTRY_VERIFY_WITH_TIMEOUT(
            !(messages += TakeRecordedMessages()).filter(QStringLiteral("settings")).isEmpty(),
            5000);
        for (int start = 0; start < 2; ++start) {
            w->btnStartSetGameClick();
            QTest::qWait(1000); // past the start's save, painted or not
        }
        messages += TakeRecordedMessages();
        const QStringList settings = messages.filter(QStringLiteral("settings could not be"));
        QCOMPARE(settings.size(), 1);
        QVERIFY2(settings[0].contains(tooLarge) && !settings[0].contains(QStringLiteral("lock")),
                 qPrintable(settings[0]));
        const QStringList seeds = messages.filter(QStringLiteral("trelseeds.txt"));
        QCOMPARE(seeds.size(), 1);
        QVERIFY2(seeds[0].contains(tooLarge), qPrintable(seeds[0]));
        QCOMPARE(messages.filter(QStringLiteral("recorded")).size(), 1);
    }

    // A seeds file that cannot be written (here its folder is gone) is
    // reported, and the settings are saved all the same.
    void settingsAreSavedWhenTheSeedsFileCannotBe() {
        QVERIFY(QDir().mkdir(QStringLiteral("play")));
        QVERIFY(QDir::setCurrent(QStringLiteral("play")));
        WriteSheet(QStringLiteral("trelscs.png"));
        auto w = Open();
        QVERIFY(w);
        Parts(*w).eGameSeed()->setText(QStringLiteral("New Seed"));
        Parts(*w).cbBlitzMode()->setChecked(true);
        QVERIFY(QFile::remove(QStringLiteral("trelscs.png")));
        QVERIFY(QDir(QStringLiteral("recordings")).removeRecursively());
        QVERIFY(QDir(FGameFolder.Path()).rmdir(QStringLiteral("play")));
        w->close(); // saves
        w.reset();
        const QStringList messages = TakeRecordedMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("trelseeds.txt")), qPrintable(messages[0]));
        IniRegistryStore store;
        QCOMPARE(ReadSettingString(store, "eGameSeed", ""), std::string("New Seed"));
        QVERIFY(ReadSettingBool(store, "cbBlitzMode", false));
    }

    void heldKeysMoveThePlayerAndReleasesStopIt() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).Timer1()->stop();
        Tick(*w, 5);
        const int x0 = Main->Session().Player()->FposX;
        QTest::keyPress(w.get(), Qt::Key_X); // Right in the layout's keys
        QVERIFY(Main->Controls().ControlFlags[TControl::Right]);
        Tick(*w, 30);
        QVERIFY2(Main->Session().Player()->FposX > x0, "the player walked east");
        QTest::keyRelease(w.get(), Qt::Key_X);
        QVERIFY(!Main->Controls().ControlFlags[TControl::Right]);
        const int x1 = Main->Session().Player()->FposX;
        Tick(*w, 30);
        QCOMPARE(Main->Session().Player()->FposX, x1);
        QVERIFY(BufferShowsMap(*w));
    }

    void keyFlagsFollowPhysicalKeys() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).Timer1()->stop();
        Parts(*w).KeyBox(TKeyBox::Right)->setText(QStringLiteral("["));
        w->tsMazeEnter();

        // Shift pressed in between: the release names another key, the same
        // physical key still lets go of the flag.
        SendKey(w.get(), QEvent::KeyPress, Qt::Key_BracketLeft, 34);
        QVERIFY(Main->Controls().ControlFlags[TControl::Right]);
        SendKey(w.get(), QEvent::KeyRelease, Qt::Key_BraceLeft, 34, Qt::ShiftModifier);
        QVERIFY(!Main->Controls().ControlFlags[TControl::Right]);

        // A held key's repeats come as release and press pairs: still held.
        SendKey(w.get(), QEvent::KeyPress, Qt::Key_Z, 52);
        for (int i = 0; i < 20; ++i) {
            SendKey(w.get(), QEvent::KeyRelease, Qt::Key_Z, 52, Qt::NoModifier, true);
            QVERIFY(Main->Controls().ControlFlags[TControl::Left]);
            SendKey(w.get(), QEvent::KeyPress, Qt::Key_Z, 52, Qt::NoModifier, true);
        }
        SendKey(w.get(), QEvent::KeyRelease, Qt::Key_Z, 52);
        QVERIFY(!Main->Controls().ControlFlags[TControl::Left]);

        // The keys are seen whatever widget has the focus.
        SendKey(Parts(*w).eGameSeed(), QEvent::KeyPress, Qt::Key_N, 57);
        QVERIFY(Main->Controls().ControlFlags[TControl::Up]);
        SendKey(Parts(*w).eGameSeed(), QEvent::KeyRelease, Qt::Key_N, 57);
        QVERIFY(!Main->Controls().ControlFlags[TControl::Up]);

        // Another window takes the keyboard while a key is held: the release
        // goes there, so losing the keyboard lets go of the key.
        SendKey(w.get(), QEvent::KeyPress, Qt::Key_Z, 52);
        QVERIFY(Main->Controls().ControlFlags[TControl::Left]);
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(w.get(), &deactivate);
        QVERIFY(!Main->Controls().ControlFlags[TControl::Left]);
    }

    // A key keeps its code whatever Shift, Caps Lock or AltGr make it type,
    // and on other layouts it is named by what is printed on it. The layout
    // here is the one the environment names, as without a window system.
    void keysKeepTheirCodeWhateverTheyType_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("bound"); // the Right key list
        QTest::addColumn<int>("qtKey");     // what the key types with the modifiers
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<uint>("scanCode");
        const int shift = Qt::ShiftModifier;
        const int altGr = Qt::GroupSwitchModifier;
        QTest::newRow("us: / with Shift is ?") << "us"
                                               << "/" << int(Qt::Key_Question) << shift << 61u;
        QTest::newRow("us: . with Shift is >") << "us"
                                               << "." << int(Qt::Key_Greater) << shift << 60u;
        QTest::newRow("us: [ with Shift is {") << "us"
                                               << "[" << int(Qt::Key_BraceLeft) << shift << 34u;
        QTest::newRow("us: ' with Shift is \"") << "us"
                                                << "'" << int(Qt::Key_QuoteDbl) << shift << 48u;
        QTest::newRow("us: 7 with Shift is &") << "us"
                                               << "7" << int(Qt::Key_Ampersand) << shift << 16u;
        QTest::newRow("us: x with Caps Lock") << "us"
                                              << "X" << int(Qt::Key_X) << 0 << 53u;
        QTest::newRow("de: 7 with Shift is /") << "de"
                                               << "7" << int(Qt::Key_Slash) << shift << 16u;
        QTest::newRow("de: q with AltGr is @") << "de"
                                               << "Q" << int(Qt::Key_At) << altGr << 24u;
        QTest::newRow("fr: 2 is é without Shift") << "fr"
                                                  << "2" << int(Qt::Key_Eacute) << 0 << 11u;
        QTest::newRow("fr: the key printed A") << "fr"
                                               << "A" << int(Qt::Key_A) << 0 << 24u;
    }

    void keysKeepTheirCodeWhateverTheyType() {
        QFETCH(QString, layout);
        QFETCH(QString, bound);
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        QFETCH(uint, scanCode);
        // The layout is read when the first key needs it.
        qputenv("XKB_DEFAULT_LAYOUT", layout.toLatin1());
        const auto unset = qScopeGuard([] { qunsetenv("XKB_DEFAULT_LAYOUT"); });
        auto w = Open();
        QVERIFY(w);
        Parts(*w).Timer1()->stop();
        Parts(*w).KeyBox(TKeyBox::Right)->setText(bound);
        w->tsMazeEnter();
        const auto mods = Qt::KeyboardModifiers(modifiers);
        SendKey(w.get(), QEvent::KeyPress, qtKey, scanCode, mods);
        QVERIFY(Main->Controls().ControlFlags[TControl::Right]);
        SendKey(w.get(), QEvent::KeyRelease, qtKey, scanCode, mods);
        QVERIFY(!Main->Controls().ControlFlags[TControl::Right]);
    }

    // A key still held when the game stops looking (another page, another
    // window) would otherwise stay pressed after it was let go.
    void heldKeysAreLetGoWhenNobodyLooks() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).Timer1()->stop();
        QWidget* view = Parts(*w).PaintBox();
        SendKey(view, QEvent::KeyPress, Qt::Key_X, 53);
        QVERIFY(Main->Controls().ControlFlags[TControl::Right]);
        Parts(*w).pcMain()->setCurrentIndex(1); // Config; the key comes up there
        QVERIFY(!Main->Controls().ControlFlags[TControl::Right]);
        SendKey(Parts(*w).eGameSeed(), QEvent::KeyRelease, Qt::Key_X, 53);
        Parts(*w).pcMain()->setCurrentIndex(0);
        QVERIFY(!Main->Controls().ControlFlags[TControl::Right]);
        const int x = Main->Session().Player()->FposX;
        Tick(*w, 30);
        QCOMPARE(Main->Session().Player()->FposX, x);

        // Alt+Tab to another window with the key down.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        SendKey(view, QEvent::KeyPress, Qt::Key_X, 53);
        QVERIFY(Main->Controls().ControlFlags[TControl::Right]);
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!Main->Controls().ControlFlags[TControl::Right]);
    }

    void pagesSwitchKeyObservationOnAndOff() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).Timer1()->stop();
        // A preset only fills the boxes; entering the maze page rebinds.
        Parts(*w).btnSetADWS()->click();
        QCOMPARE(Parts(*w).KeyBox(TKeyBox::Left)->text(), QStringLiteral("A"));
        QCOMPARE(Parts(*w).KeyBox(TKeyBox::Close)->text(), QStringLiteral("M"));
        // The other preset puts the layout's keys back, and fills the boxes
        // of the controls that bind nothing too.
        Parts(*w).btnSetZXNM()->click();
        QCOMPARE(Parts(*w).KeyBox(TKeyBox::Left)->text(), QStringLiteral("Z"));
        QCOMPARE(Parts(*w).KeyBox(TKeyBox::Open)->text(), QStringLiteral("O,K"));
        Parts(*w).btnSetADWS()->click();
        QTest::keyClick(w.get(), Qt::Key_D);
        QVERIFY(!Main->Controls().ControlFlags[TControl::Right]);

        Parts(*w).pcMain()->setCurrentIndex(1); // Config
        QVERIFY(!w->HookInstalled());
        Parts(*w).pcMain()->setCurrentIndex(3); // Debug: nothing changes
        QVERIFY(!w->HookInstalled());
        QTest::keyPress(w.get(), Qt::Key_D);
        QVERIFY(!Main->Controls().ControlFlags[TControl::Right]);
        QTest::keyRelease(w.get(), Qt::Key_D);

        Parts(*w).pcMain()->setCurrentIndex(0); // Maze: rebinds to the preset and observes
        QVERIFY(w->HookInstalled());
        QTest::keyPress(w.get(), Qt::Key_D);
        QVERIFY(Main->Controls().ControlFlags[TControl::Right]);
        QTest::keyRelease(w.get(), Qt::Key_D);

        // On the maze page the view has the focus, so arrow keys play the
        // game rather than switch the pages.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        Parts(*w).pcMain()->setCurrentIndex(1);
        Parts(*w).pcMain()->setCurrentIndex(0);
        QWidget* view = Parts(*w).PaintBox();
        QTRY_COMPARE(QApplication::focusWidget(), view);
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(Parts(*w).pcMain()->currentIndex(), 0);

        Parts(*w).pcMain()->setCurrentIndex(3); // leaving the maze page lets go
        QVERIFY(!w->HookInstalled());
        Parts(*w).pcMain()->setCurrentIndex(2); // About
        QVERIFY(!w->HookInstalled());
    }

    // Every key name a player can type binds the key it names: bound to
    // Right, a press of that key through the window sets the flag and its
    // release clears it, and no other named key touches it. The names and the
    // window's keys are two tables; a code mixed up in either shows here.
    void everyKeyNameBindsTheKeyItNames() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).Timer1()->stop();
        struct TNamedKey {
            QString name;
            int key;
            bool bKeypad;
        };
        QList<TNamedKey> keys = {
            {"\\", Qt::Key_Backslash, false},  {".", Qt::Key_Period, false},
            {"/", Qt::Key_Slash, false},       {";", Qt::Key_Semicolon, false},
            {"'", Qt::Key_Apostrophe, false},  {"#", Qt::Key_NumberSign, false},
            {"[", Qt::Key_BracketLeft, false}, {"]", Qt::Key_BracketRight, false},
            {"-", Qt::Key_Minus, false},       {"=", Qt::Key_Equal, false},
            {"a", Qt::Key_A, false},           {"Z", Qt::Key_Z, false},
            {"0", Qt::Key_0, false},           {"9", Qt::Key_9, false},
            {" ", Qt::Key_Space, false},       {"COMMA", Qt::Key_Comma, false},
            {"Left", Qt::Key_Left, false},     {"RIGHT", Qt::Key_Right, false},
            {"UP", Qt::Key_Up, false},         {"DOWN", Qt::Key_Down, false},
            {"PGUP", Qt::Key_PageUp, false},   {"PGDN", Qt::Key_PageDown, false},
            {"HOME", Qt::Key_Home, false},     {"END", Qt::Key_End, false},
            {"INS", Qt::Key_Insert, false},    {"DEL", Qt::Key_Delete, false},
            {"DELETE", Qt::Key_Delete, false}, {"PRTSCR", Qt::Key_Print, false},
            {"PRTSCN", Qt::Key_Print, false},  {"SCROLLLOCK", Qt::Key_ScrollLock, false},
            {"ENTER", Qt::Key_Return, false},  {"ENTER", Qt::Key_Enter, true},
            {"SPACE", Qt::Key_Space, false},   {"SHIFT", Qt::Key_Shift, false},
            {"CTRL", Qt::Key_Control, false},  {"ALT", Qt::Key_Alt, false},
            {"NP+", Qt::Key_Plus, true},       {"NP-", Qt::Key_Minus, true},
        };
        for (int n = 0; n <= 9; ++n)
            keys.append({QStringLiteral("NP%1").arg(n), Qt::Key_0 + n, true});
        for (int n = 1; n <= 12; ++n)
            keys.append({QStringLiteral("F%1").arg(n), Qt::Key_F1 + n - 1, false});

        for (QLineEdit* box : Parts(*w).KeyBoxes())
            box->clear();
        auto press = [&](const TNamedKey& k, bool bDown) {
            const Qt::KeyboardModifiers mods = k.bKeypad ? Qt::KeypadModifier : Qt::NoModifier;
            if (bDown)
                QTest::keyPress(w.get(), Qt::Key(k.key), mods);
            else
                QTest::keyRelease(w.get(), Qt::Key(k.key), mods);
        };
        auto same = [](const TNamedKey& a, const TNamedKey& b) {
            return a.key == b.key && a.bKeypad == b.bKeypad;
        };
        for (const TNamedKey& k : keys) {
            Parts(*w).KeyBox(TKeyBox::Right)->setText(k.name);
            w->tsMazeEnter();
            press(k, true);
            QVERIFY2(Main->Controls().ControlFlags[TControl::Right], qPrintable(k.name));
            press(k, false);
            QVERIFY2(!Main->Controls().ControlFlags[TControl::Right], qPrintable(k.name));
            for (const TNamedKey& other : keys) {
                // The same key under another name, or another key of the name.
                if (same(other, k) || other.name.toUpper() == k.name.toUpper()) continue;
                if (std::any_of(keys.begin(), keys.end(), [&](const TNamedKey& alias) {
                        return same(alias, other) && alias.name.toUpper() == k.name.toUpper();
                    }))
                    continue;
                press(other, true);
                const bool bTouched = Main->Controls().ControlFlags[TControl::Right];
                press(other, false);
                QVERIFY2(!bTouched,
                         qPrintable(k.name + QStringLiteral(" set by the key of ") + other.name));
            }
        }
    }

    void viewEasesHalfwayAndClampsItsTarget() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).Timer1()->stop();
        const int half = w->Session().View.FViewWidth / 2;
        QVERIFY(w->Session().View.FViewWidth >= 20);

        // Towards a target ten columns on and back again.
        w->Session().View.FViewXStart = 0;
        Main->Session().Player()->FposX = half + 10;
        w->RecentreView(true, false);
        QList<int> steps{w->Session().View.FViewXStart};
        for (int i = 0; i < 3; ++i) {
            w->UpdateView();
            steps << w->Session().View.FViewXStart;
        }
        QCOMPARE(steps, (QList<int>{5, 8, 9, 10}));
        QVERIFY(BufferShowsMap(*w));

        Main->Session().Player()->FposX = half;
        w->RecentreView(true, false);
        steps = {w->Session().View.FViewXStart};
        for (int i = 0; i < 3; ++i) {
            w->UpdateView();
            steps << w->Session().View.FViewXStart;
        }
        QCOMPARE(steps, (QList<int>{5, 2, 1, 0}));

        // Neither axis: the target stays, the view only eases.
        Main->Session().Player()->FposX = 600;
        w->RecentreView(false, false);
        QCOMPARE(w->TargetViewXStart(), 0);

        // Near the edges the target stays inside the map, the lower bound first.
        Main->Session().Player()->FposX = 3;
        Main->Session().Player()->FposY = 1115;
        w->RecentreView(true, true);
        QCOMPARE(w->TargetViewXStart(), 0);
        QCOMPARE(w->TargetViewYStart(), MapSize - w->Session().View.FViewHeight);

        // A view sliding in from beyond the map's edge draws floor there and
        // reads nothing outside the map.
        w->Session().View.FViewYStart = MapSize - 2;
        w->UpdateView();
        QVERIFY(w->Session().View.FViewYStart + w->Session().View.FViewHeight > MapSize);
        QVERIFY(BufferShowsMap(*w));
        while (w->Session().View.FViewYStart != w->TargetViewYStart())
            w->UpdateView();
        QVERIFY(BufferShowsMap(*w));
    }

    void windowSnapsToWholeGlyphs() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).Timer1()->stop();
        const QSize chrome = w->Chrome();
        const int side = qRound(Parts(*w).MazeView()->GlyphSide());
        QCOMPARE(w->sizeIncrement(), QSize(side, side));
        QCOMPARE(w->baseSize(), chrome);
        QCOMPARE(w->minimumSize(), chrome + QSize(7 * side, 7 * side));
        QCOMPARE(w->maximumSize(), chrome + QSize(1120 * side, 1120 * side));
        // The first show snapped the layout's size to whole glyphs.
        QCOMPARE(w->FormCanResize(w->size()), w->size());

        const struct {
            int proposed;
            int glyphs;
        } snaps[] = {{100, 7}, {0, 7}, {10000, 625}, {16 * 50 + 15, 50}, {20000, 1120}};
        for (const auto& s : snaps)
            QCOMPARE(w->FormCanResize(chrome + QSize(s.proposed, s.proposed)),
                     chrome + QSize(side * s.glyphs, side * s.glyphs));

        // Growing shows more columns, cleared and redrawn around the player.
        w->resize(chrome + QSize(16 * 40 + 5, 16 * 30));
        QTRY_COMPARE(w->Session().View.FViewWidth, 40);
        QCOMPARE(w->Session().View.FViewHeight, 30);
        QCOMPARE(Parts(*w).MazeView()->MazeBitmap().size(), QSize(640, 480));
        while (w->Session().View.FViewXStart != w->TargetViewXStart() ||
               w->Session().View.FViewYStart != w->TargetViewYStart())
            w->UpdateView();
        QVERIFY(BufferShowsMap(*w));
        w->resize(chrome + QSize(16 * 60, 16 * 45));
        QTRY_COMPARE(w->Session().View.FViewWidth, 60);
        QCOMPARE(w->Session().View.FViewHeight, 45);
        QVERIFY(BufferShowsMap(*w));
    }

    void gameStartFromTheConfigPageFillsThePage() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).Timer1()->stop();
        const QSize chrome = w->Chrome();
        // The window changes size while the Config page shows; the game
        // started from there shows the maze on the whole page at its new size.
        Parts(*w).pcMain()->setCurrentIndex(1);
        w->resize(chrome + QSize(16 * 45, 16 * 33));
        QTest::mouseClick(Parts(*w).btnStartSetGame(), Qt::LeftButton);
        QCOMPARE(Parts(*w).pcMain()->currentIndex(), 0);
        QTRY_COMPARE(w->Session().View.FViewWidth, 45);
        QCOMPARE(w->Session().View.FViewHeight, 33);
        QWidget* page = Parts(*w).pcMain()->currentWidget();
        QCOMPARE(page->size(), w->size() - chrome);
        QCOMPARE(Parts(*w).PaintBox()->geometry(), page->rect());
        QVERIFY(BufferShowsMap(*w));
        // The pages still follow the window afterwards.
        w->resize(chrome + QSize(16 * 52, 16 * 36));
        QTRY_COMPARE(w->Session().View.FViewWidth, 52);
        QCOMPARE(w->Session().View.FViewHeight, 36);
        QCOMPARE(Parts(*w).PaintBox()->geometry(), page->rect());
    }

    void characterSetLoadsAndExports() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).Timer1()->stop();
        QCOMPARE(Parts(*w).MazeView()->CharBitmap().size(), QSize(16384, 16));
        QCOMPARE(Parts(*w).MazeView()->CharBitmap().pixel(16 * 200 + 3, 3), GlyphColour(200, 0));

        Parts(*w).eExportCS_FN()->setText(QStringLiteral("sheet.png"));
        Parts(*w).btnExportCS()->click();
        const QImage sheet(QStringLiteral("sheet.png"));
        QCOMPARE(sheet.size(), QSize(273, 1089));
        QVERIFY(!sheet.hasAlphaChannel());
        QCOMPARE(sheet.pixel(17 * 15, 700), qRgb(255, 0, 0));

        // A second sheet replaces the glyphs of positions drawn afterwards.
        WriteSheet(QStringLiteral("other.png"), 1);
        Parts(*w).eCharacterSet_FN()->setText(QStringLiteral("other.png"));
        Parts(*w).Button1()->click();
        QCOMPARE(Parts(*w).MazeView()->CharBitmap().pixel(16 * 200 + 3, 3), GlyphColour(200, 1));
        // The whole view shows them at once, not only where something moves.
        QVERIFY(BufferShowsMap(*w, 1));
        w->resize(w->size() + QSize(16, 0));
        QTRY_VERIFY(BufferShowsMap(*w, 1));

        // And the exported sheet brings the first glyphs back.
        Parts(*w).eCharacterSet_FN()->setText(QStringLiteral("sheet.png"));
        Parts(*w).Button1()->click();
        QCOMPARE(Parts(*w).MazeView()->CharBitmap().pixel(16 * 200 + 3, 3), GlyphColour(200, 0));
        QVERIFY(TakeRecordedMessages().isEmpty());
    }

    void characterSetFailures() {
        auto w = Open();
        QVERIFY(w);
        const QImage glyphs = Parts(*w).MazeView()->CharBitmap();

        // From the button, a broken file, a mistyped, missing or empty name:
        // the old glyphs stay, the tick goes on, and the message names the
        // file.
        WriteBytes(QStringLiteral("broken.png"), "this is no picture");
        QDir().mkdir(QStringLiteral("folder.png"));
        const struct {
            const char* name;
            const char* named; // in the message
        } loads[] = {{"broken.png", "broken.png"},
                     {"trelscs.pgn", "trelscs.pgn"},
                     {"gone.png", "gone.png"},
                     {"folder.png", "folder.png"},
                     {"", "No character set file is named"}};
        QStringList messages;
        for (const auto& load : loads) {
            Parts(*w).eCharacterSet_FN()->setText(QString::fromLatin1(load.name));
            Parts(*w).Button1()->click();
            QCOMPARE(Parts(*w).MazeView()->CharBitmap(), glyphs);
            QVERIFY2(Parts(*w).Timer1()->isActive(), load.name);
            messages = TakeRecordedMessages();
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages[0].contains(QString::fromLatin1(load.named)),
                     qPrintable(messages[0]));
            // A folder is called a folder, not a file that does not exist.
            if (QByteArrayView(load.name) == "folder.png")
                QVERIFY2(messages[0].contains(QStringLiteral("is a folder")),
                         qPrintable(messages[0]));
        }
        // A good load afterwards still takes.
        WriteSheet(QStringLiteral("other.png"), 1);
        Parts(*w).eCharacterSet_FN()->setText(QStringLiteral("other.png"));
        Parts(*w).Button1()->click();
        QCOMPARE(Parts(*w).MazeView()->CharBitmap().pixel(16 * 200 + 3, 3), GlyphColour(200, 1));
        QVERIFY(Parts(*w).Timer1()->isActive());

        // An export that cannot be written names its file.
        Parts(*w).eExportCS_FN()->setText(QStringLiteral("no/such/folder/out.png"));
        Parts(*w).btnExportCS()->click();
        messages = TakeRecordedMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("out.png")), qPrintable(messages[0]));
    }

    void characterSetMissingOrBrokenAtStartUp_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a PNG") << QByteArray("GIF89a, or so it says");
    }

    void characterSetMissingOrBrokenAtStartUp() {
        QFETCH(QByteArray, content);
        QFile::remove(QStringLiteral("trelscs.png"));
        if (!content.isEmpty()) WriteBytes(QStringLiteral("trelscs.png"), content);
        auto w = Open();
        QVERIFY(w);
        // The message says which file was looked for, and where; for a file
        // that is there but broken, also why, as Load's does.
        const QStringList messages = TakeRecordedMessages();
        QCOMPARE(messages.size(), 1);
        const QString where =
            MissingText + QStringLiteral("\n\nThe game looked for \"trelscs.png\" in the "
                                         "folder \"%1\".")
                              .arg(QDir::currentPath());
        QVERIFY2(messages[0].startsWith(where), qPrintable(messages[0]));
        if (content.isEmpty())
            QCOMPARE(messages[0], where);
        else
            QVERIFY2(messages[0].contains(QStringLiteral("could not be read as a PNG image")),
                     qPrintable(messages[0]));
        QVERIFY(!Parts(*w).Timer1()->isActive());
        QCOMPARE(Parts(*w).pcMain()->currentIndex(), 0);
        QVERIFY(Main->Session().Player());
        QCOMPARE(w->windowTitle(), QStringLiteral("Trels - [") + DefaultSeed + QStringLiteral("]"));
        QCOMPARE(Parts(*w).MazeView()->MazeBitmap().pixel(40, 40), qRgb(0, 0, 0));

        // Putting the sheet there and loading it lets the game go on: the
        // glyphs show at once and the tick runs again, in this game and the next.
        WriteSheet(QStringLiteral("trelscs.png"));
        Parts(*w).Button1()->click();
        QVERIFY(TakeRecordedMessages().isEmpty());
        QVERIFY(BufferShowsMap(*w));
        QVERIFY(Parts(*w).Timer1()->isActive());
        Parts(*w).btnStartSetGame()->click();
        QVERIFY(Parts(*w).Timer1()->isActive());
    }

    void startUpNamesWhereItLookedForANamedSheet() {
        // A sheet named with a folder of its own, and no name at all.
        QFile::remove(QStringLiteral("trelscs.png"));
        QDir().mkdir(QStringLiteral("art"));
        for (const QString& name : {QStringLiteral("art/mine.png"), QString()}) {
            {
                IniRegistryStore store;
                WriteSettingString(store, "eCharacterSet_FN", name.toStdString());
            }
            auto w = Open();
            QVERIFY(w);
            const QStringList messages = TakeRecordedMessages();
            QCOMPARE(messages.size(), 1);
            const QString where = name.isEmpty()
                                      ? QStringLiteral("No character set file is named.")
                                      : QStringLiteral("\"mine.png\" in the folder \"%1\"")
                                            .arg(QDir::current().filePath(QStringLiteral("art")));
            QVERIFY2(messages[0].startsWith(MissingText) && messages[0].contains(where),
                     qPrintable(messages[0]));
        }
    }

    void seedsListRules_data() {
        QTest::addColumn<QStringList>("listed"); // the file's lines
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QStringList>("expected");
        QStringList hundred;
        for (int i = 1; i < 100; ++i)
            hundred << QStringLiteral("seed %1").arg(i);
        hundred << DefaultSeed;
        const QStringList hundredTwo =
            QStringList{QStringLiteral("first"), QStringLiteral("second")} + hundred;

        QTest::newRow("listed seed keeps its place")
            << QStringList{DefaultSeed, QStringLiteral("b")} << DefaultSeed
            << QStringList{DefaultSeed, QStringLiteral("b")};
        QTest::newRow("new seed goes last") << QStringList{DefaultSeed} << QStringLiteral("x")
                                            << QStringList{DefaultSeed, QStringLiteral("x")};
        QTest::newRow("case counts") << QStringList{DefaultSeed} << DefaultSeed.toLower()
                                     << QStringList{DefaultSeed, DefaultSeed.toLower()};
        QTest::newRow("a full list drops its first line")
            << hundred << QStringLiteral("new") << (hundred.mid(1) << QStringLiteral("new"));
        // The start-up drops "first"; this start drops "second" though it
        // is the seed being started.
        QTest::newRow("a long list shrinks by one a start")
            << hundredTwo << QStringLiteral("second") << hundred;
    }

    void seedsListRules() {
        QFETCH(QStringList, listed);
        QFETCH(QString, seed);
        QFETCH(QStringList, expected);
        WriteBytes(QStringLiteral("trelseeds.txt"),
                   (listed.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        auto w = Open();
        QVERIFY(w);
        Parts(*w).eGameSeed()->setText(seed);
        QTest::mouseClick(Parts(*w).btnStartSetGame(), Qt::LeftButton);
        QCOMPARE(Parts(*w).mGameSeeds()->toPlainText(),
                 expected.join(QLatin1Char('\n')) + QStringLiteral("\n"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Trels - [") + seed + QStringLiteral("]"));
    }

    void seedsListClicksPickTheCaretLine() {
        WriteBytes(QStringLiteral("trelseeds.txt"), "one\r\ntwo\r\n");
        auto w = Open();
        QVERIFY(w);
        Parts(*w).pcMain()->setCurrentIndex(1);
        QTRY_VERIFY(Parts(*w).mGameSeeds()->isVisible());
        const auto lineCentre = [&](int line) {
            QTextCursor cursor(Parts(*w).mGameSeeds()->document()->findBlockByNumber(line));
            return Parts(*w).mGameSeeds()->cursorRect(cursor).center() + QPoint(2, 0);
        };
        QTest::mouseClick(Parts(*w).mGameSeeds()->viewport(), Qt::LeftButton, {}, lineCentre(1));
        QCOMPARE(Parts(*w).eGameSeed()->text(), QStringLiteral("two"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Trels - [") + DefaultSeed + QStringLiteral("]"));

        QTest::mouseDClick(Parts(*w).mGameSeeds()->viewport(), Qt::LeftButton, {}, lineCentre(0));
        QCOMPARE(Parts(*w).eGameSeed()->text(), QStringLiteral("one"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Trels - [one]"));
        QCOMPARE(Parts(*w).pcMain()->currentIndex(), 0);

        // Below the last seed the line is empty: a double-click there starts
        // the empty seed and lists it.
        Parts(*w).pcMain()->setCurrentIndex(1);
        QTRY_VERIFY(Parts(*w).mGameSeeds()->isVisible());
        QTest::mouseDClick(Parts(*w).mGameSeeds()->viewport(), Qt::LeftButton, {}, lineCentre(3));
        QCOMPARE(Parts(*w).eGameSeed()->text(), QString());
        QCOMPARE(w->windowTitle(), QStringLiteral("Trels - []"));
        QCOMPARE(Parts(*w).mGameSeeds()->toPlainText(),
                 QStringLiteral("one\ntwo\n") + DefaultSeed + QStringLiteral("\n\n"));
    }

    void randomGameNamesItsSeed() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).btnNewRandomGame()->click();
        const QString name = Parts(*w).eGameSeed()->text();
        QVERIFY(!name.isEmpty());
        QVERIFY(name != DefaultSeed);
        QCOMPARE(w->windowTitle(), QStringLiteral("Trels - [") + name + QStringLiteral("]"));
        QVERIFY(Parts(*w).mGameSeeds()->toPlainText().endsWith(name + QStringLiteral("\n")));
    }

    void debugReportCountsTheDraws() {
        auto w = Open();
        QVERIFY(w);
        Parts(*w).Timer1()->stop();
        // The report counts the draws that follow the level's, one at a time
        // the plain way: the generator as the game left it, then as the
        // report leaves it.
        TGameRandom& GameRandom = w->Session().Level().GameRandom;
        const TGameRandom before = GameRandom;
        Parts(*w).btnTestRandom()->click();
        const TGameRandom after = GameRandom;
        GameRandom = before;
        std::uint32_t counts[13] = {};
        for (int i = 0; i < 100000000; ++i)
            ++counts[GameRandomRange(GameRandom, 13)];
        const std::uint32_t plainNext = GameRandomNext(GameRandom);
        GameRandom = after;
        QCOMPARE(GameRandomNext(GameRandom), plainNext);
        QStringList expected{QStringLiteral("Debug...")};
        for (int r = 0; r < 13; ++r)
            expected << QStringLiteral("%1:%2").arg(r).arg(counts[r]);
        expected << QStringLiteral("Total:100000000");
        const QStringList first = ReportLines(*w);
        QCOMPARE(first, expected);

        // A double-click clears; the same seed restarted gives the same counts.
        Parts(*w).pcMain()->setCurrentIndex(3);
        QTRY_VERIFY(Parts(*w).mReport()->isVisible());
        QTest::mouseDClick(Parts(*w).mReport()->viewport(), Qt::LeftButton);
        QCOMPARE(Parts(*w).mReport()->toPlainText(), QString());
        Parts(*w).btnStartSetGame()->click();
        Parts(*w).btnTestRandom()->click();
        QCOMPARE(ReportLines(*w), first.mid(1));

        // Ghost mode is read where it is used, at once.
        Parts(*w).cbGhostMode()->setChecked(true);
        QVERIFY(OptionGhostMode(w->Session().Level()));
        Parts(*w).cbGhostMode()->setChecked(false);
        QVERIFY(!OptionGhostMode(w->Session().Level()));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
