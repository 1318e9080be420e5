// The run's figures on the status strip as a player sees them, in play and in
// playback, and "Today's Game", with real widgets on the offscreen platform.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string_view>

#include "game/session.h"
#include "shell/game_recording.h"
#include "shell/message_box.h"
#include "shell/playback.h"
#include "shell/status_strip.h"
#include "test_files.h"
#include "test_walk.h"
#include "test_window.h"

using namespace trels;

namespace {

QLabel* Figures(const TMain& w) {
    return Parts(w).Find<QLabel>("lRunFigures");
}

QLabel* JustTaken(const TMain& w) {
    return Parts(w).Find<QLabel>("lJustTaken");
}

// Sets the process's time zone (a POSIX rule, so that no zone file is needed)
// and puts the one before back when it goes.
class TTimeZone {
  public:
    explicit TTimeZone(const char* rule)
        : FOld(qgetenv("TZ")), bHadOld(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", rule);
        tzset();
    }
    ~TTimeZone() {
        if (bHadOld)
            qputenv("TZ", FOld);
        else
            qunsetenv("TZ");
        tzset();
    }

  private:
    QByteArray FOld;
    bool bHadOld;
};

} // namespace

class StatusFiguresTest : public QObject {
    Q_OBJECT

    TTestGameFolder FGameFolder;

    static std::unique_ptr<TMain> Open(QSize size = QSize(640, 480)) {
        return OpenTestWindow(TTestTick::ByHand, size);
    }

    // Walks until the run has counted a treasure and a potion, checking the
    // strip after every tick that counted one; the figures at each tick where
    // a count changed, by tick. It stops at the tick of the last.
    static std::map<std::uint64_t, TRunFigures> WalkTakingBoth(TMain& w) {
        std::map<std::uint64_t, TRunFigures> seen;
        TRunFigures last = w.Session().Figures();
        for (int i = 0; (last.treasures == 0 || last.potions == 0) && WalkOneTick(w, i); ++i) {
            const TRunFigures now = w.Session().Figures();
            if (now.treasures != last.treasures || now.potions != last.potions) {
                const bool bTreasure = now.treasures != last.treasures;
                // Shown at once, whatever the wall clock says.
                [&] {
                    QCOMPARE(Figures(w)->toolTip(), RunFiguresLine(now));
                    QCOMPARE(JustTaken(w)->text(),
                             TakenLine(bTreasure, bTreasure ? now.treasures : now.potions));
                }();
                seen[now.ticks] = now;
            }
            last = now;
        }
        return seen;
    }

  private slots:
    void initTestCase() { RecordMessagesInstead(true); }
    void init() {
        QVERIFY(FGameFolder.Enter());
        QVERIFY(CopyShippedSheet());
        TakeRecordedMessages();
    }
    void cleanup() { FGameFolder.Leave(); }

    // A walk that takes a treasure and a potion shows the counts and what
    // was just taken at once; the "taken" text goes after three seconds of
    // play, and a new game starts from nothing.
    void aWalkShowsWhatItTakesForAFewSeconds() {
        auto w = Open();
        QVERIFY(w);
        QCOMPARE(Figures(*w)->toolTip(), RunFiguresLine(w->Session().Figures()));
        QVERIFY(
            Figures(*w)->toolTip().startsWith(QStringLiteral("Time 0:00  Treasure 0  Potions 0")));
        QVERIFY(JustTaken(*w)->text().isEmpty());
        const auto seen = WalkTakingBoth(*w);
        if (QTest::currentTestFailed()) return;
        const TRunFigures after = seen.rbegin()->second;
        QCOMPARE(w->Session().TickCount(), after.ticks);
        QVERIFY2(after.treasures > 0 && after.potions > 0,
                 qPrintable(QStringLiteral("took %1 treasures and %2 potions in %3 ticks")
                                .arg(after.treasures)
                                .arg(after.potions)
                                .arg(after.ticks)));
        // Standing still: still told one tick short of three seconds, gone
        // at three, with the line up to date.
        const QString taken = JustTaken(*w)->text();
        QVERIFY(!taken.isEmpty());
        w->RunTicks(int(TakenShownTicks) - 1);
        QCOMPARE(JustTaken(*w)->text(), taken);
        w->RunTicks(1);
        QVERIFY(JustTaken(*w)->text().isEmpty());
        QCOMPARE(Figures(*w)->toolTip(), RunFiguresLine(w->Session().Figures()));
        QVERIFY(
            Figures(*w)->toolTip().contains(QStringLiteral("Treasure %1 ").arg(after.treasures)));

        const QByteArray shot = qgetenv("TRELS_FIGURES_SHOT");
        // A new game: the strip starts again, nothing taken.
        w->btnNewRandomGameClick();
        QCOMPARE(Figures(*w)->toolTip(), RunFiguresLine(w->Session().Figures()));
        QVERIFY(Figures(*w)->toolTip().contains(QStringLiteral("Treasure 0  Potions 0")));
        QVERIFY(JustTaken(*w)->text().isEmpty());
        if (!shot.isEmpty()) w->grab().save(QString::fromLocal8Bit(shot) + "-new.png");
    }

    // Playback shows the recording's figures at the tick sought to, not the
    // game's before it, and says nothing was just taken.
    void playbackShowsTheFiguresAtTheTickSought() {
        std::map<std::uint64_t, TRunFigures> seen;
        {
            auto w = Open();
            QVERIFY(w);
            seen = WalkTakingBoth(*w);
            if (QTest::currentTestFailed()) return;
        }
        const QStringList files = QDir(RecordingsFolder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 1);
        auto w = Open();
        QVERIFY(w);
        WalkTakingBoth(*w); // something to forget
        QVERIFY(!JustTaken(*w)->text().isEmpty());
        TPlayback& p = *w->Playback();
        QVERIFY(p.Open(RecordingsFolder + u'/' + files[0], TPlayback::TOpenAs::Paused));
        QVERIFY(JustTaken(*w)->text().isEmpty());
        QCOMPARE(Figures(*w)->toolTip(), RunFiguresLine(w->Session().Figures()));
        // Each tick where a count changed, the tick before it, the end and
        // back to the start; a step forward from the tick before.
        std::vector<std::uint64_t> ticks;
        for (const auto& [tick, figures] : seen)
            if (tick > 0) ticks.insert(ticks.end(), {tick, tick - 1});
        ticks.push_back(0);
        for (const std::uint64_t tick : ticks) {
            p.SeekTo(tick);
            QCOMPARE(p.CurrentTick(), tick);
            QCOMPARE(Figures(*w)->toolTip(), RunFiguresLine(w->Session().Figures()));
            if (seen.contains(tick)) {
                QCOMPARE(w->Session().Figures(), seen.at(tick));
                QCOMPARE(Figures(*w)->toolTip(), RunFiguresLine(seen.at(tick)));
            }
            QVERIFY(JustTaken(*w)->text().isEmpty());
        }
        const std::uint64_t last = seen.rbegin()->first;
        p.SeekTo(last - 1);
        p.StepForward();
        QCOMPARE(Figures(*w)->toolTip(), RunFiguresLine(seen.rbegin()->second));
    }

    // "Today's Game" starts the seed of the UTC day, with rooms, as "Start
    // This Game" starts a typed seed: a minute either side of midnight UTC,
    // in zones where the local date is already, or still, another one.
    void todaysGameStartsTheSeedOfTheUtcDay() {
        const struct {
            const char* zone;
            const char* utc;
            const char* seed;
        } cases[] = {
            {"KIR-14", "2026-03-14T23:59:30Z", "Daily 2026-03-14"}, // local: 15th, 13:59
            {"SST11", "2026-03-15T00:00:30Z", "Daily 2026-03-15"},  // local: 14th, 13:00
            {"UTC0", "2026-12-31T23:59:59Z", "Daily 2026-12-31"},
        };
        auto w = Open();
        QVERIFY(w);
        for (const auto& c : cases) {
            const TTimeZone zone(c.zone);
            const QDateTime at = QDateTime::fromString(QString::fromLatin1(c.utc), Qt::ISODate);
            QVERIFY(at.isValid());
            // The zone is in force: there the local date is another one.
            if (std::string_view(c.zone) != "UTC0")
                QVERIFY(QDateTime::fromMSecsSinceEpoch(at.toMSecsSinceEpoch()).date() !=
                        at.toUTC().date());
            // The clock as the machine gives it: the instant in local time.
            w->SetDailyClock(
                [ms = at.toMSecsSinceEpoch()] { return QDateTime::fromMSecsSinceEpoch(ms); });
            Parts(*w).cbMazeRooms()->setChecked(false);
            Parts(*w).pcMain()->setCurrentIndex(1);
            Parts(*w).Find<QPushButton>("btnTodaysGame")->click();
            const QString seed = QString::fromLatin1(c.seed);
            QCOMPARE(w->windowTitle(), QStringLiteral("Trels - [%1]").arg(seed));
            QCOMPARE(Parts(*w).pcMain()->currentIndex(), 0);
            QCOMPARE(Parts(*w).eGameSeed()->text(), seed);
            QVERIFY(Parts(*w).cbMazeRooms()->isChecked());
            QCOMPARE(w->Session().SeedBytes(), seed.toStdString());
            QVERIFY(w->Session().Rooms());
            QCOMPARE(Parts(*w).mGameSeeds()->toPlainText().count(seed), 1);
        }
        // Again on the same day: the list keeps the seed once.
        Parts(*w).Find<QPushButton>("btnTodaysGame")->click();
        QCOMPARE(Parts(*w).mGameSeeds()->toPlainText().count(QStringLiteral("Daily 2026-12-31")),
                 1);
    }

    // The strip's line, the taken text and the map's button show whole at
    // the window's usual size; narrower, down to the smallest window, the
    // line takes a brief form and then makes way, but is never cut.
    void theStripsLineIsNeverCut() {
        auto w = Open(QSize());
        QVERIFY(w);
        WalkTakingBoth(*w);
        if (QTest::currentTestFailed()) return;
        const TRunFigures figures = w->Session().Figures();
        const QSize usual = w->size();
        const QByteArray shot = qgetenv("TRELS_FIGURES_SHOT");
        for (const QSize size :
             {usual, QSize(560, usual.height()), QSize(420, usual.height()), w->minimumSize()}) {
            w->resize(size);
            QCoreApplication::processEvents();
            QWidget* strip = Parts(*w).gbStatus();
            if (!shot.isEmpty())
                w->grab().save(QString::fromLocal8Bit(shot) + QString::number(w->width()) +
                               QStringLiteral(".png"));
            for (QLabel* label : {Figures(*w), JustTaken(*w)}) {
                const QString what = QStringLiteral("%1 at %2 wide: \"%3\", %4 in %5")
                                         .arg(label->objectName())
                                         .arg(w->width())
                                         .arg(label->text())
                                         .arg(label->sizeHint().width())
                                         .arg(label->width());
                if (size == usual) QVERIFY2(label->isVisible(), qPrintable(what));
                if (!label->isVisible()) continue;
                QVERIFY2(strip->contentsRect().contains(label->geometry()), qPrintable(what));
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(what));
            }
            if (size == usual) {
                QCOMPARE(Figures(*w)->text(), RunFiguresLine(figures));
                QVERIFY(Parts(*w).btnMap()->width() >= Parts(*w).btnMap()->sizeHint().width());
            }
            QCOMPARE(Figures(*w)->toolTip(), RunFiguresLine(figures));
        }
    }
};

QTEST_MAIN(StatusFiguresTest)
#include "status_figures_test.moc"
