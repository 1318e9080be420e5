// What the player keeps, seen through the game window on the offscreen
// platform: the seeds list and the settings across starts and quits, saves
// made while a game runs, and files that an export would replace. Every test
// runs in a fresh temporary game folder with its own config folder.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/windowed_paint_box.h"
#include "storage/ini_store.h"
#include "storage/seeds_file.h"
#include "test_files.h"
#include "test_window.h"

using namespace trels;

namespace {

void WriteSheet(const QString& path) {
    QImage sheet(273, 273, QImage::Format_RGB32);
    sheet.fill(Qt::darkGreen);
    QVERIFY(sheet.save(path, "PNG"));
}

QString SeedLinesText(int first, int last) {
    QString text;
    for (int n = first; n <= last; ++n)
        text += QStringLiteral("seed %1\r\n").arg(n);
    return text;
}

// Counts the events of one kind that reach a widget, and keeps what a
// question gave at the first of them.
class TEventSpy : public QObject {
  public:
    TEventSpy(QObject* watched, QEvent::Type type, std::function<bool()> question)
        : FType(type), FQuestion(std::move(question)) {
        watched->installEventFilter(this);
    }
    int count = 0;
    bool firstSaw = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == FType && count++ == 0) firstSaw = FQuestion();
        return QObject::eventFilter(watched, event);
    }

  private:
    QEvent::Type FType;
    std::function<bool()> FQuestion;
};

} // namespace

class SavedDataTest : public QObject {
    Q_OBJECT

    TTestGameFolder FGameFolder;

    static std::unique_ptr<TMain> Open() { return OpenTestWindow(TTestTick::Running); }

    static QString IniPath() { return IniRegistryStore::DefaultFilePath(); }

  private slots:
    void initTestCase() { RecordMessagesInstead(true); }

    void init() {
        QVERIFY(FGameFolder.Enter()); // its settings in a folder of its own
        WriteSheet(QStringLiteral("trelscs.png"));
        TakeRecordedMessages();
    }

    void cleanup() { FGameFolder.Leave(); }

    // A stored seed that the code page lacks is kept in the list as itself,
    // so later starts find it listed and the full list keeps its oldest
    // seeds: five starts and quits change nothing after the first.
    void nonLatinSeedSurvivesStartsAndQuits_data() {
        QTest::addColumn<QString>("seed");
        QTest::newRow("Cyrillic") << QString::fromUtf16(u"Зелёный кошмар");
        QTest::newRow("CJK") << QString::fromUtf16(u"東京");
        QTest::newRow("beyond the BMP") << QString::fromUtf16(u"\U0001F409 dragon");
    }

    void nonLatinSeedSurvivesStartsAndQuits() {
        QFETCH(QString, seed);
        WriteAll(QStringLiteral("trelseeds.txt"), SeedLinesText(1, 99).toLatin1());
        {
            IniRegistryStore store;
            WriteSettingString(store, "eGameSeed", seed.toStdString());
            QVERIFY(store.Sync());
        }
        const QString expected = SeedLinesText(1, 99) + seed + QStringLiteral("\r\n");
        for (int cycle = 1; cycle <= 5; ++cycle) {
            auto w = Open();
            QVERIFY(w);
            w->close(); // saves
            w.reset();
            QCOMPARE(ReadAll(QStringLiteral("trelseeds.txt")),
                     QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
        }
        QVERIFY(TakeRecordedMessages().isEmpty());
    }

    // A list of the longest seeds the seed box takes, as long as a megabyte
    // once the stored seed joins it: the stored seed is recorded at the first
    // start and stays at the next, with every older seed before it.
    void longestSeedsKeepTheNewest() {
        QByteArray list;
        for (int n = 0; n < 31; ++n)
            list += QByteArray(1, char('A' + n % 26)) +
                    QByteArray::number(n).rightJustified(2, '0') +
                    QByteArray(SeedsFileMaxLineLength - 3, 'x') + "\r\n";
        WriteAll(QStringLiteral("trelseeds.txt"), list);
        const QString seed(SeedsFileMaxLineLength, QLatin1Char('s'));
        {
            IniRegistryStore store;
            WriteSettingString(store, "eGameSeed", seed.toStdString());
            QVERIFY(store.Sync());
        }
        for (int cycle = 1; cycle <= 2; ++cycle) {
            auto w = Open();
            QVERIFY(w);
            QCOMPARE(Parts(*w).eGameSeed()->text(), seed);
            w->close(); // saves
            w.reset();
            QCOMPARE(ReadAll(QStringLiteral("trelseeds.txt")), list + seed.toLatin1() + "\r\n");
        }
        TakeRecordedMessages(); // a seed this long is played, not recorded
    }

    // Each game start keeps the list and the settings at once, so a game that
    // ends without its own shutdown (a crash, a lost display) loses nothing
    // from before that start; but only once the new level is painted, so that
    // the disk never holds up the start.
    void gameStartSavesTheListAndSettings() {
        auto w = Open();
        QVERIFY(w);
        w->findChild<QLineEdit*>(QStringLiteral("eControlDrop"))->setText(QStringLiteral("DEL"));
        Parts(*w).cbBlitzMode()->setChecked(true);
        Parts(*w).eGameSeed()->setText(QStringLiteral("Second Game"));
        const auto saved = [] {
            return ReadAll(QStringLiteral("trelseeds.txt")).endsWith("Second Game\r\n");
        };
        TEventSpy paints(Parts(*w).PaintBox(), QEvent::Paint, [&] { return saved(); });
        Parts(*w).btnStartSetGame()->click();
        QTRY_VERIFY(saved());
        QVERIFY(paints.count > 0);
        QVERIFY2(!paints.firstSaw, "the start saved before the new level was painted");
        IniRegistryStore store;
        QCOMPARE(ReadSettingString(store, "eGameSeed", ""), std::string("Second Game"));
        QCOMPARE(ReadSettingString(store, "eControlDrop", ""), std::string("DEL"));
        QVERIFY(ReadSettingBool(store, "cbBlitzMode", false));
        QVERIFY(TakeRecordedMessages().isEmpty());
    }

    // A save that fails is said once at the game starts, naming what is in
    // the way: not at each start, and the config folder by name when it
    // cannot be made. The save at exit says what still fails.
    void failedSaveIsSaidOnceNamingTheFolder() {
        const QString config = FGameFolder.FilePath(QStringLiteral("config"));
        WriteAll(config, "a file where the folder should be");
        auto w = Open();
        QVERIFY(w);
        QStringList told;
        for (const char* seed : {"One", "Two"}) {
            Parts(*w).eGameSeed()->setText(QString::fromLatin1(seed));
            Parts(*w).btnStartSetGame()->click();
            QTRY_VERIFY(
                ReadAll(QStringLiteral("trelseeds.txt")).endsWith(seed + QByteArray("\r\n")));
            told += TakeRecordedMessages();
        }
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(config + QStringLiteral("/Trels")), qPrintable(told[0]));
        w->close(); // saves
        w.reset();
        const QStringList messages = TakeRecordedMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(config + QStringLiteral("/Trels")), qPrintable(messages[0]));
        QVERIFY(ReadAll(QStringLiteral("trelseeds.txt")).endsWith("Two\r\n"));
    }

    // Export replaces an older export (any PNG) without a word, and asks
    // before it replaces anything else, naming the file; No keeps it.
    void exportAsksBeforeReplacingAnotherFile_data() {
        QTest::addColumn<QString>("existing"); // what the name holds: "", "text", "png"
        QTest::addColumn<bool>("link");        // the name is a link to it
        QTest::addColumn<bool>("absolute");
        QTest::addColumn<bool>("asked");
        QTest::newRow("no file") << "" << false << false << false;
        QTest::newRow("an older export") << "png" << false << false << false;
        QTest::newRow("a text file") << "text" << false << false << true;
        QTest::newRow("a text file, absolute name") << "text" << false << true << true;
        QTest::newRow("a link to a text file") << "text" << true << false << true;
        QTest::newRow("an empty file") << "empty" << false << false << true;
    }

    void exportAsksBeforeReplacingAnotherFile() {
        QFETCH(QString, existing);
        QFETCH(bool, link);
        QFETCH(bool, absolute);
        QFETCH(bool, asked);
        const QByteArray text = existing == "text" ? "my notes\n" : QByteArray();
        const QString target = QStringLiteral("notes.txt");
        if (existing == "png") WriteSheet(target);
        if (existing == "text" || existing == "empty") WriteAll(target, text);
        const QString name = link ? QStringLiteral("link.png") : target;
        if (link) QVERIFY(QFile::link(target, name));
        auto w = Open();
        QVERIFY(w);
        Parts(*w).eExportCS_FN()->setText(absolute ? QDir::current().absoluteFilePath(name) : name);

        const auto reset = qScopeGuard([] { AnswerRecordedMessagesWith(QMessageBox::NoButton); });
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            const QByteArray before = ReadAll(target);
            AnswerRecordedMessagesWith(answer);
            Parts(*w).btnExportCS()->click();
            const QStringList messages = TakeRecordedMessages();
            QCOMPARE(messages.size(), asked ? 1 : 0);
            if (asked)
                QVERIFY2(messages[0].contains(QDir::current().absoluteFilePath(name)),
                         qPrintable(messages[0]));
            const bool bReplaced = !asked || answer == QMessageBox::Yes;
            QCOMPARE(ReadAll(target).startsWith("\x89PNG"), bReplaced);
            if (!bReplaced) QCOMPARE(ReadAll(target), before);
            if (asked && bReplaced) QCOMPARE(QImage(target).size(), QSize(273, 1089));
            QCOMPARE(QFileInfo(name).isSymLink(), link);
            if (!asked) break;
        }
    }
};

QTEST_MAIN(SavedDataTest)
#include "saved_data_test.moc"
