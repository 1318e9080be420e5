// The runs list on real recordings in a temporary game folder: the figures
// proved by replay and kept in the index, files that are changed, damaged or
// no recordings at all, pruning into a real trash, and the Runs page in the
// window beside the strip and trels-play.
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QtTest>
#include <map>
#include <sys/stat.h>
#include <utime.h>

#include "game/session.h"
#include "record/recorder.h"
#include "record/replay.h"
#include "shell/game_recording.h"
#include "shell/message_box.h"
#include "shell/playback.h"
#include "shell/runs_page.h"
#include "shell/status_strip.h"
#include "storage/runs_folder.h"
#include "test_files.h"
#include "test_walk.h"
#include "test_window.h"
#include "text/seed_link.h"

using namespace trels;

namespace {

const QString Golden = QStringLiteral(TRELS_SOURCE_DIR "/tests/data/recordings/");
// The two golden games: one takes a treasure and explores the more, the
// other takes a potion.
const QString TreasureGame = Golden + QStringLiteral("walk-align-drop-fullscreen.trelsrec");
const QString PotionGame = Golden + QStringLiteral("walk-and-resize.trelsrec");

QByteArray Edited(const QString& path, const char* from, const char* to) {
    QByteArray bytes = ReadAll(path);
    const qsizetype at = bytes.indexOf(from);
    if (at < 0) qFatal("no \"%s\" in %s", from, qPrintable(path));
    return bytes.replace(at, qsizetype(std::strlen(from)), to);
}

// A run's file as the game names it, started at the minute given.
QString RunName(int minute, const char* seed = "Case Nightmare Green") {
    return QStringLiteral("2026-05-01_10-%1-00_%2.trelsrec")
        .arg(minute, 2, 10, QChar(u'0'))
        .arg(QString::fromUtf8(seed));
}

void Put(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(RecordingsFolder);
    WriteAll(RecordingsFolder + u'/' + name, bytes);
}

std::map<QString, TRunEntry> ByName(const TRunsFolder& folder) {
    std::map<QString, TRunEntry> out;
    for (const TRunEntry& e : folder.Entries())
        out[QString::fromStdString(e.name)] = e;
    return out;
}

std::map<QString, std::uint8_t> RecordsByName(const TRunsFolder& folder) {
    std::map<QString, std::uint8_t> out;
    for (std::size_t i = 0; i < folder.Entries().size(); ++i)
        out[QString::fromStdString(folder.Entries()[i].name)] = folder.Records()[i];
    return out;
}

// trels-play's figures of a recording, by key.
std::map<QString, QString> PlayFigures(const QString& path) {
    QProcess play;
    play.start(QStringLiteral(TRELS_PLAY_TOOL), {QStringLiteral("--figures"), path});
    std::map<QString, QString> out;
    if (!play.waitForFinished(30000)) return out;
    for (const QString& line : QString::fromUtf8(play.readAllStandardOutput()).split(u'\n')) {
        const qsizetype space = line.indexOf(u' ');
        if (space > 0) out[line.left(space)] = line.mid(space + 1);
    }
    return out;
}

} // namespace

class RunsListTest : public QObject {
    Q_OBJECT

    TTestGameFolder FGameFolder;

  private slots:
    void initTestCase() { RecordMessagesInstead(true); }
    void init() {
        QVERIFY(FGameFolder.Enter());
        // The desktop's trash, inside the test's folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(FGameFolder.FilePath(QStringLiteral("data"))));
        QVERIFY(CopyShippedSheet());
        TakeRecordedMessages();
    }
    void cleanup() { FGameFolder.Leave(); }

    // Every file is listed with what its replay came to; a file with one
    // changed tick or one changed check holds no record, however good its
    // figures, and files that are damaged or no recordings at all are
    // listed as such beside the others.
    void onlyARecordingThatReplaysWithEveryCheckHoldsARecord() {
        Put(RunName(1), ReadAll(PotionGame));
        Put(RunName(2), Edited(TreasureGame, "c 1000 15 36", "c 1000 15 37")); // a check
        Put(RunName(3), Edited(TreasureGame, "\nk U\n", "\nk D\n"));           // a tick's keys
        Put(RunName(4), Edited(TreasureGame, "\nt 99\n", "\nt 100\n"));        // a tick more
        Put(RunName(5), Edited(TreasureGame, "end 1186\n", ""));
        Put(RunName(6), "TRELS-RECORDING 9\nwhatever\n");
        Put(RunName(7), "a picture, perhaps\n");
        Put(RunName(8), QByteArray());
        TRunsFolder folder(RecordingsFolder);
        folder.Refresh(0);
        folder.WaitUntilSettled();
        const auto runs = ByName(folder);
        const auto records = RecordsByName(folder);
        QCOMPARE(runs.size(), 8u);
        const struct {
            int minute;
            TRunProof proof;
            std::uint64_t failedTick;
        } cases[] = {
            {1, TRunProof::Proved, 0},
            {2, TRunProof::CheckFailed, 1000},
            {3, TRunProof::CheckFailed, 1000},
            {4, TRunProof::Damaged, 0},
            {5, TRunProof::Cut, 0},
            {6, TRunProof::NotRead, 0},
            {7, TRunProof::NotRead, 0},
            {8, TRunProof::NotRead, 0},
        };
        for (const auto& c : cases) {
            const TRunEntry& e = runs.at(RunName(c.minute));
            QVERIFY2(e.bKnown, qPrintable(RunName(c.minute)));
            QCOMPARE(int(e.proof), int(c.proof));
            QCOMPARE(e.failedTick, c.failedTick);
            QCOMPARE(int(records.at(RunName(c.minute))),
                     c.minute == 1 ? RecordTreasure | RecordExplored : RecordNone);
        }
        // The changed check replays to the treasure game's own figures,
        // better than the potion game's: refused all the same.
        QCOMPARE(runs.at(RunName(2)).figures.treasures, 1u);
        QVERIFY(runs.at(RunName(2)).figures.explored > runs.at(RunName(1)).figures.explored);
        QCOMPARE(runs.at(RunName(1)).figures.treasures, 0u);
        QCOMPARE(runs.at(RunName(1)).seedUtf8, std::string("Case Nightmare Green"));
    }

    // The index stands for each file only as the file was: the next load
    // takes every run from it without a replay, but a file touched since,
    // or an entry edited by hand, is replayed again, and what the index
    // claimed counts for nothing.
    void theIndexCountsOnlyForTheFileAsItWas() {
        Put(RunName(1), ReadAll(PotionGame));
        Put(RunName(2), ReadAll(TreasureGame));
        Put(RunName(3), ReadAll(TreasureGame));
        {
            TRunsFolder folder(RecordingsFolder);
            folder.Refresh(0);
            folder.WaitUntilSettled();
        }
        const QString index = RecordingsFolder + u'/' + QLatin1String(RunsIndexName);
        QVERIFY(QFileInfo::exists(index));
        TRunsFolder folder(RecordingsFolder);
        folder.Load();
        for (const TRunEntry& e : folder.Entries())
            QVERIFY2(e.bKnown, e.name.c_str());
        const auto proved = ByName(folder);

        // Touched: the same bytes, another time.
        struct stat s = {};
        const QByteArray touched = QFile::encodeName(RecordingsFolder + u'/' + RunName(3));
        QVERIFY(::stat(touched.constData(), &s) == 0);
        const utimbuf later{s.st_atime, s.st_mtime + 10};
        QVERIFY(::utime(touched.constData(), &later) == 0);
        // Edited: the potion game claims ten treasures.
        QByteArray text = ReadAll(index);
        const QByteArray potionLine = [&] {
            for (const QByteArray& line : text.split('\n'))
                if (line.startsWith("r " + RunName(1).toUtf8().toHex() + ' ')) return line;
            return QByteArray();
        }();
        QVERIFY(!potionLine.isEmpty());
        QList<QByteArray> fields = potionLine.split(' ');
        QCOMPARE(fields[10], QByteArray("0"));
        fields[10] = "10";
        text.replace(potionLine, fields.join(' '));
        WriteAll(index, text);

        folder.Load();
        auto runs = ByName(folder);
        QVERIFY(!runs.at(RunName(1)).bKnown);
        QVERIFY(runs.at(RunName(2)).bKnown);
        QVERIFY(!runs.at(RunName(3)).bKnown);
        QCOMPARE(int(RecordsByName(folder).at(RunName(2))), RecordTreasure | RecordExplored);
        // Replayed again, each comes to what it is.
        folder.Refresh(0);
        folder.WaitUntilSettled();
        runs = ByName(folder);
        QCOMPARE(runs.at(RunName(1)).figures, proved.at(RunName(1)).figures);
        QCOMPARE(runs.at(RunName(3)).figures, proved.at(RunName(3)).figures);
        QVERIFY(runs.at(RunName(3)).stamp != proved.at(RunName(3)).stamp);
        QVERIFY(!ReadAll(index).contains(fields.join(' ')));
        // A file being recorded is listed, but left for later.
        Put(RunName(4), ReadAll(PotionGame));
        folder.SetBusyFile(RunName(4));
        folder.Refresh(0);
        folder.WaitUntilSettled();
        QVERIFY(!ByName(folder).at(RunName(4)).bKnown);
    }

    // Past the limit, the oldest runs that hold no record go to the trash,
    // each with its note of where it came from, and leave the index; the
    // newest and the record holders stay.
    void pruningMovesTheOldestRunsThatHoldNoRecordToTheTrash() {
        for (int minute = 0; minute < 14; ++minute)
            Put(RunName(minute), ReadAll(PotionGame));
        Put(RunName(20, "Other"), Edited(PotionGame, "end 920\n", "")); // newest, cut
        TRunsFolder folder(RecordingsFolder);
        QStringList told;
        connect(&folder, &TRunsFolder::Pruned, this, [&](const QStringList& n) { told += n; });
        folder.Refresh(10);
        folder.WaitUntilSettled();
        // The oldest holds the seed's records (the first of equal runs);
        // the next three go.
        const QStringList gone = {RunName(1), RunName(2), RunName(3), RunName(4)};
        QCOMPARE(told.size(), 4);
        const QString trash = FGameFolder.FilePath(QStringLiteral("data/Trash"));
        for (const QString& name : gone) {
            QVERIFY2(told.contains(name), qPrintable(told.join(u',')));
            QVERIFY(!QFileInfo::exists(RecordingsFolder + u'/' + name));
            QCOMPARE(ReadAll(trash + QStringLiteral("/files/") + name), ReadAll(PotionGame));
            QVERIFY(ReadAll(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"))
                        .contains("Path="));
        }
        QVERIFY(QFileInfo::exists(RecordingsFolder + u'/' + RunName(0)));
        QCOMPARE(folder.Entries().size(), 11u);
        TRunsFolder again(RecordingsFolder);
        again.Load();
        QCOMPARE(again.Entries().size(), 11u);
        for (const TRunEntry& e : again.Entries())
            QVERIFY2(e.bKnown, e.name.c_str());
    }

    // A game continued from the middle of an old run is listed with the
    // figures of the whole game, proved through both files; the old file it
    // goes on from is kept while it is, even past the limit and while it is
    // being recorded, and the other old runs go as before.
    void aContinuedRunIsTheWholeGameAndKeepsTheFileItGoesOnFrom() {
        for (int minute = 0; minute < 6; ++minute)
            Put(RunName(minute), ReadAll(PotionGame));
        const TRecording parent = ParseRecording(ReadAll(PotionGame).toStdString()).recording;
        const std::uint64_t tick = parent.ticks / 2;
        TRunFigures live;
        {
            TGameSession session;
            TReplay replay(session, parent);
            replay.Begin();
            replay.SeekTo(tick);
            TGameRecorder recorder(session);
            std::string error;
            QVERIFY2(recorder.ContinueAfter(
                         parent, tick, QFile::encodeName(RunName(1)).toStdString(),
                         QFile::encodeName(RecordingsFolder + u'/' + RunName(30)).toStdString(),
                         error),
                     error.c_str());
            TControlFlags held;
            held[TControl::Right] = true;
            for (int i = 0; i < 300; ++i)
                recorder.Tick(held);
            recorder.Stop();
            live = session.Figures();
        }
        TRunsFolder folder(RecordingsFolder);
        QStringList told;
        connect(&folder, &TRunsFolder::Pruned, this, [&](const QStringList& n) { told += n; });
        folder.Refresh(2);
        folder.WaitUntilSettled();
        const TRunEntry continued = ByName(folder).at(RunName(30));
        QCOMPARE(int(continued.proof), int(TRunProof::Proved));
        QCOMPARE(continued.figures, live);
        QCOMPARE(continued.figures.ticks, tick + 300);
        QCOMPARE(continued.parent, QFile::encodeName(RunName(1)).toStdString());
        // The first holds the seed's records; the one continued stays.
        told.sort();
        QCOMPARE(told, (QStringList{RunName(2), RunName(3), RunName(4)}));
        QVERIFY(QFileInfo::exists(RecordingsFolder + u'/' + RunName(1)));
        // Known from the index at the next start, as it was.
        TRunsFolder again(RecordingsFolder);
        again.Load();
        QCOMPARE(ByName(again).at(RunName(30)), continued);

        // While it is being recorded it is not replayed, and still keeps it.
        for (int minute = 40; minute < 44; ++minute)
            Put(RunName(minute), ReadAll(PotionGame));
        again.SetBusyFile(RunName(30));
        again.Refresh(2);
        again.WaitUntilSettled();
        QVERIFY(!ByName(again).at(RunName(30)).bKnown);
        QVERIFY(QFileInfo::exists(RecordingsFolder + u'/' + RunName(1)));
        QVERIFY(!QFileInfo::exists(RecordingsFolder + u'/' + RunName(5)));
    }

    // A run under a second that took nothing leaves no file; a longer one,
    // or a short one that took something, is kept.
    void aShortRunThatTookNothingIsNotKept() {
        auto w = OpenTestWindow(TTestTick::ByHand, QSize(640, 480));
        QVERIFY(w);
        const auto files = [] {
            return QDir(RecordingsFolder).entryList({QStringLiteral("*.trelsrec")}, QDir::Files);
        };
        // The one file is the new game's, which has not ticked yet (and may
        // take the name the short one had).
        const auto ticksIn = [](const QString& name) {
            return ParseRecording(ReadAll(RecordingsFolder + u'/' + name).toStdString())
                .recording.ticks;
        };
        w->RunTicks(int(ShortRunTicks) - 1);
        QCOMPARE(files().size(), 1);
        w->btnStartSetGameClick();
        QCOMPARE(files().size(), 1);
        QCOMPARE(ticksIn(files()[0]), 0u);
        w->RunTicks(int(ShortRunTicks));
        w->btnStartSetGameClick();
        QCOMPARE(files().size(), 2);
        // The potion on the top row is taken within the first second.
        int tick = 0;
        while (w->Session().Figures().potions == 0 && WalkOneTick(*w, tick))
            ++tick;
        QVERIFY(tick < int(ShortRunTicks));
        w->btnStartSetGameClick();
        QCOMPARE(files().size(), 3);
    }

    // A run played in the window: the Runs page lists it with the figures
    // the strip showed and trels-play prints, marks its records, plays it
    // back on a double-click, and copies its seed's link.
    void theRunsPageShowsTheFiguresOfTheStripAndOfTrelsPlay() {
        auto w = OpenTestWindow(TTestTick::ByHand, QSize(900, 600));
        QVERIFY(w);
        for (int i = 0; WalkOneTick(*w, i); ++i) {
        }
        const TRunFigures played = w->Session().Figures();
        QVERIFY(played.treasures > 0 && played.potions > 0);
        w->ShowRunFigures(true);
        const QString strip = Parts(*w).Find<QLabel>("lRunFigures")->toolTip();
        QCOMPARE(strip, RunFiguresLine(played));
        const QString file = QFileInfo(RecordingsFolder + u'/' +
                                       QDir(RecordingsFolder).entryList(QDir::Files).value(0))
                                 .fileName();
        w->btnStartSetGameClick(); // the walk's game ends; another is recorded

        // The runs looked over in the background, as a while after the start:
        // a page not yet opened counts them but has made no list.
        auto* page = Parts(*w).Find<TRunsPage>("tsRuns");
        page->Refresh();
        page->Folder().WaitUntilSettled();
        QVERIFY(!w->findChild<QTreeView*>());
        QCOMPARE(Parts(*w).Find<QLabel>("lRunsState")->text(), QStringLiteral("2 runs"));
        // Opened, it lists what was read at once, before the new look.
        Parts(*w).pcMain()->setCurrentWidget(page);
        auto* view = Parts(*w).Find<QTreeView>("tvRuns");
        QAbstractItemModel* model = view->model();
        QCOMPARE(model->rowCount(), 2);
        page->Folder().WaitUntilSettled();
        QCOMPARE(model->rowCount(), 2);
        QModelIndex walk;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, TRunsPage::colProof).data().toString() == "Proved")
                walk = model->index(r, 0);
            else
                QCOMPARE(model->index(r, TRunsPage::colProof).data().toString(),
                         QStringLiteral("Being played"));
        QVERIFY(walk.isValid());
        const auto cell = [&](int column) {
            return walk.siblingAtColumn(column).data().toString();
        };
        const QString line = QStringLiteral("Time %1  Treasure %2  Potions %3  Explored %4")
                                 .arg(cell(TRunsPage::colTime), cell(TRunsPage::colTreasure),
                                      cell(TRunsPage::colPotions), cell(TRunsPage::colExplored));
        QCOMPARE(line, strip);
        QCOMPARE(cell(TRunsPage::colSeed), QStringLiteral("Case Nightmare Green"));
        QCOMPARE(cell(TRunsPage::colRecord), QStringLiteral("\u2605 Treasure, explored"));

        const auto figures = PlayFigures(RecordingsFolder + u'/' + file);
        QCOMPARE(figures.at("proof"), QStringLiteral("proved"));
        QCOMPARE(figures.at("ticks"), QString::number(played.ticks));
        QCOMPARE(figures.at("treasures"), cell(TRunsPage::colTreasure));
        QCOMPARE(figures.at("potions"), cell(TRunsPage::colPotions));
        QCOMPARE(figures.at("explored"), QString::number(played.explored));

        // Its seed's link, and the newest run can be continued.
        view->setCurrentIndex(walk);
        QVERIFY(Parts(*w).Find<QPushButton>("btnContinueRun")->isEnabled());
        Parts(*w).Find<QPushButton>("btnCopyRunLink")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString::fromStdString(FormatSeedLink("Case Nightmare Green", true)));
        const QRect at = view->visualRect(walk);
        // As a mouse does it: a press and release, then the second press.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at.center());
        QVERIFY(w->Playback()->Active());
        QVERIFY(w->windowTitle().endsWith(QStringLiteral(" - playing ") + file));
        QCOMPARE(Parts(*w).pcMain()->currentIndex(), 0);

        // Today's game goes into the daily games' group, which stays first
        // whichever column sorts the runs, either way.
        w->Playback()->StopPlayback();
        w->btnTodaysGameClick();
        for (int i = 0; WalkOneTick(*w, i); ++i) {
        }
        w->btnStartSetGameClick();
        Put(RunName(1), ReadAll(PotionGame));
        Put(RunName(2), ReadAll(TreasureGame));
        Put(RunName(3), Edited(TreasureGame, "\nt 99\n", "\nt 100\n"));
        Parts(*w).pcMain()->setCurrentWidget(page);
        page->Folder().WaitUntilSettled();
        QCOMPARE(model->rowCount(), 5); // the group, then four runs
        for (const int column : {int(TRunsPage::colTreasure), int(TRunsPage::colDate)})
            for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
                view->sortByColumn(column, order);
                QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Daily games (2)"));
                const QModelIndex daily = model->index(0, 0);
                QCOMPARE(model->rowCount(daily), 2);
                QCOMPARE(model->index(0, TRunsPage::colSeed, daily).data().toString(),
                         DailySeed(QDateTime::currentDateTimeUtc()));
                for (int r = 2; r < model->rowCount(); ++r) {
                    const qlonglong a = model->index(r - 1, column).data(Qt::UserRole).toLongLong();
                    const qlonglong b = model->index(r, column).data(Qt::UserRole).toLongLong();
                    QVERIFY2(order == Qt::AscendingOrder ? a <= b : a >= b,
                             qPrintable(QStringLiteral("column %1, row %2").arg(column).arg(r)));
                }
            }
        // With TRELS_RUNS_SHOT=FILE, the page as a player sees it after a
        // few games, today's among them, and a file that was damaged.
        const QString shot = qEnvironmentVariable("TRELS_RUNS_SHOT");
        if (shot.isEmpty()) return;
        view->expandAll();
        view->setCurrentIndex(model->index(1, 0));
        w->resize(932, 480);
        QApplication::processEvents();
        QVERIFY(w->grab().save(shot));
    }
};

QTEST_MAIN(RunsListTest)
#include "runs_list_test.moc"
