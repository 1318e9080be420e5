// A game's link in the window: the player is asked, Yes starts the seed with
// its rooms option as "Start This Game ->" does, No changes nothing, a link
// that cannot be read is named in a message, the question shows the seed as
// plain text, and "Copy Link" puts the seed box's link on the clipboard.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/seed_link_offer.h"
#include "test_files.h"
#include "test_window.h"
#include "text/seed_link.h"

using namespace trels;

namespace {

// The window's state that a link may change.
struct TGameShown {
    // A snapshot taken before an offer and one taken after must be equal if the link was refused.
    // Of the two flags, one is the checkbox and the other is what the running session was started
    // with, and they can differ.
    QString title;
    QString seedBox;
    bool bRoomsBox;
    bool bRoomsPlayed;
    QString seeds;
    // The defaulted comparison covers every field, so a new field joins the checks by itself once
    // Shown fills it.
    bool operator==(const TGameShown&) const = default;
};

// The values are given by position. The two flags are neighbours of the same type, so swapping
// them would still compile.
TGameShown Shown(const TMain& w) {
    return {w.windowTitle(), Parts(w).eGameSeed()->text(), Parts(w).cbMazeRooms()->isChecked(),
            w.Session().Rooms(), Parts(w).mGameSeeds()->toPlainText()};
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// one, and runs a test once for each row of its _data function.
class SeedLinkOfferTest : public QObject {
    Q_OBJECT

    TTestGameFolder FGameFolder;

  private slots:
    void init() {
        // Some tests turn recording off, so each test turns it on again for itself.
        RecordMessagesInstead(true);
        // Replaces a Yes or No that an earlier test or row left set.
        AnswerRecordedMessagesWith(QMessageBox::NoButton);
        QVERIFY(FGameFolder.Enter());
        QVERIFY(CopyShippedSheet());
        // Drops whatever the setup recorded, since the tests compare the whole list of messages.
        TakeRecordedMessages();
    }
    // Runs after a failed test too, so the next one can enter its folder.
    void cleanup() { FGameFolder.Leave(); }

    void yesStartsTheLinkedSeed_data() {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<bool>("bRooms");
        QTest::newRow("without rooms")
            << QByteArray("trels:?seed=Linked%20Seed&rooms=0") << "Linked Seed" << false;
        // The scheme is in capitals and the options are in the other order. The six escapes are
        // the UTF-8 bytes of two characters.
        QTest::newRow("with rooms") << QByteArray("TRELS:?rooms=1&seed=%E6%9D%B1%E4%BA%AC")
                                    << QString::fromUtf8("\xE6\x9D\xB1\xE4\xBA\xAC") << true;
        QTest::newRow("option-like") << QByteArray("trels:?seed=-platform%20offscreen&rooms=1")
                                     << "-platform offscreen" << true;
    }
    void yesStartsTheLinkedSeed() {
        QFETCH(QByteArray, link);
        QFETCH(QString, seed);
        QFETCH(bool, bRooms);
        auto w = OpenTestWindow(TTestTick::ByHand);
        QVERIFY(w);
        // The box starts as the opposite of what the link asks, so the later checks pass only if
        // the link itself set it.
        Parts(*w).cbMazeRooms()->setChecked(!bRooms);
        AnswerRecordedMessagesWith(QMessageBox::Yes);
        OfferLinkedGame(*w, link.toStdString());
        QCOMPARE(TakeRecordedMessages(), QStringList{LinkedGameQuestion(seed, bRooms)});
        QCOMPARE(w->windowTitle(), QStringLiteral("Trels - [") + seed + QStringLiteral("]"));
        QCOMPARE(Parts(*w).eGameSeed()->text(), seed);
        QCOMPARE(Parts(*w).cbMazeRooms()->isChecked(), bRooms);
        QCOMPARE(w->Session().Rooms(), bRooms);
        // Splitting into lines asks for the seed as a whole line, not as part of a longer one.
        QVERIFY(Parts(*w).mGameSeeds()->toPlainText().split(u'\n').contains(seed));
        QCOMPARE(Parts(*w).pcMain()->currentIndex(), 0);
    }

    void noOrAnUnreadableLinkChangesNothing_data() {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QString>("message");
        QTest::newRow("answered No") << QByteArray("trels:?seed=Other&rooms=0")
                                     << LinkedGameQuestion(QStringLiteral("Other"), false);
        QTest::newRow("bad escape") << QByteArray("trels:?seed=%zz&rooms=0")
                                    << "This link cannot start a game: it holds a % that is not "
                                       "followed by two hexadecimal digits.";
        QTest::newRow("a path") << QByteArray("trels:/etc/passwd")
                                << "This link cannot start a game: it is not a link to a Trels "
                                   "game.";
        // A text that begins with "!" brings a reason in place of a link: "too-long" gets the
        // message about length, and a reason that is not known, as in the next row, gets the
        // general one.
        QTest::newRow("a later start's too long link")
            << QByteArray("!too-long")
            << "This link cannot start a game: it holds a seed longer than 1,024 bytes.";
        QTest::newRow("a later start's unknown reason")
            << QByteArray("!seed=x")
            << "This link cannot start a game: it is not a link to a Trels game.";
    }
    void noOrAnUnreadableLinkChangesNothing() {
        QFETCH(QByteArray, link);
        QFETCH(QString, message);
        auto w = OpenTestWindow(TTestTick::ByHand);
        QVERIFY(w);
        const TGameShown before = Shown(*w);
        // Only the first row asks a question. The others are refused before this answer could
        // matter.
        AnswerRecordedMessagesWith(QMessageBox::No);
        OfferLinkedGame(*w, link.toStdString());
        QCOMPARE(TakeRecordedMessages(), QStringList{message});
        QVERIFY(Shown(*w) == before);
    }

    // The real box: a seed that looks like markup shows as typed.
    void questionShowsTheSeedAsText() {
        const QString seed = QStringLiteral("<b>bold</b><img src=\"x.png\">");
        auto w = OpenTestWindow(TTestTick::ByHand);
        QVERIFY(w);
        RecordMessagesInstead(false);
        const TGameShown before = Shown(*w);
        // Starts as the wrong format, so the check below fails if the box was never reached.
        Qt::TextFormat format = Qt::RichText;
        QString text;
        // The offer does not return while its modal box is open, so the answer is queued first and
        // runs from the box's own event loop.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Format and text are copied out before the click, because the click closes the box.
            format = box->textFormat();
            text = box->text();
            box->button(QMessageBox::No)->click();
        });
        OfferLinkedGame(*w, FormatSeedLink(seed.toStdString(), true));
        RecordMessagesInstead(true);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(text, LinkedGameQuestion(seed, true));
        QVERIFY(text.contains(seed));
        QVERIFY(Shown(*w) == before);
    }

    void copyLinkPutsTheSeedBoxsLinkOnTheClipboard() {
        auto w = OpenTestWindow(TTestTick::ByHand);
        QVERIFY(w);
        Parts(*w).eGameSeed()->setText(QStringLiteral("Case Nightmare Green & more"));
        Parts(*w).cbMazeRooms()->setChecked(false);
        // The space becomes %20 and the ampersand %26. A bare ampersand would end the seed there
        // and start another option.
        Parts(*w).Find<QPushButton>("btnCopySeedLink")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("trels:?seed=Case%20Nightmare%20Green%20%26%20more&rooms=0"));
        QVERIFY(TakeRecordedMessages().isEmpty());
        // A seed that no game would take from a link is said so, and the
        // clipboard keeps what it held.
        Parts(*w).eGameSeed()->setText(QString(1025, u'x'));
        // The box now holds 1025 letters of one byte each, one byte over the limit.
        Parts(*w).Find<QPushButton>("btnCopySeedLink")->click();
        QCOMPARE(TakeRecordedMessages(),
                 QStringList{QStringLiteral("This seed cannot be shared as a link: its link holds "
                                            "a seed longer than 1,024 bytes.")});
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("trels:?seed=Case%20Nightmare%20Green%20%26%20more&rooms=0"));
    }

    // Last: once there is no one to ask, it stays so for the process. A
    // link that comes then starts nothing (it was never agreed to), and the
    // question goes to standard error.
    void aLinkWhenNoOneCanBeAskedStartsNothing() {
        auto w = OpenTestWindow(TTestTick::ByHand);
        QVERIFY(w);
        const TGameShown before = Shown(*w);
        // With recording on, the messages would still be recorded and answered by the test, so it
        // goes off before the offer.
        RecordMessagesInstead(false);
        NoOneToAsk();
        OfferLinkedGame(*w, "trels:?seed=Unasked&rooms=0");
        QVERIFY(Shown(*w) == before);
        // With no one to ask, the button that declines is returned: No out of Yes and No, Cancel
        // out of Ok and Cancel. A call that names no buttons gets Ok.
        QCOMPARE(ShowMessage(w.get(), QMessageBox::Question, QStringLiteral("Replace?"),
                             QMessageBox::Yes | QMessageBox::No),
                 QMessageBox::No);
        QCOMPARE(ShowMessage(w.get(), QMessageBox::Critical, QStringLiteral("Missing"),
                             QMessageBox::Ok | QMessageBox::Cancel),
                 QMessageBox::Cancel);
        QCOMPARE(ShowMessage(w.get(), QMessageBox::Warning, QStringLiteral("Told")),
                 QMessageBox::Ok);
    }
};

// Runs the slots in declared order, which keeps the test that changes the whole process at the
// end.
QTEST_MAIN(SeedLinkOfferTest)
#include "seed_link_offer_test.moc"
