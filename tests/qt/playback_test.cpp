// Recording in the window, playing back and continuing, with real widgets on
// the offscreen platform in a fresh temporary game folder per test.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <memory>

#include "actors/player.h"
#include "game/session.h"
#include "record/recorder.h"
#include "record/recording.h"
#include "record/replay.h"
#include "shell/game_clock.h"
#include "shell/game_recording.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/overview.h"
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
            if (Main) Main->Controls().ControlFlags = {};
            Main->Controls().ControlFlags[i % 200 < 120 ? TControl::Right : TControl::Down] = true;
            w.RunTicks(1);
        }
        if (Main) Main->Controls().ControlFlags = {};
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
        return {Main->Session().Digest(), Main->Session().View,
                Parts(w).MazeView()->MazeBitmap().copy()};
    }

    // An hour and fifty minutes (660,000 ticks) walked on a game of its own.
    static bool RecordLongWalk(const QString& path) {
        TGameSession session;
        session.ResizeView(40, 30);
        TGameRecorder recorder(session);
        TControlFlags held;
        std::string error;
        if (!recorder.StartGame("Long", "Long", true, 1, held,
                                QFile::encodeName(path).toStdString(), error))
            return false;
        for (int tick = 0; tick < 660000; ++tick) {
            held = {};
            held[tick % 900 < 500 ? TControl::Right : TControl::Down] = true;
            recorder.Tick(held);
        }
        recorder.Stop();
        return true;
    }

    static void ContinueLastGame(TMain& w) {
        w.findChild<QPushButton*>(QStringLiteral("btnContinueLastGame"))->click();
    }

    // The view has the size the window offers at its zoom, and its buffer
    // covers it: nothing of the page is left black beyond the last glyph.
    static bool FitsWindow(const TMain& w) {
        const QSize glyphs(w.Session().View.FViewWidth, w.Session().View.FViewHeight);
        return glyphs == w.WindowViewSize() &&
               Parts(w).MazeView()->MazeBitmap().size() ==
                   glyphs * (GlyphPixels * Parts(w).MazeView()->GlyphScale());
    }

    // The view's target is the one a start or a resize aims at the hero.
    static bool AimedAtHero(const TMain& w) {
        return w.TargetViewXStart() == RecentredViewStart(Main->Session().Player()->FposX,
                                                          w.Session().View.FViewWidth) &&
               w.TargetViewYStart() == RecentredViewStart(Main->Session().Player()->FposY,
                                                          w.Session().View.FViewHeight);
    }

  private slots:
    void initTestCase() { RecordMessagesInstead(true); }
    void init() {
        QVERIFY(FGameFolder.Enter()); // its settings in a folder of its own
        QVERIFY(CopyShippedSheet());
        if (Main) Main->Controls().ControlFlags = {};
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
            ticks = Main->Session().TickCount();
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
        QVERIFY(
            w->Playback()->Open(RecordingsFolder + u'/' + files[0], TPlayback::TOpenAs::Paused));
        QVERIFY(TakeRecordedMessages().isEmpty());
        const qsizetype before = Recordings().size();
        TPlayback& p = *w->Playback();
        p.SeekTo(~0ull);
        QCOMPARE(p.CurrentTick(), ticks);
        QVERIFY(Seen(*w) == live);
        p.SeekTo(halfway.digest.tick);
        QCOMPARE(Main->Session().Digest(), halfway.digest);
        // Played on at full speed from there, it stops on the last frame.
        p.SetSpeed(7);
        p.TogglePause();
        for (int i = 0; i < 1000 && !p.Paused(); ++i)
            w->RunTicks(1);
        QCOMPARE(p.CurrentTick(), ticks);
        QVERIFY(Seen(*w) == live);
        // The player's keys move no hero during playback.
        p.StepBack();
        Main->Controls().ControlFlags[TControl::Up] = true;
        p.StepForward();
        QCOMPARE(Main->Session().Digest(), live.digest);
        QCOMPARE(Recordings().size(), before); // playback records nothing
    }

    // At the fastest speed a press of play plays at once, not at the
    // window's next tick: a short recording is over before the press returns.
    void atTheFastestSpeedPlayStartsAtOnce() {
        {
            auto w = Open();
            QVERIFY(w);
            Walk(*w, 300);
        }
        const QStringList files = Recordings();
        QCOMPARE(files.size(), 1);
        auto w = Open();
        QVERIFY(w);
        TPlayback& p = *w->Playback();
        QVERIFY(p.Open(RecordingsFolder + u'/' + files[0], TPlayback::TOpenAs::Paused));
        p.SetSpeed(TPlayback::kFastestSpeed);
        w->ResumeTicks();
        QTRY_VERIFY(w->WindowSettled());
        QCOMPARE(p.CurrentTick(), 0u);
        p.TogglePause();
        QCOMPARE(p.CurrentTick(), 300u);
        QVERIFY(p.Paused()); // on the last frame
        w->PauseTicks();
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
            QCOMPARE(Main->Session().Digest(), live.digest);
            QVERIFY(Parts(*w).MazeView()->MazeBitmap() == live.frame);
            Walk(*w, 100);
            QVERIFY(Main->Session().Digest().x != live.digest.x ||
                    Main->Session().Digest().y != live.digest.y);
            w->findChild<QCheckBox*>(QStringLiteral("cbContinueAtStart"))->setChecked(true);
            live = Seen(*w);
            w->close(); // saves
        }
        auto w = Open();
        QVERIFY(w);
        // Its timer may have run a tick or two before the test holds it.
        const TSessionDigest now = Main->Session().Digest();
        QCOMPARE(now.x, live.digest.x);
        QCOMPARE(now.y, live.digest.y);
        QCOMPARE(now.mapHash, live.digest.mapHash);
        QVERIFY(now.tick >= live.digest.tick && now.tick <= live.digest.tick + 5);
        QVERIFY(TakeRecordedMessages().isEmpty());
    }

    // Stop brings back the game that playback interrupted, where it stood; a
    // game that had not begun starts afresh from its seed.
    void stopGoesBackToTheGameThatWasPlayed() {
        const QString seed = QStringLiteral("My Test Seed \u6771\u4eac");
        {
            auto w = Open();
            QVERIFY(w);
            Parts(*w).eGameSeed()->setText(seed);
            w->btnStartSetGameClick();
            Walk(*w, 500);
        }
        const QString played = RecordingsFolder + u'/' + Recordings().last();
        QVERIFY2(played.contains(seed), qPrintable(played));
        auto w = Open();
        QVERIFY(w);
        Walk(*w, 300);
        const TSeen live = Seen(*w);
        const QString caption = w->windowTitle();
        TPlayback& p = *w->Playback();
        QCOMPARE(w->TickSource(), TTickKind::Recorded);
        QVERIFY(p.Open(played, TPlayback::TOpenAs::Playing));
        QCOMPARE(w->TickSource(), TTickKind::Replayed);
        w->RunTicks(40);
        QVERIFY2(
            Parts(*w).Overview()->CountsText().startsWith(QStringLiteral("Seed: ") + seed + u'\n'),
            qPrintable(Parts(*w).Overview()->CountsText()));
        w->findChild<QPushButton*>(QStringLiteral("btnStopPlayback"))->click();
        QVERIFY(!p.Active());
        QCOMPARE(w->TickSource(), TTickKind::Recorded);
        QCOMPARE(Main->Session().Digest(), live.digest);
        QVERIFY(Parts(*w).MazeView()->MazeBitmap() == live.frame);
        QCOMPARE(w->windowTitle(), caption);
        QVERIFY(Parts(*w).Overview()->CountsText().startsWith(
            QStringLiteral("Seed: Case Nightmare Green\n")));
        // It plays on, recorded, and is the game a later Stop brings back.
        for (int i = 0; i < 100; ++i) {
            Main->Controls().ControlFlags[TControl::Left] = true; // back the way it came
            w->RunTicks(1);
        }
        if (Main) Main->Controls().ControlFlags = {};
        const TSeen walkedOn = Seen(*w);
        QVERIFY(walkedOn.digest.x != live.digest.x || walkedOn.digest.y != live.digest.y);
        QVERIFY(p.Open(played, TPlayback::TOpenAs::Paused));
        p.StopPlayback();
        QCOMPARE(Main->Session().Digest(), walkedOn.digest);

        // Opened as the game starts, before it continues the last game (trels
        // FILE with that option ticked): Stop goes on to that game.
        w->findChild<QCheckBox*>(QStringLiteral("cbContinueAtStart"))->setChecked(true);
        w->close(); // saves
        w.reset();
        {
            TMain starting;
            QVERIFY(starting.Playback()->Open(played, TPlayback::TOpenAs::Playing));
            starting.show();
            QVERIFY(QTest::qWaitForWindowExposed(&starting));
            Parts(starting).Timer1()->stop();
            QVERIFY(starting.Playback()->Active());
            starting.Playback()->StopPlayback();
            QCOMPARE(Main->Session().Digest().x, walkedOn.digest.x);
            QCOMPARE(Main->Session().Digest().y, walkedOn.digest.y);
            starting.findChild<QCheckBox*>(QStringLiteral("cbContinueAtStart"))->setChecked(false);
            starting.close();
        }
        w = Open();
        QVERIFY(w);

        // Opened before the new game ran a tick: that game again, from its start.
        w->btnStartSetGameClick();
        QVERIFY(w->Playback()->Open(played, TPlayback::TOpenAs::Playing));
        w->RunTicks(40);
        w->Playback()->StopPlayback();
        QCOMPARE(Main->Session().TickCount(), 0u);
        QCOMPARE(w->windowTitle(), QStringLiteral("Trels - [Case Nightmare Green]"));
        QVERIFY(TakeRecordedMessages().isEmpty());
    }

    // A recording opened from outside the game plays at once, at x1, even
    // after another was watched faster; a damaged one plays the ticks it
    // has once its message has been shown.
    void aRecordingOpenedToPlayPlaysAtOnce() {
        {
            auto w = Open();
            QVERIFY(w);
            Walk(*w, 1200);
        }
        const QString path = RecordingsFolder + u'/' + Recordings()[0];
        QByteArray text = ReadAll(path);
        text.replace("\ns 1000 ", "\ns 1000 x");
        WriteAll(QStringLiteral("damaged.trelsrec"), text);
        auto w = Open();
        QVERIFY(w);
        TPlayback& p = *w->Playback();
        QVERIFY(p.Open(path, TPlayback::TOpenAs::Paused));
        QVERIFY(p.Paused());
        p.SetSpeed(6);
        for (const QString& file : {path, QStringLiteral("damaged.trelsrec")}) {
            QVERIFY(p.Open(file, TPlayback::TOpenAs::Playing));
            QVERIFY(!p.Paused());
            QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("cbPlaybackSpeed"))->currentIndex(),
                     TPlayback::kPlayingSpeed);
            w->RunTicks(7);
            QCOMPARE(p.CurrentTick(), 7u);
            // Space, the strip's pause, is one key away.
            w->findChild<QAbstractButton*>(QStringLiteral("btnPlayPause"))->click();
            w->RunTicks(7);
            QCOMPARE(p.CurrentTick(), 7u);
        }
        QCOMPARE(TakeRecordedMessages().size(), 1); // the damaged file's
    }

    // A click in the slider's groove goes to the tick under the pointer, and
    // a page is a tenth of the recording, in an hour as in a minute.
    void theSliderJumpsWhereItIsClicked() {
        {
            auto w = Open();
            QVERIFY(w);
            Walk(*w, 3000);
        }
        const QString path = RecordingsFolder + u'/' + Recordings()[0];
        auto w = Open();
        QVERIFY(w);
        TPlayback& p = *w->Playback();
        QVERIFY(p.Open(path, TPlayback::TOpenAs::Paused));
        auto* slider = w->findChild<QSlider*>(QStringLiteral("sbPlaybackPosition"));
        QVERIFY(slider->isVisible());
        QVERIFY2(slider->width() > 100, qPrintable(QString::number(slider->width())));
        const std::uint64_t total = static_cast<std::uint64_t>(slider->maximum());
        QVERIFY(total >= 3000);
        for (const double share : {0.75, 0.25, 0.9}) {
            const QPoint at(static_cast<int>(slider->width() * share), slider->height() / 2);
            QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, at);
            const double reached = static_cast<double>(p.CurrentTick()) / total;
            QVERIFY2(std::abs(reached - share) < 0.06,
                     qPrintable(QStringLiteral("%1 for a click at %2").arg(reached).arg(share)));
            QCOMPARE(slider->value(), static_cast<int>(p.CurrentTick()));
        }
        // Pressed in the groove and dragged on: the ticks follow the pointer.
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier,
                          QPoint(slider->width() / 2, slider->height() / 2));
        QMouseEvent drag(QEvent::MouseMove, QPointF(slider->width() / 4, slider->height() / 2),
                         slider->mapToGlobal(QPointF(slider->width() / 4, slider->height() / 2)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &drag);
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier,
                            QPoint(slider->width() / 4, slider->height() / 2));
        QVERIFY2(std::abs(static_cast<double>(p.CurrentTick()) / total - 0.25) < 0.06,
                 qPrintable(QString::number(p.CurrentTick())));
        // Page Down, a page on.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const std::uint64_t before = p.CurrentTick();
        QTest::keyClick(w.get(), Qt::Key_PageDown);
        QCOMPARE(p.CurrentTick(), before + total / 10);
    }

    // In a long recording the keys go a minute (Ctrl+Left, Ctrl+Right) and
    // ten (Page Up, Page Down), and the strip tells the time of play, to the
    // tick, beside the recording's length.
    void aLongRecordingGoesByMinutesAndShowsTheTime() {
        const QString path = QStringLiteral("long.trelsrec");
        QVERIFY(RecordLongWalk(path));
        auto w = Open();
        QVERIFY(w);
        TPlayback& p = *w->Playback();
        QVERIFY(p.Open(path, TPlayback::TOpenAs::Paused));
        // The checks take a piece at a time: the window's events are
        // answered between them, and the first frame has shown before.
        bool bAnswered = false;
        QTimer::singleShot(0, w.get(), [&] { bAnswered = true; });
        QCoreApplication::processEvents();
        QVERIFY(bAnswered);
        QVERIFY(p.Checking());
        QCOMPARE(w->Session().TickCount(), 0u);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        p.SeekTo(123456);
        auto* time = w->findChild<QLabel*>(QStringLiteral("lPlaybackTick"));
        QCOMPARE(time->text(), QStringLiteral("20:34.56 / 1:50:00.00"));
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            std::uint64_t to;
        } keys[] = {
            {Qt::Key_Right, Qt::ControlModifier, 129456},
            {Qt::Key_PageUp, {}, 69456},
            {Qt::Key_Left, Qt::ControlModifier, 63456},
            {Qt::Key_PageDown, {}, 123456},
            {Qt::Key_End, {}, 660000},
            {Qt::Key_Right, Qt::ControlModifier, 660000},
            {Qt::Key_Home, {}, 0},
            {Qt::Key_Left, Qt::ControlModifier, 0},
        };
        for (const auto& k : keys) {
            QTest::keyClick(w.get(), k.key, k.modifiers);
            QCOMPARE(p.CurrentTick(), k.to);
        }
        p.SeekTo(3723 * 100 + 4);
        QCOMPARE(time->text(), QStringLiteral("1:02:03.04 / 1:50:00.00"));
        while (p.Checking())
            QCoreApplication::processEvents();
        QVERIFY(TakeRecordedMessages().isEmpty()); // every check held
    }

    // A seek past what the checks have reached goes back to the window's
    // events at once, the slider and the time at the tick sought; the view
    // gets there once the checks do, as a seek made after them shows it. A
    // seek meanwhile goes elsewhere, Continue goes on from where the seek
    // goes, and Stop ends it.
    void aSeekPastTheChecksLeavesTheWindowAnswering() {
        const QString path = QStringLiteral("long.trelsrec");
        QVERIFY(RecordLongWalk(path));
        constexpr std::uint64_t kEnd = 660000;
        constexpr std::uint64_t kOnTheWay = 500000;
        auto w = Open();
        QVERIFY(w);
        TPlayback& p = *w->Playback();
        QVERIFY(p.Open(path, TPlayback::TOpenAs::Paused));
        while (p.Checking())
            QCoreApplication::processEvents();
        p.SeekTo(kOnTheWay);
        const TSeen onTheWay = Seen(*w);
        p.SeekTo(~0ull);
        const TSeen atEnd = Seen(*w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto* slider = w->findChild<QSlider*>(QStringLiteral("sbPlaybackPosition"));
        auto* time = w->findChild<QLabel*>(QStringLiteral("lPlaybackTick"));
        enum class TThen { Arrive, GoElsewhere, Stop, Continue };
        for (const TThen then : {TThen::Arrive, TThen::GoElsewhere, TThen::Stop, TThen::Continue}) {
            QVERIFY(p.Open(path, TPlayback::TOpenAs::Paused));
            QCoreApplication::processEvents(); // the first frame, and a slice of the checks
            QVERIFY(p.Checking());
            std::uint64_t shownWhenAnswered = ~0ull;
            QTimer::singleShot(0, w.get(), [&] { shownWhenAnswered = w->Session().TickCount(); });
            QTest::keyClick(w.get(), Qt::Key_End);
            QVERIFY(w->Session().TickCount() < kEnd);
            QCOMPARE(p.CurrentTick(), kEnd);
            QCOMPARE(slider->value(), int(kEnd));
            QCOMPARE(time->text(), QStringLiteral("1:50:00.00 / 1:50:00.00"));
            QCoreApplication::processEvents();
            QVERIFY(shownWhenAnswered < kEnd);
            QVERIFY(p.Seeking());
            switch (then) {
            case TThen::Arrive:
                QTRY_VERIFY_WITH_TIMEOUT(!p.Seeking(), 60000);
                QVERIFY(Seen(*w) == atEnd);
                break;
            case TThen::GoElsewhere:
                // Playing meanwhile starts from where the seek goes.
                p.TogglePause();
                p.SeekTo(kOnTheWay);
                QCOMPARE(slider->value(), int(kOnTheWay));
                QTRY_VERIFY_WITH_TIMEOUT(!p.Seeking(), 60000);
                QVERIFY(Seen(*w) == onTheWay);
                w->RunTicks(3);
                QCOMPARE(p.CurrentTick(), kOnTheWay + 3);
                break;
            case TThen::Continue:
                // From where the last seek went.
                w->findChild<QPushButton*>(QStringLiteral("btnContinueHere"))->click();
                QVERIFY(p.Active());
                p.SeekTo(kOnTheWay);
                QTRY_VERIFY_WITH_TIMEOUT(!p.Active(), 60000);
                QCOMPARE(Main->Session().Digest(), onTheWay.digest);
                break;
            case TThen::Stop:
                w->findChild<QPushButton*>(QStringLiteral("btnStopPlayback"))->click();
                QVERIFY(!p.Active() && !p.Seeking());
                QCOMPARE(w->TickSource(), TTickKind::Recorded);
                QTest::qWait(50);
                QVERIFY(!p.Active());
                break;
            }
        }
        QVERIFY(TakeRecordedMessages().isEmpty()); // every check held
    }

    // In the narrowest window the game allows, and in a wide one, every
    // control of the strip shows whole, and the slider keeps a width to pick
    // a tick with.
    void theStripFitsTheNarrowestWindow() {
        {
            auto w = Open();
            QVERIFY(w);
            Walk(*w, 200);
        }
        const QString path = RecordingsFolder + u'/' + Recordings()[0];
        auto w = Open();
        QVERIFY(w);
        const QSize smallest = w->minimumSize();
        w->resize(smallest);
        QVERIFY(w->Playback()->Open(path, TPlayback::TOpenAs::Paused));
        QWidget* strip = Parts(*w).Find<QWidget>("wPlayback");
        // Playing, the smallest window keeps the smallest view above the strip.
        const QSize narrowest = w->minimumSize();
        QCOMPARE(narrowest.width(), smallest.width());
        for (const QSize size : {narrowest, QSize(754, 600), QSize(1400, 600)}) {
            w->resize(size);
            QCoreApplication::processEvents();
            QCOMPARE(w->size(), size);
            const QRect inside = strip->rect();
            QVERIFY(strip->geometry().bottom() < Parts(*w).tsMaze()->height());
            QVERIFY(strip->y() >= ViewMinGlyphs * Parts(*w).MazeView()->GlyphSide());
            for (QWidget* control : strip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const QString what = QStringLiteral("%1 at %2 wide: %3 in %4 x %5")
                                         .arg(control->objectName())
                                         .arg(size.width())
                                         .arg(control->sizeHint().width())
                                         .arg(control->width())
                                         .arg(control->height());
                QVERIFY2(control->isVisible(), qPrintable(what));
                QVERIFY2(inside.contains(control->geometry()), qPrintable(what));
                if (control == Parts(*w).Find<QSlider>("sbPlaybackPosition")) {
                    const int row = strip->layout()->contentsRect().width();
                    QVERIFY2(control->width() >= std::min(row, 160), qPrintable(what));
                    continue;
                }
                QVERIFY2(control->width() >= control->sizeHint().width(), qPrintable(what));
                QVERIFY2(control->height() >= control->sizeHint().height(), qPrintable(what));
                for (QWidget* other : strip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    QVERIFY2(other == control || !other->geometry().intersects(control->geometry()),
                             qPrintable(what + QStringLiteral(" overlaps ") + other->objectName()));
            }
            const QByteArray shot = qgetenv("TRELS_STRIP_SHOT");
            if (!shot.isEmpty())
                w->grab().save(QString::fromLocal8Bit(shot) + QString::number(size.width()) +
                               QStringLiteral(".png"));
        }
        // The tick's room does not change as the ticks count up.
        auto* tick = Parts(*w).Find<QLabel>("lPlaybackTick");
        const int width = tick->width();
        w->Playback()->SeekTo(~0ull);
        QCoreApplication::processEvents();
        QCOMPARE(tick->width(), width);
        QVERIFY(tick->width() >= tick->sizeHint().width());
        // Back in the game, the window may be as small as ever.
        w->Playback()->ContinueHere();
        QCOMPARE(w->minimumSize(), smallest);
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
            QCOMPARE(Main->Session().TickCount(), 0u);
            w->resize(window);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            // Long enough to be kept.
            QTRY_VERIFY(Main->Session().TickCount() > ShortRunTicks);
            shown = QSize(w->Session().View.FViewWidth, w->Session().View.FViewHeight);
            w->close();
        }
        const QString path = RecordingsFolder + u'/' + Recordings().value(0);
        const TRecordingParse parse = ParseRecording(ReadAll(path).toStdString());
        QCOMPARE(int(parse.status), int(TRecordingRead::Whole));
        const TViewModel& start = parse.recording.start.view;
        QCOMPARE(QSize(start.FViewWidth, start.FViewHeight), shown);
        for (const TRecordEvent& e : parse.recording.events)
            QVERIFY(e.Kind() != TRecordKind::View);

        auto w = OpenTestWindow(TTestTick::ByHand, window);
        QVERIFY(w);
        QVERIFY(w->Playback()->Open(path, TPlayback::TOpenAs::Paused));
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
        QCOMPARE(Main->Session().Digest(), live.digest);
        QVERIFY(Parts(*w).MazeView()->MazeBitmap() == live.frame);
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
        Main->Controls().ControlFlags[TControl::Down] = true;
        w->RunTicks(1);
        if (Main) Main->Controls().ControlFlags = {};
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
            Parts(*w).seViewZoom()->setValue(2);
            Walk(*w, 300);
            w->btnNewRandomGameClick();
            Walk(*w, 10);
            Parts(*w).seViewZoom()->setValue(1);
            ContinueLastGame(*w);
            QVERIFY(!w->Playback()->Active());
            QVERIFY(FitsWindow(*w));
            // The zoom keys and a resize keep it fitting, before any move.
            Parts(*w).seViewZoom()->stepUp();
            QVERIFY(FitsWindow(*w));
            w->resize(560, 400);
            QCoreApplication::processEvents();
            QVERIFY(FitsWindow(*w));
            Parts(*w).seViewZoom()->setValue(1);
            w->findChild<QCheckBox*>(QStringLiteral("cbContinueAtStart"))->setChecked(true);
            w->close(); // saves zoom 1 and the option
        }
        {
            auto w = Open();
            QVERIFY(w);
            QVERIFY(FitsWindow(*w));
            Walk(*w, 100);
            Parts(*w).seViewZoom()->stepUp();
            Walk(*w, 100);
            // Gone without closing: the zoom stays 1 in the settings.
        }
        // Once the window is placed and the game ticks.
        auto w = OpenTestWindow(TTestTick::Running, QSize(640, 480));
        QVERIFY(w);
        QCOMPARE(Parts(*w).seViewZoom()->value(), 1);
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
        QCOMPARE(Main->Session().View.FViewXStart, w->TargetViewXStart());
        QCOMPARE(Main->Session().View.FViewYStart, w->TargetViewYStart());
        const int x = Main->Session().Player()->FposX - Main->Session().View.FViewXStart;
        const int y = Main->Session().Player()->FposY - Main->Session().View.FViewYStart;
        QVERIFY(x >= 0 && x < w->Session().View.FViewWidth && y >= 0 &&
                y + 1 < w->Session().View.FViewHeight);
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
        const qsizetype check = text.indexOf("\ns 1000 ") + 8;
        const qsizetype xEnd = text.indexOf(' ', check);
        const QByteArray drifted = text.left(check) +
                                   QByteArray::number(text.mid(check, xEnd - check).toInt() + 1) +
                                   text.mid(xEnd);
        // Records no game could have made in place of the game's: billions
        // of ticks in a line or sixteen, 64 MiB of keys, a view of the whole
        // map. Each is told at once, at its line.
        const QByteArray records = text.mid(text.indexOf("\nbegin\n") + 7);
        const QByteArray keys = QByteArray("k L\nk R\n").repeated((64 << 20) / 8 - 100);
        const struct {
            QByteArray from, to;
            QString says;
            bool bPlays;
        } cases[] = {
            {"TRELS-RECORDING 3", "TRELS-RECORDING 9", QStringLiteral("format version 9"), false},
            {"\ns 1000 ", "\ns 1000 x", QStringLiteral("after tick 1000"), true},
            {text, drifted, QStringLiteral("at tick 1000"), true},
            {records, "t 4294967296\n", QStringLiteral("damaged at line 11, after tick 0"), true},
            {records, QByteArray("t 4294967296\n").repeated(16),
             QStringLiteral("damaged at line 11, after tick 0"), true},
            {records, keys, QStringLiteral("damaged at line 12, after tick 0"), true},
            {records, "t 5\nv 1120 1120\n", QStringLiteral("damaged at line 12, after tick 5"),
             true},
        };
        for (const auto& c : cases) {
            QByteArray changed = text;
            const qsizetype at = changed.indexOf(c.from);
            QVERIFY(at >= 0);
            changed.replace(at, c.from.size(), c.to);
            WriteAll(QStringLiteral("changed.trelsrec"), changed);
            QCOMPARE(
                w->Playback()->Open(QStringLiteral("changed.trelsrec"), TPlayback::TOpenAs::Paused),
                c.bPlays);
            // The checks go on after the first frame, the window answering.
            while (w->Playback()->Checking())
                QCoreApplication::processEvents();
            const QStringList messages = TakeRecordedMessages();
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages[0].contains(QDir::current().filePath("changed.trelsrec")),
                     qPrintable(messages[0]));
            QVERIFY2(messages[0].contains(c.says), qPrintable(messages[0]));
        }
        // The first frame comes before the checks; a seek past what they
        // have reached checks on its way.
        WriteAll(QStringLiteral("changed.trelsrec"), drifted);
        QVERIFY(
            w->Playback()->Open(QStringLiteral("changed.trelsrec"), TPlayback::TOpenAs::Paused));
        QVERIFY(w->Playback()->Checking());
        QVERIFY(TakeRecordedMessages().isEmpty());
        w->Playback()->SeekTo(~0ull);
        const QStringList messages = TakeRecordedMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("at tick 1000")), qPrintable(messages[0]));
    }

    // A game that outgrows its file goes on in a new one, and the player is
    // told once for each, after the tick; opened from its last file, the
    // game plays from its start, whole.
    void aGameThatOutgrowsItsFileGoesOnInAnother() {
        QString last;
        {
            auto w = Open();
            QVERIFY(w);
            w->Recorder().SetRollOverBytes(400);
            Walk(*w, 5000);
            last = w->Recorder().Path();
            QCoreApplication::processEvents(); // the messages come after the tick
            const QStringList messages = TakeRecordedMessages();
            QVERIFY(messages.size() >= 2);
            QCOMPARE(messages.size(), Recordings().size() - 1);
            QVERIFY2(messages.last().contains(last), qPrintable(messages.last()));
        }
        auto w = Open();
        QVERIFY(w);
        TPlayback& p = *w->Playback();
        QVERIFY(p.Open(last, TPlayback::TOpenAs::Paused));
        QVERIFY(TakeRecordedMessages().isEmpty());
        p.SeekTo(~0ull);
        QCOMPARE(p.CurrentTick(), 5000u);
    }

    // Continue from here writes a file that names the recording it goes on
    // from and the tick, and holds only what is played after it: from the
    // middle of a recording, and from the end of one that went on so, as
    // Continue Last Game does. The chain plays as the whole game. A
    // recording from outside the recordings folder is written anew, whole.
    void continuingNamesTheRecordingAndWritesOnlyWhatFollows() {
        {
            auto w = Open();
            QVERIFY(w);
            Walk(*w, 1500);
        }
        const QString first = Recordings().value(0);
        const auto alone = [](const QString& path) {
            return ParseRecording(ReadAll(path).toStdString()).recording;
        };
        QString second, third;
        TSessionDigest live;
        {
            auto w = Open();
            QVERIFY(w);
            QVERIFY(
                w->Playback()->Open(RecordingsFolder + u'/' + first, TPlayback::TOpenAs::Paused));
            w->Playback()->SeekTo(700);
            w->Playback()->ContinueHere();
            second = w->Recorder().Path();
            Walk(*w, 200);
            const TRecording r = alone(second);
            QCOMPARE(r.version, RecordingFormatVersion);
            QCOMPARE(QString::fromStdString(r.parent), first);
            QCOMPARE(r.firstTick, 700u);
            QVERIFY(!r.events.empty() && r.events.front().At() >= 700);
            QVERIFY(QFileInfo(second).size() < 1000);
            w->close();
        }
        {
            auto w = Open();
            QVERIFY(w);
            ContinueLastGame(*w);
            third = w->Recorder().Path();
            QCOMPARE(QString::fromStdString(alone(third).parent), QFileInfo(second).fileName());
            QCOMPARE(alone(third).firstTick, 900u);
            Walk(*w, 100);
            live = Main->Session().Digest();
            w->close();
        }
        TRecordingParse chain;
        std::string reason;
        QCOMPARE(int(ReadRecordingFile(QFile::encodeName(third).toStdString(), chain, reason)),
                 int(TFileRead::Read));
        QCOMPARE(int(chain.status), int(TRecordingRead::Whole));
        QCOMPARE(chain.files, 3);
        QCOMPARE(chain.recording.ticks, 1000u);
        {
            TGameSession session;
            TReplay replay(session, chain.recording);
            replay.Begin();
            replay.SeekTo(~0ull);
            QVERIFY(!replay.Failure());
            QCOMPARE(session.Digest(), live);
        }

        const QString outside = FGameFolder.FilePath(QStringLiteral("outside.trelsrec"));
        QVERIFY(QFile::copy(RecordingsFolder + u'/' + first, outside));
        auto w = Open();
        QVERIFY(w);
        QVERIFY(w->Playback()->Open(outside, TPlayback::TOpenAs::Paused));
        w->Playback()->SeekTo(700);
        w->Playback()->ContinueHere();
        const TRecording copy = alone(w->Recorder().Path());
        QCOMPARE(copy.version, RecordingFormatVersion);
        QVERIFY(copy.parent.empty());
        QCOMPARE(copy.ticks, 700u);
        QVERIFY(!copy.checks.empty());
    }

    // A long game is continued once its checks, made between the window's
    // events and shown on the strip, reach its end: the window answers
    // meanwhile, and the game goes on where it ended, as a short one does at
    // once. Stop meanwhile goes on at once.
    void aLongGameContinuesWithoutHoldingTheWindow() {
        constexpr std::uint64_t kTicks = 150000;
        TSessionDigest end;
        {
            TGameSession session;
            TGameRecorder recorder(session);
            std::string error;
            QVERIFY(QDir().mkpath(RecordingsFolder));
            QVERIFY2(recorder.StartGame(
                         "Long", "Long", true, 7, {},
                         QFile::encodeName(RecordingsFolder + QStringLiteral("/long.trelsrec"))
                             .toStdString(),
                         error),
                     error.c_str());
            for (std::uint64_t i = 0; i < kTicks; ++i) {
                TControlFlags held;
                held[i % 900 < 500 ? TControl::Right : TControl::Down] = true;
                recorder.Tick(held);
            }
            recorder.Stop();
            end = session.Digest();
        }
        for (const bool bStop : {false, true}) {
            auto w = Open();
            QVERIFY(w);
            ContinueLastGame(*w);
            QVERIFY(w->Playback()->Active());
            QVERIFY(w->Playback()->Checking());
            bool bAnswered = false;
            QTimer::singleShot(0, [&] { bAnswered = w->Playback()->Active(); });
            if (bStop) {
                QCoreApplication::processEvents();
                w->Playback()->StopPlayback();
            }
            QTRY_VERIFY_WITH_TIMEOUT(!w->Playback()->Active(), 60000);
            QVERIFY(bAnswered || bStop);
            QCOMPARE(Main->Session().Digest(), end);
            const TRecording r =
                ParseRecording(ReadAll(w->Recorder().Path()).toStdString()).recording;
            QCOMPARE(QString::fromStdString(r.parent), QStringLiteral("long.trelsrec"));
            QCOMPARE(r.firstTick, kTicks);
            QVERIFY(TakeRecordedMessages().isEmpty());
            w->close();
            for (const QString& name : Recordings())
                if (name != QStringLiteral("long.trelsrec"))
                    QVERIFY(QFile::remove(RecordingsFolder + u'/' + name));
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
        // The game plays live, written nowhere.
        QCOMPARE(w->TickSource(), TTickKind::Live);
        const int x = Main->Session().Player()->FposX;
        Walk(*w, 50);
        QVERIFY(Main->Session().Player()->FposX != x);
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
        const int x = Main->Session().Player()->FposX;
        Walk(*w, 3 * int(RecordingFlushEvery));
        QVERIFY(Main->Session().Player()->FposX != x);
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
