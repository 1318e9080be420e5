// Recording in the window, playing back and continuing, with real widgets on
// the offscreen platform in a fresh temporary game folder per test.
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <memory>

#include "actors/player.h"
#include "game/session.h"
#include "record/recording.h"
#include "shell/game_recording.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/playback.h"
#include "test_files.h"
#include "test_window.h"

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

    // A write that fails during a game (a full disk) is told once, with its
    // cause, and play goes on; a game started while the cause lasts is told
    // once more, at its start; and what was written before stays.
    void aWriteThatFailsDuringTheGameIsToldOnce() {
        auto w = Open();
        QVERIFY(w);
        Walk(*w, 2 * int(RecordingFlushEvery));
        QVERIFY(TakeRecordedMessages().isEmpty());
        const QString played = QDir(RecordingsFolder).filePath(Recordings().value(0));
        const QByteArray before = ReadAll(played);
        QVERIFY(before.contains("TRELS-RECORDING"));
        WriteLimit limit(8);
        QVERIFY(limit.active());
        Walk(*w, 3 * int(RecordingFlushEvery));
        QStringList messages = TakeRecordedMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("stopped being recorded")) &&
                     messages[0].contains(QFileInfo(played).fileName()) &&
                     messages[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG))) &&
                     messages[0].contains(QStringLiteral("without being recorded")),
                 qPrintable(messages[0]));
        const int x = Player->FposX;
        Walk(*w, 3 * int(RecordingFlushEvery));
        QVERIFY(Player->FposX != x);
        QVERIFY(TakeRecordedMessages().isEmpty());
        QCOMPARE(ReadAll(played), before);

        for (int start = 0; start < 2; ++start) {
            w->btnStartSetGameClick();
            Walk(*w, 2 * int(RecordingFlushEvery));
        }
        messages = TakeRecordedMessages().filter(QStringLiteral("recorded"));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(messages[0]));
    }
};

QTEST_MAIN(PlaybackTest)
#include "playback_test.moc"
