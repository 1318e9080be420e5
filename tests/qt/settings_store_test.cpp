// The settings store end to end: real INI files in a temporary config folder
// and a real widget tree holding the 20 named controls.
#include "shell/settings_io.h"
#include "shell/window_placement.h"
#include "storage/ini_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

#include <memory>

using namespace trels;

namespace {

// The trailing slash lets a setting's name be appended directly. QSettings separates groups with
// slashes; in the INI file the first part becomes the section [software] and the remaining parts
// are joined by backslashes, which is how the hand-written files in these tests spell the same
// keys.
const char* const kFullGroup = "software/Quorvane/Trels/_v1.00/_users/App/";

// The layout's text of every edit box that the settings keep.
QString LayoutText(const char* name) {
    // The names and defaults are parallel arrays, so the index of the matching name picks its
    // text.
    for (std::size_t i = 0; i < KeyBoxNames.size(); ++i)
        if (QLatin1String(name) == QLatin1String(KeyBoxNames[i]))
            return QString::fromLatin1(KeyBoxDefaults[i]);
    for (std::size_t i = 0; i < PadListNames.size(); ++i)
        if (QLatin1String(name) == QLatin1String(PadListNames[i]))
            return QString::fromLatin1(PadListDefaults[i]);
    // Names not found above or matched here fall through to trelscs.png, so a new Text setting
    // with another layout text needs its own line or the comparisons in ExpectLayoutValues will
    // use the wrong one.
    if (QLatin1String(name) == QLatin1String("eGameSeed")) return "Case Nightmare Green";
    if (QLatin1String(name) == QLatin1String("eExportCS_FN")) return "exportcs.png";
    return "trelscs.png";
}

// A window with a control for every stored setting, at its layout value;
// the ghost-mode box sits one level deeper, as on a page of its own. Two
// columns of them, so that the window fits a small screen.
std::unique_ptr<QWidget> MakeWindow() {
    auto window = std::make_unique<QWidget>();
    auto* layout = new QGridLayout(window.get());
    int placed = 0;
    auto* page = new QWidget(window.get());
    // The controls are built from the settings table itself, so a setting added there gets a
    // control here without further work, unless it is of a new kind.
    for (const auto& setting : kSettingsTable) {
        const QString name = QLatin1String(setting.name);
        QWidget* control = nullptr;
        switch (setting.kind) {
        case SettingKind::Int64:
            // A setting of this kind has no control. The continue moves on to the next table entry
            // rather than just leaving the switch, so the null control does not reach
            // setObjectName.
            continue;
        case SettingKind::Text:
            control = new QLineEdit(LayoutText(setting.name), window.get());
            break;
        case SettingKind::Bool: {
            auto* box = new QCheckBox(name == "cbGhostMode" ? page : window.get());
            // One box starts checked and the others do not, so a loader that forces all boxes to
            // the same state fails ExpectLayoutValues.
            box->setChecked(name == "cbMazeRooms");
            control = box;
            break;
        }
        case SettingKind::Number: {
            auto* spin = new QSpinBox(window.get());
            // Setting the range also lifts the spin box from its initial 0 to the minimum, so its
            // layout value is 1.
            spin->setRange(1, 4);
            control = spin;
            break;
        }
        }
        control->setObjectName(name);
        // The ghost-mode box belongs to the inner page and takes no grid cell. For the rest,
        // placed / 2 is the row and placed % 2 the column: the control counted as 5 goes to row 2,
        // column 1.
        if (control->parentWidget() == window.get()) {
            layout->addWidget(control, placed / 2, placed % 2);
            ++placed;
        }
    }
    // The added 1 keeps the page clear of a half-filled last row: with 19 controls placed, the
    // last sits in row 9 and the page goes to row 10.
    layout->addWidget(page, placed / 2 + 1, 0);
    // The corner position differs from the centred one on a screen larger than the window, so the
    // position check in ExpectLayoutValues shows that loading really moved the window.
    window->move(0, 0);
    window->resize(500, 560);
    return window;
}

// The search goes through all descendants and gives null when no edit box has this object name.
// Callers use the result directly, so the name must be that of a Text setting.
QLineEdit* Edit(QWidget* w, const char* name) {
    return w->findChild<QLineEdit*>(name);
}
// The recursive search is what finds cbGhostMode, which is a child of the inner page and not of
// the window. As with Edit, an unknown name gives null.
QCheckBox* Check(QWidget* w, const char* name) {
    return w->findChild<QCheckBox*>(name);
}

// QVERIFY leaves just this helper when it fails: the test is marked as failed, but its body runs
// on without the file. The folder is made first because QFile does not create missing folders.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that is missing or cannot be opened reads as empty, so a comparison with non-empty
// content also proves that the file exists.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Showing a window queues events; running them here lets the window take its shown geometry before
// a test reads or saves its frame.
void ShowAndSettle(QWidget* window) {
    window->show();
    QCoreApplication::processEvents();
}

// The callback stands for a seeds file that was written successfully. Sync comes first in the
// final expression so that it runs even when SaveSettings reported a failure.
bool SaveAll(QWidget* window, const QString& path) {
    IniRegistryStore store(path);
    const bool saved = SaveSettings(window, store, [] { return true; });
    return store.Sync() && saved;
}

// A new store is opened for each load, so the values come from the file, as they would after a
// restart, and not from the store that saved them.
void LoadAll(QWidget* window, const QString& path) {
    IniRegistryStore store(path);
    LoadSettings(window, store);
}

// Where a window of this size opens when nothing is stored: in the middle of
// the primary screen's area for windows.
QPoint CentredPosition(QSize size) {
    // On a 1280 x 1024 area without panels, a 500 x 560 window gets the centre 639,511 and so the
    // top left corner 390,232.
    QRect centred(QPoint(0, 0), size);
    centred.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    return centred.topLeft();
}

// Call this after loading from a store that yields nothing usable, on a window fresh from
// MakeWindow. The position is not the one MakeWindow gave: loading is expected to centre the
// window even when no placement is stored.
void ExpectLayoutValues(QWidget* window) {
    for (const auto& setting : kSettingsTable)
        if (setting.kind == SettingKind::Text)
            QCOMPARE(Edit(window, setting.name)->text(), LayoutText(setting.name));
    QVERIFY(Check(window, "cbMazeRooms")->isChecked());
    QVERIFY(!Check(window, "cbBlitzMode")->isChecked());
    QVERIFY(!Check(window, "cbGhostMode")->isChecked());
    QCOMPARE(window->pos(), CentredPosition(QSize(500, 560)));
    QCOMPARE(window->size(), QSize(500, 560));
}

} // namespace

// Qt Test runs each private slot as a test, apart from init and the slots ending in _data, which
// supply the rows for the test they are named after. The tests share just the temporary folder,
// which init replaces, so they do not depend on their order.
class SettingsStoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QString IniPath() const { return dir_->filePath("Trels/trels.ini"); }

  private slots:
    // Runs before each test and before each data row, so every run starts with an empty config
    // folder. Replacing dir_ deletes the folder of the run before.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        qputenv("XDG_CONFIG_HOME", dir_->path().toLocal8Bit());
    }

    void firstRunKeepsLayoutAndSaveCreatesEveryValue() {
        // This comes first on purpose: if the default path were not inside the temporary folder,
        // the test would stop here, before it opens a default store on the user's own settings.
        QCOMPARE(IniRegistryStore::DefaultFilePath(), IniPath());
        auto window = MakeWindow();
        {
            IniRegistryStore store; // the default file, in the temporary config folder
            LoadSettings(window.get(), store);
        }
        ExpectLayoutValues(window.get());
        QVERIFY(!QFile::exists(IniPath())); // reading creates nothing

        ShowAndSettle(window.get());
        {
            // No Sync is called in this test, so the values have to reach the file by the time the
            // store is destroyed at the end of this block. Only then does the raw reader open it.
            IniRegistryStore store;
            QVERIFY(SaveSettings(window.get(), store, [] { return true; }));
        }
        QSettings raw(IniPath(), QSettings::IniFormat);
        QStringList keys = raw.allKeys();
        // The count covers all keys in the file, and the loop below finds each table name under
        // the full group, so together they rule out both missing and stray keys.
        QCOMPARE(keys.size(), int(kSettingsTable.size()));
        for (const auto& setting : kSettingsTable)
            QVERIFY2(raw.value(kFullGroup + QString(setting.name)).typeId() == QMetaType::QString,
                     setting.name);
        // Check boxes are stored as 64-bit hexadecimal text: checked has all bits set, which is -1
        // as a signed number, and unchecked is 0.
        QCOMPARE(raw.value(kFullGroup + QString("cbMazeRooms")).toString(), "$FFFFFFFFFFFFFFFF");
        QCOMPARE(raw.value(kFullGroup + QString("cbGhostMode")).toString(), "$0000000000000000");
        // The stored size is that of the outer frame, borders and title bar included, not that of
        // the client area.
        QCOMPARE(raw.value(kFullGroup + QString("FormWidth")).toString(),
                 QString::fromStdString(Int64ToSettingText(window->frameGeometry().width())));
        // The names stay readable for a player who opens the file.
        QVERIFY(ReadFile(IniPath()).contains("Quorvane\\Trels\\_v1.00\\_users\\App\\eGameSeed="));
    }

    void restartRestoresEverythingWithoutCreeping() {
        auto first = MakeWindow();
        ShowAndSettle(first.get());
        // Position and size both differ from the layout's, so a restart that ignored the stored
        // placement would not match.
        first->move(37, 41);
        first->resize(530, 590);
        Edit(first.get(), "eControlLeft")->setText("Z, LEFT,np4"); // commas must stay text
        // An empty text is a value of its own: it has to come back empty, not as the layout's
        // keys.
        Edit(first.get(), "eControlPause")->setText("");
        // This seed mixes characters that an INI file can mangle: a non-ASCII letter, quotes, a
        // semicolon, an equals sign and a trailing space.
        Edit(first.get(), "eGameSeed")->setText(QString::fromUtf8("Caf\xC3\xA9 \"@odd\"; = seed "));
        Edit(first.get(), "eExportCS_FN")->setText("/tmp/my art/out.png");
        // QSettings marks its own encoded byte arrays with this prefix, so the name must be
        // escaped on writing to come back as plain text.
        Edit(first.get(), "eCharacterSet_FN")->setText("@ByteArray(x).png");
        // All three boxes are turned away from their layout state, so defaults cannot pass for
        // restored values.
        Check(first.get(), "cbMazeRooms")->setChecked(false);
        Check(first.get(), "cbBlitzMode")->setChecked(true);
        Check(first.get(), "cbGhostMode")->setChecked(true);
        QVERIFY(SaveAll(first.get(), IniPath()));
        const QRect placement = first->frameGeometry();

        // Two restarts: the placement must come back the same each time.
        std::unique_ptr<QWidget> restarted;
        // Each run saves what it restored, and the next run starts from that. If saving used the
        // frame and restoring the client area, or the reverse, the window would shift by the
        // border at each restart, and the comparison with the first placement would catch it.
        for (int run = 0; run < 2; ++run) {
            restarted = MakeWindow();
            LoadAll(restarted.get(), IniPath());
            ShowAndSettle(restarted.get());
            QCOMPARE(restarted->frameGeometry(), placement);
            QVERIFY(SaveAll(restarted.get(), IniPath()));
        }
        for (const auto& setting : kSettingsTable)
            if (setting.kind == SettingKind::Text)
                QCOMPARE(Edit(restarted.get(), setting.name)->text(),
                         Edit(first.get(), setting.name)->text());
        for (const char* name : {"cbMazeRooms", "cbBlitzMode", "cbGhostMode"})
            QCOMPARE(Check(restarted.get(), name)->isChecked(),
                     Check(first.get(), name)->isChecked());
    }

    void placementOffEveryScreenComesBackCentred_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("centred");
        QTest::newRow("monitor to the right is gone") << 5000 << 100 << true;
        QTest::newRow("monitor above-left is gone") << -3000 << -2000 << true;
        // The 500 x 560 window at -300,-200 still reaches to 200,360, so part of it is on the
        // screen. It is therefore moved to 0,0 and not centred.
        QTest::newRow("partly on screen moves onto it") << -300 << -200 << false;
    }

    void placementOffEveryScreenComesBackCentred() {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(bool, centred);
        {
            // Width and height are left unstored, so the window keeps its layout size and just the
            // position is put to the test.
            IniRegistryStore store(IniPath());
            WriteSettingInt64(store, "FormLeft", left);
            WriteSettingInt64(store, "FormTop", top);
        }
        auto window = MakeWindow();
        LoadAll(window.get(), IniPath());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QSize outer = window->frameGeometry().size();
        const QPoint expected = centred ? QPoint((screen.width() - outer.width()) / 2,
                                                 (screen.height() - outer.height()) / 2)
                                        : QPoint(std::max(left, 0), std::max(top, 0));
        QCOMPARE(window->pos(), expected);
    }

    // The rows are 64-bit because the extreme ones exceed int when added: INT_MAX + INT_MAX is
    // 4294967294.
    void placementFitsTheScreens_data() {
        QTest::addColumn<QList<qint64>>("stored"); // left, top, width, height
        QTest::addColumn<QRect>("frame");
        const qint64 big = INT_MAX;
        const qint64 low = INT_MIN;
        // Two monitors side by side: 1280 x 1024 (primary), then 1920 x 1080.
        QTest::newRow("on a screen")
            << QList<qint64>{100, 50, 800, 600} << QRect(100, 50, 800, 600);
        QTest::newRow("partly off the top left")
            << QList<qint64>{-300, -200, 800, 600} << QRect(0, 0, 800, 600);
        // The right screen ends at 1280 + 1920 = 3200 and at 1080 below, so the window moves back
        // to 3200 - 800 = 2400 and 1080 - 600 = 480.
        QTest::newRow("partly off the right of the right screen")
            << QList<qint64>{3000, 500, 800, 600} << QRect(2400, 480, 800, 600);
        // Spanning two screens is allowed: the window covers 1000 to 1800, with each part on a
        // screen, and is left where it was.
        QTest::newRow("across both screens")
            << QList<qint64>{1000, 0, 800, 600} << QRect(1000, 0, 800, 600);
        // Centred on the primary screen: (1280 - 800) / 2 = 240 and (1024 - 600) / 2 = 212.
        QTest::newRow("on no screen")
            << QList<qint64>{5000, 100, 800, 600} << QRect(240, 212, 800, 600);
        // The top left corner lies on the right screen, so the size is cut to that screen's and
        // not to the primary's.
        QTest::newRow("larger than its screen")
            << QList<qint64>{1500, 100, 5000, 5000} << QRect(1280, 0, 1920, 1080);
        QTest::newRow("largest top and size")
            << QList<qint64>{0, big, big, big} << QRect(0, 0, 1280, 1024);
        QTest::newRow("largest everything")
            << QList<qint64>{big, big, big, big} << QRect(0, 0, 1280, 1024);
        // INT_MIN + INT_MAX is -1, so this window ends just left of the screens and counts as
        // being on none. Its width is cut to 1280, and the height of 300 is centred: (1024 - 300)
        // / 2 = 362.
        QTest::newRow("lowest left, largest width")
            << QList<qint64>{low, 0, big, 300} << QRect(0, 362, 1280, 300);
        // Zero and negative sizes are raised to 1, while the position is kept.
        QTest::newRow("no size") << QList<qint64>{100, 100, 0, -5} << QRect(100, 100, 1, 1);
    }

    void placementFitsTheScreens() {
        QFETCH(QList<qint64>, stored);
        QFETCH(QRect, frame);
        // The first rectangle is the whole screen, the second the part left free by panels. Here
        // they are equal, so these rows test the screen edges alone; placementKeepsClearOfPanels
        // covers areas that differ.
        const TScreenArea primary{QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024)};
        const QList<TScreenArea> screens{primary,
                                         {QRect(1280, 0, 1920, 1080), QRect(1280, 0, 1920, 1080)}};
        QCOMPARE(FitPlacement(stored[0], stored[1], stored[2], stored[3], screens, primary), frame);
    }

    // A 1024 x 600 screen with a 40-pixel panel along its top; the window's
    // glyphs are 16 pixels.
    void placementKeepsClearOfPanels_data() {
        QTest::addColumn<QList<qint64>>("stored");
        QTest::addColumn<QRect>("frame");
        QTest::newRow("wholly shown stays")
            << QList<qint64>{100, 100, 600, 400} << QRect(100, 100, 600, 400);
        // The window is pushed back from both edges: 1024 - 600 = 424 and 600 - 400 = 200.
        QTest::newRow("from a bigger screen, mostly shown")
            << QList<qint64>{900, 400, 600, 400} << QRect(424, 200, 600, 400);
        QTest::newRow("under the panel") << QList<qint64>{0, 0, 600, 400} << QRect(0, 40, 600, 400);
        // The height is 40 pixels more than the free 560. It shrinks by whole glyphs of 16, so
        // three go and 600 - 48 = 552 remains. The steps count from the stored height: 560 is
        // itself a multiple of 16 but is not the result.
        QTest::newRow("taller than the area, by whole glyphs")
            << QList<qint64>{0, 0, 1000, 600} << QRect(0, 40, 1000, 552);
        // Centring uses the free area, so the panel's height is added: 40 + (560 - 400) / 2 = 120.
        QTest::newRow("on no screen")
            << QList<qint64>{5000, 0, 600, 400} << QRect(212, 120, 600, 400);
    }

    void placementKeepsClearOfPanels() {
        QFETCH(QList<qint64>, stored);
        QFETCH(QRect, frame);
        const TScreenArea screen{QRect(0, 0, 1024, 600), QRect(0, 40, 1024, 560)};
        QCOMPARE(FitPlacement(stored[0], stored[1], stored[2], stored[3], {screen}, screen,
                              QSize(16, 16)),
                 frame);
    }

    void absurdStoredPlacementGivesAWindowOnTheScreen() {
        // FormLeft is left out, and the height is in hexadecimal while the others are decimal: a
        // partial placement and both number forms have to be handled. $7FFFFFFF is the same
        // 2147483647.
        WriteFile(IniPath(), "[software]\n"
                             "Quorvane\\Trels\\_v1.00\\_users\\App\\FormTop=2147483647\n"
                             "Quorvane\\Trels\\_v1.00\\_users\\App\\FormWidth=2147483647\n"
                             "Quorvane\\Trels\\_v1.00\\_users\\App\\FormHeight=$7FFFFFFF\n");
        auto window = MakeWindow();
        // With the widget's own limit at Qt's maximum, far beyond a screen's size, it is the
        // loading that has to bring the window down to fit.
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        LoadAll(window.get(), IniPath());
        ShowAndSettle(window.get());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The check is retried for a while because a window system may apply the final frame some
        // time after the window is shown.
        QTRY_VERIFY2(screen.contains(window->frameGeometry()),
                     qPrintable(QString("frame %1,%2 %3x%4")
                                    .arg(window->frameGeometry().x())
                                    .arg(window->frameGeometry().y())
                                    .arg(window->frameGeometry().width())
                                    .arg(window->frameGeometry().height())));
        // Saving replaces the absurd number with the height the window really has.
        QVERIFY(SaveAll(window.get(), IniPath()));
        QSettings raw(IniPath(), QSettings::IniFormat);
        QCOMPARE(raw.value(kFullGroup + QString("FormHeight")).toString(),
                 QString::fromStdString(Int64ToSettingText(window->frameGeometry().height())));
    }

    // The upper halves of the stored numbers are dropped: $FFFFFFFF00000010 gives $10 = 16, and
    // $000000010000000C gives $C = 12.
    void numbersUseTheLow32Bits() {
        WriteFile(IniPath(), "[software]\n"
                             "Quorvane\\Trels\\_v1.00\\_users\\App\\FormLeft=$FFFFFFFF00000010\n"
                             "Quorvane\\Trels\\_v1.00\\_users\\App\\FormTop=$000000010000000C\n");
        auto window = MakeWindow();
        LoadAll(window.get(), IniPath());
        QCOMPARE(window->pos(), QPoint(16, 12));
    }

    // With nothing at the full path, the lookup goes on to the base key. Saving then writes the
    // full path and leaves the old base value as it was.
    void valueUnderTheBaseKeyIsFoundThenSavedToTheFullPath() {
        WriteFile(IniPath(), "[software]\nQuorvane\\Trels\\eGameSeed=Old Base Seed\n");
        auto window = MakeWindow();
        LoadAll(window.get(), IniPath());
        QCOMPARE(Edit(window.get(), "eGameSeed")->text(), "Old Base Seed");
        Edit(window.get(), "eGameSeed")->setText("New Seed");
        QVERIFY(SaveAll(window.get(), IniPath()));
        QSettings raw(IniPath(), QSettings::IniFormat);
        QCOMPARE(raw.value("software/Quorvane/Trels/eGameSeed").toString(), "Old Base Seed");
        QCOMPARE(raw.value(kFullGroup + QString("eGameSeed")).toString(), "New Seed");
    }

    void nonStringValuesFallBackToTheDefault() {
        // QSettings reads an unquoted comma as a list and the @ forms as typed values, so all the
        // entries under the full path except the quoted eControlRight arrive as something other
        // than a string.
        WriteFile(
            IniPath(),
            "[software]\n"
            "Quorvane\\Trels\\_v1.00\\_users\\App\\eControlLeft=LEFT, Z\n"
            "Quorvane\\Trels\\_v1.00\\_users\\App\\eControlRight=\"RIGHT, X\"\n"
            "Quorvane\\Trels\\_v1.00\\_users\\App\\eGameSeed=@Invalid()\n"
            "Quorvane\\Trels\\_v1.00\\_users\\App\\FormLeft=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x9)\n"
            "Quorvane\\Trels\\_v1.00\\_users\\App\\cbMazeRooms=@ByteArray($0000000000000000)\n"
            // a usable value further down the chain is not reached either:
            // the full path holds a value, just not a text
            "Quorvane\\Trels\\eControlLeft=N\n");
        auto window = MakeWindow();
        LoadAll(window.get(), IniPath());
        // Z is the layout's text. Neither the list LEFT, Z nor the N under the base key is used.
        QCOMPARE(Edit(window.get(), "eControlLeft")->text(), "Z");
        QCOMPARE(Edit(window.get(), "eControlRight")->text(), "RIGHT, X"); // quoted: a text
        QCOMPARE(Edit(window.get(), "eGameSeed")->text(), "Case Nightmare Green");
        QCOMPARE(window->pos(), CentredPosition(window->size()));
        // The bytes spell the stored form of an unchecked box, yet the box stays checked because a
        // byte array does not count as text.
        QVERIFY(Check(window.get(), "cbMazeRooms")->isChecked());
    }

    void unparsableFileGivesDefaultsAndIsKeptAside_data() {
        QTest::addColumn<QByteArray>("content");
        // The seed's own line is well formed; the fault is in [notes]. One bad key makes the whole
        // file unusable, so the seed Mine is not taken from it either.
        QTest::newRow("broken key in another section") << QByteArray(
            "[software]\nQuorvane\\Trels\\_v1.00\\_users\\App\\eGameSeed=Mine\n[notes]\n\\=1\n");
    }

    void unparsableFileGivesDefaultsAndIsKeptAside() {
        QFETCH(QByteArray, content);
        WriteFile(IniPath(), content);
        auto window = MakeWindow();
        LoadAll(window.get(), IniPath());
        ExpectLayoutValues(window.get());

        Edit(window.get(), "eGameSeed")->setText("Saved Anew");
        QVERIFY(SaveAll(window.get(), IniPath()));
        // Saving starts a new file, and the old content is kept byte for byte beside it under the
        // added ending .bad.
        QCOMPARE(ReadFile(IniPath() + ".bad"), content);
        auto again = MakeWindow();
        LoadAll(again.get(), IniPath());
        QCOMPARE(Edit(again.get(), "eGameSeed")->text(), "Saved Anew");
    }

    // A blocker ending in a slash is made as a folder, otherwise as a file. Blocking by kind and
    // not by permissions makes the rows work for a user with full rights too.
    void unwritableStoreGivesDefaultsAndSkipsWrites_data() {
        QTest::addColumn<QString>("blocker"); // what stands where the store needs a path
        QTest::addColumn<QString>("file");
        QTest::newRow("a folder where the file should be") << "Trels/trels.ini/"
                                                           << "Trels/trels.ini";
        QTest::newRow("a file where the folder should be") << "Trels"
                                                           << "Trels/trels.ini";
    }

    void unwritableStoreGivesDefaultsAndSkipsWrites() {
        QFETCH(QString, blocker);
        QFETCH(QString, file);
        if (blocker.endsWith('/'))
            QVERIFY(QDir().mkpath(dir_->filePath(blocker)));
        else
            WriteFile(dir_->filePath(blocker), "not a folder");
        auto window = MakeWindow();
        LoadAll(window.get(), dir_->filePath(file));
        ExpectLayoutValues(window.get());

        Edit(window.get(), "eGameSeed")->setText("Goes Nowhere");
        bool seedsWritten = false;
        {
            IniRegistryStore store(dir_->filePath(file));
            // SaveSettings returns true although nothing could be stored: its result tells how the
            // callback went, not whether the settings were written. The direct WriteString below
            // does report the failure.
            QVERIFY(SaveSettings(window.get(), store, [&] { return seedsWritten = true; }));
            QVERIFY(!store.WriteString(kSettingsBase, "eGameSeed", "x"));
        }
        QVERIFY(seedsWritten); // the seeds file is not held back by the settings
        QVERIFY(!QFileInfo(dir_->filePath(file)).isFile());
    }

    void failedSeedsFileKeepsNoSettingFromBeingSaved() {
        auto window = MakeWindow();
        Edit(window.get(), "eGameSeed")->setText("Old Seed");
        // This first save puts a known seed in the file, so the callback below can tell an old
        // value from one written in the current save.
        QVERIFY(SaveAll(window.get(), IniPath()));

        Edit(window.get(), "eControlDrop")->setText("DEL");
        Edit(window.get(), "eExportCS_FN")->setText("new.png");
        Edit(window.get(), "eGameSeed")->setText("New Seed");
        Check(window.get(), "cbMazeRooms")->setChecked(false);
        Check(window.get(), "cbGhostMode")->setChecked(true);
        {
            IniRegistryStore store(IniPath());
            std::string seenExport;
            std::string seenSeed;
            // The callback reads through the same store that is being written, which shows how far
            // the save has got: the export name is already new, the seed still old. This order is
            // part of what SaveSettings has to keep.
            const bool saved = SaveSettings(window.get(), store, [&] {
                // by now the file names are written, the seed not yet
                const std::string full =
                    RegKeyPath(kSettingsBase, kSettingsVersion, kSettingsApplication);
                store.TryReadString(full, "eExportCS_FN", seenExport);
                store.TryReadString(full, "eGameSeed", seenSeed);
                return false;
            });
            QVERIFY(!saved); // the seeds file failed
            QCOMPARE(seenExport, std::string("new.png"));
            QCOMPARE(seenSeed, std::string("Old Seed"));
        }
        auto restarted = MakeWindow();
        LoadAll(restarted.get(), IniPath());
        QCOMPARE(Edit(restarted.get(), "eControlDrop")->text(), "DEL");
        QCOMPARE(Edit(restarted.get(), "eExportCS_FN")->text(), "new.png");
        // The seed is written after the callback even though the callback returned false.
        QCOMPARE(Edit(restarted.get(), "eGameSeed")->text(), "New Seed");
        QVERIFY(!Check(restarted.get(), "cbMazeRooms")->isChecked());
        QVERIFY(Check(restarted.get(), "cbGhostMode")->isChecked());
    }

    // Values as long as an edit box holds come back whole, a character of
    // two UTF-16 units at the box's limit included. A longer one, which only
    // a hand can store, is cut at the limit between whole characters: kept
    // whole, a value of megabytes cost the box gigabytes, and a seed that
    // long made the seeds list a file the next start refused.
    void longValuesSurviveLoadAndSave_data() {
        // One character outside the basic plane, four bytes in UTF-8 and two units in QString's
        // UTF-16.
        const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("loaded");
        // 32765 + 2 = 32767, exactly the default maximum length of a QLineEdit, so nothing is cut.
        QTest::newRow("a pair ending at the limit")
            << QString(32765, QLatin1Char('s')) + pair << QString(32765, QLatin1Char('s')) + pair;
        QTest::newRow("longer") << QString(32765, QLatin1Char('s')) + pair + " and more"
                                << QString(32765, QLatin1Char('s')) + pair;
        // 32766 + 2 is one unit too long. Cutting at 32767 would leave half a pair, so the whole
        // character goes and 32766 units remain.
        QTest::newRow("a pair across the limit")
            << QString(32766, QLatin1Char('s')) + pair << QString(32766, QLatin1Char('s'));
        QTest::newRow("megabytes")
            << QString(4 << 20, QLatin1Char('Z')) << QString(32767, QLatin1Char('Z'));
    }

    void longValuesSurviveLoadAndSave() {
        QFETCH(QString, stored);
        QFETCH(QString, loaded);
        for (const char* name : {"eGameSeed", "eControlLeft", "eCharacterSet_FN"}) {
            {
                // The block destroys the raw writer, which flushes the value to the file before
                // LoadAll opens it.
                QSettings raw(IniPath(), QSettings::IniFormat);
                raw.setValue(kFullGroup + QString(name), stored);
            }
            auto window = MakeWindow();
            LoadAll(window.get(), IniPath());
            QCOMPARE(Edit(window.get(), name)->text(), loaded);
            QVERIFY(SaveAll(window.get(), IniPath()));
            // The saved value is the shortened one, so an overlong text does not survive the first
            // save.
            QSettings raw(IniPath(), QSettings::IniFormat);
            QCOMPARE(raw.value(kFullGroup + QString(name)).toString(), loaded);
        }
    }

    // A key that QSettings reads but cannot write back (one ending in a
    // slash) must not make the saved file one that no later start can read.
    void handWrittenKeysNeverBreakTheSavedFile_data() {
        QTest::addColumn<QByteArray>("line");
        // Whether the file goes aside: a key that cannot be written back is
        // left out, and the file as it was is kept.
        QTest::addColumn<bool>("keptAside");
        QTest::newRow("a key ending in a slash")
            << QByteArray("Quorvane\\Trels\\_v1.00\\_users\\App\\Form/=1") << true;
        QTest::newRow("a lone slash") << QByteArray("/=1") << true;
        // Nothing here that cannot be written back: the file stays in place.
        QTest::newRow("two slashes") << QByteArray("Quorvane//=x") << false;
        // Read as "odd//name//x/": remove() tidies the name and misses it.
        QTest::newRow("doubled slashes and a key without a name")
            << QByteArray("[odd\\\\name\\\\x]\n=1\n[software]") << true;
    }

    void handWrittenKeysNeverBreakTheSavedFile() {
        QFETCH(QByteArray, line);
        QFETCH(bool, keptAside);
        const QByteArray content =
            "[software]\n" + line + "\nQuorvane\\Trels\\_v1.00\\_users\\App\\eGameSeed=Mine\n";
        WriteFile(IniPath(), content);
        auto window = MakeWindow();
        LoadAll(window.get(), IniPath());
        QCOMPARE(Edit(window.get(), "eGameSeed")->text(), "Mine");
        QVERIFY(SaveAll(window.get(), IniPath()));
        // The next start reads every setting back.
        auto restarted = MakeWindow();
        // The box is emptied first, so the text found after loading can come from nowhere but the
        // file.
        Edit(restarted.get(), "eGameSeed")->clear();
        LoadAll(restarted.get(), IniPath());
        QCOMPARE(Edit(restarted.get(), "eGameSeed")->text(), "Mine");
        QSettings raw(IniPath(), QSettings::IniFormat);
        for (const auto& setting : kSettingsTable)
            QVERIFY2(raw.contains(kFullGroup + QString(setting.name)), setting.name);
        // No error means the saved file parses as a whole, including any odd key that was kept.
        QCOMPARE(raw.status(), QSettings::NoError);
        // Whatever had to be left out is kept in the file set aside.
        QCOMPARE(QFile::exists(IniPath() + ".bad"), keptAside);
        if (keptAside) QCOMPARE(ReadFile(IniPath() + ".bad"), content);
    }

    void lastCopyToCloseWins() {
        auto a = MakeWindow();
        auto b = MakeWindow();
        LoadAll(a.get(), IniPath());
        LoadAll(b.get(), IniPath());
        Edit(a.get(), "eGameSeed")->setText("From A");
        Edit(b.get(), "eGameSeed")->setText("From B");
        Edit(b.get(), "eControlUp")->setText("UP");
        // B saves first and A last. A writes all its settings, including the eControlUp it never
        // changed, so its layout value N replaces B's UP.
        QVERIFY(SaveAll(b.get(), IniPath()));
        QVERIFY(SaveAll(a.get(), IniPath()));
        auto c = MakeWindow();
        LoadAll(c.get(), IniPath());
        QCOMPARE(Edit(c.get(), "eGameSeed")->text(), "From A");
        QCOMPARE(Edit(c.get(), "eControlUp")->text(), "N"); // not merged with B's
    }
};

// This supplies main with a QApplication, which the widgets need. The .moc file is included
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(SettingsStoreTest)
#include "settings_store_test.moc"
