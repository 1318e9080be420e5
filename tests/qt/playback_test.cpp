// Recording in the window, playing back and continuing, with real widgets on
// the offscreen platform in a fresh temporary game folder per test.
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "actors/player.h"
#include "game/session.h"
#include "record/recording.h"
#include "shell/game_recording.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/playback.h"
#include "storage/character_set.h"
#include "test_files.h"
#include "test_window.h"
#include "world/host.h"

using namespace trels;

class PlaybackTest : public QObject {
    Q_OBJECT

    TTestGameFolder FGameFolder;

    // The test ticks by hand, so that it knows how many ran.
    static std::unique_ptr<TMain> Open() {
        return OpenTestWindow(TTestTick::ByHand, QSize(640, 480));
    }

    // Ticks as the window's timer does, with a hero walking east, then south.
    static void Walk(TMain& w, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            ControlFlags = {};
            ControlFlags[i % 200 < 120 ? TControl::Right : TControl::Down] = true;
            w.RunTicks(1);
        }
        ControlFlags = {};
    }

    static QStringList Recordings() {
        return QDir(RecordingsFolder).entryList(QDir::Files, QDir::Name);
    }

    struct TSeen {
        TSessionDigest digest;
        TViewModel view;
        QImage frame;
        bool operator==(const TSeen&) const = default;
    };
    static TSeen Seen(const TMain& w) {
        return {GameSession.Digest(), GameSession.View, w.MazeBitmap().copy()};
    }

    static void ContinueLastGame(TMain& w) {
        w.findChild<QPushButton*>(QStringLiteral("btnContinueLastGame"))->click();
    }

    // The view has the size the window offers at its zoom, and its buffer
    // covers it: nothing of the page is left black beyond the last glyph.
    static bool FitsWindow(const TMain& w) {
        const QSize glyphs(w.FViewWidth, w.FViewHeight);
        return glyphs == w.WindowViewSize() &&
               w.MazeBitmap().size() == glyphs * (GlyphPixels * w.GlyphScale());
    }

    // The view's target is the one a start or a resize aims at the hero.
    static bool AimedAtHero(const TMain& w) {
        return w.TargetViewXStart() == RecentredViewStart(Player->FposX, w.FViewWidth) &&
               w.TargetViewYStart() == RecentredViewStart(Player->FposY, w.FViewHeight);
    }

  private slots:
    void initTestCase() { RecordMessagesInstead(true); }
    void init() {
        QVERIFY(FGameFolder.Enter()); // its settings in a folder of its own
        QVERIFY(CopyShippedSheet());
        ControlFlags = {};
        TakeRecordedMessages();
    }
    void cleanup() { FGameFolder.Leave(); }

    // A game played with a resize on the way plays back to the same last
    // frame, and seeks there and back as if played straight.
    void aGameIsRecordedAndPlaysBackToTheSameFrame() {
        TSeen live, halfway;
        std::uint64_t ticks = 0;
        {
            auto w = Open();
            QVERIFY(w);
            Walk(*w, 300);
            halfway = Seen(*w);
            w->resize(500, 420);
            QCoreApplication::processEvents();
            Walk(*w, 450);
            live = Seen(*w);
            ticks = GameSession.TickCount();
        }
        const QStringList files = Recordings();
        QCOMPARE(files.size(), 1);
        QVERIFY2(files[0].endsWith(QStringLiteral("_Case Nightmare Green.trelsrec")),
                 qPrintable(files[0]));
        const TRecordingParse parse =
            ParseRecording(ReadAll(RecordingsFolder + u'/' + files[0]).toStdString());
        QCOMPARE(int(parse.status), int(TRecordingRead::Whole));
        QCOMPARE(parse.recording.ticks, ticks);

        auto w = Open();
        QVERIFY(w);
        w->resize(500, 420);
        QVERIFY(w->Playback()->Open(RecordingsFolder + u'/' + files[0]));
        QVERIFY(TakeRecordedMessages().isEmpty());
        const qsizetype before = Recordings().size();
        TPlayback& p = *w->Playback();
        p.SeekTo(~0ull);
        QCOMPARE(p.CurrentTick(), ticks);
        QVERIFY(Seen(*w) == live);
        p.SeekTo(halfway.digest.tick);
        QCOMPARE(GameSession.Digest(), halfway.digest);
        // Played on at full speed from there, it stops on the last frame.
        p.SetSpeed(7);
        p.TogglePause();
        for (int i = 0; i < 1000 && !p.Paused(); ++i)
            w->RunTicks(1);
        QCOMPARE(p.CurrentTick(), ticks);
        QVERIFY(Seen(*w) == live);
        // The player's keys move no hero during playback.
        p.StepBack();
        ControlFlags[TControl::Up] = true;
        p.StepForward();
        QCOMPARE(GameSession.Digest(), live.digest);
        QCOMPARE(Recordings().size(), before); // playback records nothing
    }

    // Continue from here, and Continue Last Game after a restart: the same
    // frame again, and the hero walks on, recorded into a new file that
    // begins with the old ticks.
    void aPlayedGameContinuesAndSoDoesTheLastOneAfterARestart() {
        TSeen live;
        {
            auto w = Open();
            QVERIFY(w);
            Walk(*w, 400);
            live = Seen(*w);
            w->close(); // saves
        }
        {
            auto w = Open();
            QVERIFY(w);
            w->findChild<QPushButton*>(QStringLiteral("btnContinueLastGame"))->click();
            QVERIFY(!w->Playback()->Active());
            QCOMPARE(GameSession.Digest(), live.digest);
            QVERIFY(w->MazeBitmap() == live.frame);
            Walk(*w, 100);
            QVERIFY(GameSession.Digest().x != live.digest.x ||
                    GameSession.Digest().y != live.digest.y);
            w->findChild<QCheckBox*>(QStringLiteral("cbContinueAtStart"))->setChecked(true);
            live = Seen(*w);
            w->close(); // saves
        }
        auto w = Open();
        QVERIFY(w);
        // Its timer may have run a tick or two before the test holds it.
        const TSessionDigest now = GameSession.Digest();
        QCOMPARE(now.x, live.digest.x);
        QCOMPARE(now.y, live.digest.y);
        QCOMPARE(now.mapHash, live.digest.mapHash);
        QVERIFY(now.tick >= live.digest.tick && now.tick <= live.digest.tick + 5);
        QVERIFY(TakeRecordedMessages().isEmpty());
    }

    // A window sized anew before its first frame, as a compositor sizes a
    // new window, records its game from the view that frame shows: no tick
    // runs before it and no size before it is kept, so the recording plays
    // back from its start filling a window of that size.
    void aGameIsRecordedFromTheViewOfItsFirstFrame() {
        const QSize window(560, 400);
        QSize shown;
        {
            auto w = std::make_unique<TMain>();
            QTest::qWait(100);
            QCOMPARE(GameSession.TickCount(), 0u);
            w->resize(window);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            QTRY_VERIFY(GameSession.TickCount() > 10);
            shown = QSize(w->FViewWidth, w->FViewHeight);
            w->close();
        }
        const QString path = RecordingsFolder + u'/' + Recordings().value(0);
        const TRecordingParse parse = ParseRecording(ReadAll(path).toStdString());
        QCOMPARE(int(parse.status), int(TRecordingRead::Whole));
        const TViewModel& start = parse.recording.start.view;
        QCOMPARE(QSize(start.FViewWidth, start.FViewHeight), shown);
        for (const TRecordEvent& e : parse.recording.events)
            QVERIFY(e.kind != TRecordKind::View);

        auto w = OpenTestWindow(TTestTick::ByHand, window);
        QVERIFY(w);
        QVERIFY(w->Playback()->Open(path));
        QVERIFY(FitsWindow(*w));
        w->Playback()->StepForward();
        QVERIFY(FitsWindow(*w));
    }

    // Continue Last Game goes past files that hold no tick or cannot be read
    // to the newest game that was played; files without a tick that no game
    // writes any more are removed, every other file stays.
    void continueLastGamePassesOverFilesWithoutATick() {
        TSeen live;
        {
            auto w = Open();
            QVERIFY(w);
            Walk(*w, 300);
            live = Seen(*w);
            w->close();
        }
        const QStringList played = Recordings();
        QCOMPARE(played.size(), 1);
        const QString game = RecordingsFolder + u'/' + played[0];
        const QByteArray text = ReadAll(game);
        const QByteArray start = text.left(text.indexOf("begin\n") + 6);
        const QDateTime now = QDateTime::currentDateTime();
        const struct {
            const char* name;
            QByteArray text;
            int minutesOld;
            bool bStays;
        } files[] = {
            {"killed at once", start, 5, false},
            {"killed at once, its views written", start + "v 40 30\nv 40 30\n", 4, false},
            {"ended before a tick",
             start + "c 0 1 1 0 0 0 0000000000000000 0000000000000000\nend 0\n", 4, false},
            {"full disk", "", 3, false},
            {"another version", "TRELS-RECORDING 9\n" + text.mid(text.indexOf('\n') + 1), 2, true},
            {"damaged start", text.left(20) + "x" + text.mid(21), 2, true},
            {"killed just now", start, 0, true},
        };
        auto setTime = [](const QString& path, const QDateTime& time) {
            QFile file(path);
            return file.open(QIODevice::ReadWrite) &&
                   file.setFileTime(time, QFileDevice::FileModificationTime);
        };
        QVERIFY(setTime(game, now.addSecs(-600)));
        for (const auto& f : files) {
            const QString path = RecordingsFolder + u'/' + f.name + RecordingExtension;
            WriteAll(path, f.text);
            QVERIFY(setTime(path, now.addSecs(-60 * f.minutesOld)));
        }
        auto w = Open();
        QVERIFY(w);
        ContinueLastGame(*w);
        QVERIFY(!w->Playback()->Active());
        QCOMPARE(GameSession.Digest(), live.digest);
        QVERIFY(w->MazeBitmap() == live.frame);
        QVERIFY(TakeRecordedMessages().isEmpty());
        for (const auto& f : files)
            QVERIFY2(QFile::exists(RecordingsFolder + u'/' + f.name + RecordingExtension) ==
                         f.bStays,
                     f.name);
        QVERIFY(QFile::exists(game));
    }

    // A continued game stands as it was left, not aimed at the hero again,
    // while the window is shown or laid out anew at the same size; the first
    // control held lets it go, and the view follows the hero from there.
    void aContinuedGameHoldsItsViewUntilTheFirstMove() {
        auto w = Open();
        QVERIFY(w);
        Walk(*w, 400);
        // A view that a resize would move: the hero is off its middle.
        QVERIFY(!AimedAtHero(*w));
        const TSeen live = Seen(*w);
        w->btnStartSetGameClick();
        Walk(*w, 10);
        ContinueLastGame(*w);
        QVERIFY(Seen(*w) == live);
        w->hide();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->FormResize();
        QVERIFY(Seen(*w) == live);
        QVERIFY(TakeRecordedMessages().isEmpty());
        // One step, and the view is the game's own again.
        ControlFlags[TControl::Down] = true;
        w->RunTicks(1);
        ControlFlags = {};
        w->FormResize();
        QVERIFY(AimedAtHero(*w));
    }

    // A continued game takes the view size of the window it goes on in, at
    // the zoom it has now, whatever size the game was left at: continued by
    // the button after a zoom, and at the next start after a game that was
    // zoomed and never closed, so its zoom was not kept.
    void aContinuedGameFitsTheWindowAtItsZoom() {
        {
            auto w = Open();
            QVERIFY(w);
            w->seViewZoom->setValue(2);
            Walk(*w, 300);
            w->btnNewRandomGameClick();
            Walk(*w, 10);
            w->seViewZoom->setValue(1);
            ContinueLastGame(*w);
            QVERIFY(!w->Playback()->Active());
            QVERIFY(FitsWindow(*w));
            // The zoom keys and a resize keep it fitting, before any move.
            w->seViewZoom->stepUp();
            QVERIFY(FitsWindow(*w));
            w->resize(560, 400);
            QCoreApplication::processEvents();
            QVERIFY(FitsWindow(*w));
            w->seViewZoom->setValue(1);
            w->findChild<QCheckBox*>(QStringLiteral("cbContinueAtStart"))->setChecked(true);
            w->close(); // saves zoom 1 and the option
        }
        {
            auto w = Open();
            QVERIFY(w);
            QVERIFY(FitsWindow(*w));
            Walk(*w, 100);
            w->seViewZoom->stepUp();
            Walk(*w, 100);
            // Gone without closing: the zoom stays 1 in the settings.
        }
        // Once the window is placed and the game ticks.
        auto w = OpenTestWindow(TTestTick::Running, QSize(640, 480));
        QVERIFY(w);
        QCOMPARE(w->seViewZoom->value(), 1);
        QTRY_VERIFY(FitsWindow(*w));
    }

    // Every later start aims the view at the new hero, and it slides there in
    // a few ticks, a start after a continued game too.
    void theViewSlidesToTheNewHeroAtEveryStart() {
        auto w = Open();
        QVERIFY(w);
        Walk(*w, 400);
        w->btnNewRandomGameClick();
        QVERIFY(AimedAtHero(*w));
        Walk(*w, 10);
        ContinueLastGame(*w);
        QVERIFY(!w->Playback()->Active());
        w->btnNewRandomGameClick();
        QVERIFY(AimedAtHero(*w));
        w->RunTicks(15);
        QCOMPARE(GameSession.View.FViewXStart, w->TargetViewXStart());
        QCOMPARE(GameSession.View.FViewYStart, w->TargetViewYStart());
        const int x = Player->FposX - GameSession.View.FViewXStart;
        const int y = Player->FposY - GameSession.View.FViewYStart;
        QVERIFY(x >= 0 && x < w->FViewWidth && y >= 0 && y + 1 < w->FViewHeight);
    }

    // Files that cannot be played whole say so, naming the file and where.
    void damagedForeignAndDriftedRecordingsAreTold() {
        {
            auto w = Open();
            QVERIFY(w);
            Walk(*w, 1200);
        }
        const QString path = RecordingsFolder + u'/' + Recordings()[0];
        const QByteArray text = ReadAll(path);
        auto w = Open();
        QVERIFY(w);
        // The check at tick 1000 with the hero one place further east.
        const qsizetype check = text.indexOf("\nc 1000 ") + 8;
        const qsizetype xEnd = text.indexOf(' ', check);
        const QByteArray drifted = text.left(check) +
                                   QByteArray::number(text.mid(check, xEnd - check).toInt() + 1) +
                                   text.mid(xEnd);
        const struct {
            QByteArray from, to;
            QString says;
            bool bPlays;
        } cases[] = {
            {"TRELS-RECORDING 1", "TRELS-RECORDING 9", QStringLiteral("format version 9"), false},
            {"\nc 1000 ", "\nc 1000 x", QStringLiteral("after tick 1000"), true},
            {text, drifted, QStringLiteral("at tick 1000"), true},
        };
        for (const auto& c : cases) {
            QByteArray changed = text;
            const qsizetype at = changed.indexOf(c.from);
            QVERIFY(at >= 0);
            changed.replace(at, c.from.size(), c.to);
            WriteAll(QStringLiteral("changed.trelsrec"), changed);
            QCOMPARE(w->Playback()->Open(QStringLiteral("changed.trelsrec")), c.bPlays);
            const QStringList messages = TakeRecordedMessages();
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages[0].contains(QDir::current().filePath("changed.trelsrec")),
                     qPrintable(messages[0]));
            QVERIFY2(messages[0].contains(c.says), qPrintable(messages[0]));
        }
    }

    // A game folder where recordings cannot go: one message, and play goes on.
    void anUnwritableFolderIsToldOnceAndThePlayGoesOn() {
        WriteAll(RecordingsFolder, "a file in the folder's place");
        auto w = Open();
        QVERIFY(w);
        const QStringList messages = TakeRecordedMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("without being recorded")),
                 qPrintable(messages[0]));
        const int x = Player->FposX;
        Walk(*w, 50);
        QVERIFY(Player->FposX != x);
        w->btnStartSetGameClick();
        QVERIFY(TakeRecordedMessages().isEmpty());
    }
};

QTEST_MAIN(PlaybackTest)
#include "playback_test.moc"
