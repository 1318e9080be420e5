// "Start a 3-Minute Sprint" in the window, with real widgets on the offscreen
// platform: the strip's clock, the end at tick 18,000 with the hero standing
// still and the recording closed, its playback, and a pause that costs no
// sprint time.
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "game/session.h"
#include "record/recording.h"
#include "record/run_proof.h"
#include "shell/game_clock.h"
#include "shell/game_recording.h"
#include "shell/help_overlay.h"
#include "shell/message_box.h"
#include "shell/playback.h"
#include "shell/status_strip.h"
#include "test_files.h"
#include "test_window.h"

using namespace trels;

namespace {

QLabel* Figures(const TMain& w) {
    return Parts(w).Find<QLabel>("lRunFigures");
}

QString FiguresShown(TMain& w) {
    w.ShowRunFigures(true);
    return Figures(w)->toolTip();
}

// Holds a way (and now and then Drop) for a few ticks at a time, as a
// player walking about would, and runs those ticks as one late firing of the
// timer runs them.
void Walk(TMain& w, int ticks, std::uint32_t& seed) {
    while (ticks > 0) {
        seed = seed * 1664525u + 1013904223u;
        w.Controls().ControlFlags = {};
        w.Controls().ControlFlags[static_cast<TControl>(seed >> 30)] = true;
        w.Controls().ControlFlags[TControl::Drop] = (seed >> 8 & 7u) == 0;
        const int run = std::min(ticks, 23);
        w.RunTicks(run);
        ticks -= run;
    }
    w.Controls().ControlFlags = {};
}

void StartSprint(TMain& w, const QString& seed, bool bRooms) {
    Parts(w).eGameSeed()->setText(seed);
    Parts(w).cbMazeRooms()->setChecked(bRooms);
    Parts(w).pcMain()->setCurrentIndex(1);
    Parts(w).Find<QPushButton>("btnStartSprint")->click();
}

QString OnlyRecording() {
    const QStringList files = QDir(RecordingsFolder).entryList(QDir::Files, QDir::Name);
    return files.size() == 1 ? RecordingsFolder + u'/' + files[0] : QString();
}

} // namespace

class SprintTest : public QObject {
    Q_OBJECT

    TTestGameFolder FGameFolder;

  private slots:
    void initTestCase() { RecordMessagesInstead(true); }
    void init() {
        QVERIFY(FGameFolder.Enter());
        QVERIFY(CopyShippedSheet());
        TakeRecordedMessages();
    }
    void cleanup() {
        QVERIFY(TakeRecordedMessages().isEmpty());
        FGameFolder.Leave();
    }

    // The sprint plays the seed in the box with its rooms option; the strip
    // counts its time down, and tick 18,000 ends it: the strip says so, the
    // recording is closed with its last check, and no key or tick after it
    // moves the hero or changes a figure. Its playback ends at the same tick
    // with the same figures, and the next game is an ordinary one.
    void aSprintEndsAtTick18000InTheWindowAndInPlayback() {
        auto w = OpenTestWindow(TTestTick::ByHand, QSize(640, 480));
        QVERIFY(w);
        StartSprint(*w, QStringLiteral("Region"), false);
        QCOMPARE(w->windowTitle(), QStringLiteral("Trels - [Region]"));
        QCOMPARE(Parts(*w).pcMain()->currentIndex(), 0);
        QVERIFY(w->Session().Sprint());
        QVERIFY(!w->Session().Rooms());
        QCOMPARE(w->Session().SeedBytes(), std::string("Region"));
        QVERIFY(Figures(*w)->toolTip().startsWith(
            QStringLiteral("Sprint 3:00 left  Treasure 0  Potions 0  Explored ")));

        std::uint32_t seed = 7;
        Walk(*w, 17999 - 99, seed);
        QVERIFY(FiguresShown(*w).startsWith(QStringLiteral("Sprint 0:01 left  Treasure ")));
        if (const QByteArray shot = qgetenv("TRELS_SPRINT_SHOT"); !shot.isEmpty())
            w->grab().save(QString::fromLocal8Bit(shot) + "-left.png");
        Walk(*w, 99, seed);
        QCOMPARE(w->Session().TickCount(), SprintTicks - 1);
        QVERIFY(!w->Session().SprintOver());
        QCOMPARE(w->TickSource(), TTickKind::Recorded);
        QVERIFY(FiguresShown(*w).startsWith(QStringLiteral("Sprint 0:01 left  ")));

        // The last tick, walking: shown at once, whatever the wall clock.
        w->Controls().ControlFlags[TControl::Right] = true;
        w->RunTicks(1);
        const TRunFigures end = w->Session().Figures();
        QCOMPARE(end.ticks, SprintTicks);
        QVERIFY(end.bSprint);
        QVERIFY2(end.treasures > 0, "the walk takes something to rank by");
        QVERIFY(end.lastTreasureTick > 0 && end.lastTreasureTick <= SprintTicks);
        QCOMPARE(Figures(*w)->toolTip(), RunFiguresLine(end));
        QVERIFY(Figures(*w)->toolTip().startsWith(
            QStringLiteral("Sprint over  Treasure %1  ").arg(end.treasures)));
        QVERIFY(Parts(*w).Find<QLabel>("lJustTaken")->text().isEmpty());
        QCOMPARE(w->TickSource(), TTickKind::Live);
        const QByteArray shot = qgetenv("TRELS_SPRINT_SHOT");
        if (!shot.isEmpty()) {
            w->grab().save(QString::fromLocal8Bit(shot) + "-over.png");
            Parts(*w).pcMain()->setCurrentIndex(1);
            w->grab().save(QString::fromLocal8Bit(shot) + "-config.png");
            Parts(*w).pcMain()->setCurrentIndex(0);
        }
        const QString path = OnlyRecording();
        QVERIFY(!path.isEmpty());
        const QByteArray written = ReadAll(path);

        // Every control held, ticks run, the window resized: nothing moves.
        const TSessionDigest still = w->Session().Digest();
        for (int c = 0; c < BoundControlCount; ++c) {
            w->Controls().ControlFlags = {};
            w->Controls().ControlFlags[static_cast<TControl>(c)] = true;
            w->RunTicks(50);
        }
        w->Controls().ControlFlags = {};
        w->resize(900, 700);
        QCoreApplication::processEvents();
        QCOMPARE(w->Session().Digest(), still);
        QCOMPARE(w->Session().Figures(), end);
        QCOMPARE(FiguresShown(*w), RunFiguresLine(end));
        QCOMPARE(ReadAll(path), written);

        // The file: whole, a sprint, its last check at its end, proved.
        const TRecordingParse parse = ParseRecording(written.toStdString());
        QCOMPARE(parse.status, TRecordingRead::Whole);
        QVERIFY(parse.recording.start.bSprint);
        QCOMPARE(parse.recording.ticks, SprintTicks);
        QVERIFY(parse.recording.events.back().Kind() == TRecordKind::Check);
        QCOMPARE(parse.recording.events.back().At(), SprintTicks);
        {
            TGameSession replayed;
            const TRecordingFigures figures = ReplayFigures(replayed, parse);
            QVERIFY(figures.Proved());
            QCOMPARE(figures.figures, end);
        }

        // Played back in the window: it ends at the same tick and figures.
        TPlayback& p = *w->Playback();
        QVERIFY(p.Open(path, TPlayback::TOpenAs::Paused));
        QVERIFY(FiguresShown(*w).startsWith(QStringLiteral("Sprint 3:00 left  Treasure 0  ")));
        p.SeekTo(~0ull);
        QCOMPARE(p.CurrentTick(), SprintTicks);
        QTRY_VERIFY(!p.Seeking()); // once the checks have got near it
        QCOMPARE(w->Session().Figures(), end);
        QCOMPARE(Figures(*w)->toolTip(), RunFiguresLine(end));
        p.StopPlayback();

        // The game after it is no sprint.
        QVERIFY(!w->Session().Sprint());
        QVERIFY(Figures(*w)->toolTip().startsWith(QStringLiteral("Time 0:00  Treasure 0  ")));
        w->RunTicks(int(SprintTicks) + 10);
        QCOMPARE(w->Session().TickCount(), SprintTicks + 10);
    }

    // The map and the help stand the game still, and the sprint's clock with
    // it: however long they stay open no tick runs, and the time they stood
    // open is not made up afterwards.
    void aPausedSprintLosesNoTime() {
        auto w = OpenTestWindow(TTestTick::Running, QSize(640, 480));
        QVERIFY(w);
        StartSprint(*w, QStringLiteral("Case Nightmare Green"), true);
        QVERIFY(w->Session().Sprint());
        QTRY_VERIFY_WITH_TIMEOUT(w->Session().TickCount() > 0, 10000);
        THelpOverlay* help = Parts(*w).Find<THelpOverlay>("HelpOverlay");
        TOverview* map = Parts(*w).Overview();
        const struct {
            const char* name;
            std::function<void()> open, close;
        } pauses[] = {
            {"the map", [map] { map->Open(); }, [map] { map->Close(); }},
            {"the help", [help] { help->Open(); }, [help] { help->Close(); }},
        };
        for (const auto& pause : pauses) {
            pause.open();
            QVERIFY2(!w->TicksRunning(), pause.name);
            const std::uint64_t at = w->Session().TickCount();
            const QString left = FiguresShown(*w);
            QTest::qWait(300); // thirty ticks of the wall clock
            QCOMPARE(w->Session().TickCount(), at);
            QCOMPARE(FiguresShown(*w), left);
            pause.close();
            QVERIFY2(w->TicksRunning(), pause.name);
            // The first firing after it runs one tick, not the ones the
            // pause stood over.
            Parts(*w).Timer1()->stop();
            w->Timer1Timer();
            QCOMPARE(w->Session().TickCount(), at + 1);
            Parts(*w).Timer1()->start();
        }
        QVERIFY(!w->Session().SprintOver());
    }
};

QTEST_MAIN(SprintTest)
#include "sprint_test.moc"
