// The keys' help over the maze page in the real window on the offscreen
// platform: F1 and ? open it with the keys and the pad's buttons as bound,
// any key closes it, the game stands still under it, a key the player bound
// stays the player's, and the About page lists the same keys.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "shell/help_overlay.h"
#include "shell/main_window.h"
#include "test_files.h"
#include "test_window.h"

using namespace trels;

namespace {

void SendKey(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
}

THelpOverlay* Help(const QWidget& w) {
    return Parts(w).Find<THelpOverlay>("HelpOverlay");
}

// The keys' and the pad's cells of the card's row that says what, or
// nothing where the card has no such row.
QStringList RowCells(const QString& html, const QString& what) {
    const QRegularExpression row(
        QStringLiteral("<td[^>]*>%1</td><td[^>]*><b><span[^>]*>([^<]*)</span></b></td>"
                       "<td><b><span[^>]*>([^<]*)</span></b></td>")
            .arg(QRegularExpression::escape(what.toHtmlEscaped())));
    const QRegularExpressionMatch match = row.match(html);
    if (!match.hasMatch()) return {};
    return {match.captured(1), match.captured(2)};
}

// Back to the maze page, as the player would after editing the keys: the
// lists are bound on the way in.
void EnterMazePage(const QWidget& w) {
    Parts(w).pcMain()->setCurrentIndex(1);
    Parts(w).pcMain()->setCurrentIndex(0);
}

} // namespace

class HelpOverlayTest : public QObject {
    Q_OBJECT

    TTestGameFolder FGameFolder;

  private slots:
    void init() {
        QVERIFY(FGameFolder.Enter());
        QVERIFY(CopyShippedSheet());
        if (Main) Main->Controls().ControlFlags = {};
    }

    void cleanup() { FGameFolder.Leave(); }

    // F1 and ? both open it over the maze view with the keys as the lists
    // bind them now; the game stands still while it shows; a table of keys
    // each close it, and the game goes on.
    void f1AndQuestionOpenItAndAnyKeyClosesIt() {
        auto w = OpenTestWindow(TTestTick::Running);
        QVERIFY(w);
        Parts(*w).KeyBox(TKeyBox::Left)->setText(QStringLiteral("q,left,f13"));
        Parts(*w).KeyBox(TKeyBox::Drop)->setText(QStringLiteral("np1"));
        EnterMazePage(*w);
        QWidget* view = Parts(*w).PaintBox();
        QVERIFY(view->hasFocus());

        const struct {
            int key;
            Qt::KeyboardModifiers modifiers;
            QString text;
        } closers[] = {{Qt::Key_Escape, Qt::NoModifier, {}},
                       {Qt::Key_A, Qt::NoModifier, QStringLiteral("a")},
                       {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")},
                       {Qt::Key_F1, Qt::NoModifier, {}},
                       {Qt::Key_Plus, Qt::ControlModifier, QStringLiteral("+")}};
        int opened = 0;
        for (const auto& closer : closers) {
            const int zoom = Parts(*w).seViewZoom()->value();
            if (opened++ % 2 == 0)
                SendKey(view, Qt::Key_F1);
            else
                SendKey(view, Qt::Key_Question, Qt::ShiftModifier, QStringLiteral("?"));
            QVERIFY(Help(*w)->IsOpen());
            QVERIFY(Help(*w)->isVisible());
            QCOMPARE(Help(*w)->geometry(), Parts(*w).tsMaze()->rect());
            QVERIFY(!Parts(*w).Timer1()->isActive());
            QVERIFY(!w->HookInstalled());
            const std::uint64_t ticks = Main->Session().TickCount();
            QTest::qWait(5 * TickMilliseconds);
            QCOMPARE(Main->Session().TickCount(), ticks);

            const QString text = Help(*w)->Text();
            QVERIFY2(text.contains(QStringLiteral("Q, Left")), qPrintable(text));
            QVERIFY(!text.contains(QStringLiteral("F13")));
            QVERIFY(text.contains(QStringLiteral("Keypad 1")));
            QVERIFY(text.contains(QStringLiteral("Ctrl+0")));
            QVERIFY(text.contains(QStringLiteral("Tab")));
            QVERIFY(text.contains(QStringLiteral("Page Up, Page Down")));

            // Shift on the way to a key closes nothing.
            SendKey(Help(*w), Qt::Key_Shift, Qt::ShiftModifier);
            QVERIFY(Help(*w)->IsOpen());
            SendKey(QApplication::focusWidget(), closer.key, closer.modifiers, closer.text);
            QVERIFY2(!Help(*w)->IsOpen(), qPrintable(QKeySequence(closer.key).toString()));
            QVERIFY(Parts(*w).Timer1()->isActive());
            QVERIFY(w->HookInstalled());
            QVERIFY(view->hasFocus());
            // The closing key did nothing else: no zoom, no map, no page.
            QCOMPARE(Parts(*w).seViewZoom()->value(), zoom);
            QVERIFY(!Parts(*w).Overview()->IsOpen());
            QCOMPARE(Parts(*w).pcMain()->currentWidget(), Parts(*w).tsMaze());
        }
    }

    // F1 bound to a control walks, and the help leaves it alone; ? still
    // opens it and the help says so.
    void aBoundF1StaysThePlayers() {
        auto w = OpenTestWindow(TTestTick::ByHand);
        QVERIFY(w);
        Parts(*w).KeyBox(TKeyBox::Right)->setText(QStringLiteral("x,f1"));
        EnterMazePage(*w);
        QWidget* view = Parts(*w).PaintBox();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QVERIFY(!Help(*w)->IsOpen());
        QVERIFY(Main->Controls().ControlFlags[TControl::Right]);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(view, &release);
        QVERIFY(!Main->Controls().ControlFlags[TControl::Right]);

        SendKey(view, Qt::Key_Question, Qt::ShiftModifier, QStringLiteral("?"));
        QVERIFY(Help(*w)->IsOpen());
        QVERIFY(Help(*w)->Text().contains(QStringLiteral("X, F1")));
        SendKey(Help(*w), Qt::Key_Escape);
        QVERIFY(!Help(*w)->IsOpen());
        QVERIFY(!Parts(*w).Timer1()->isActive()); // stopped by hand before, and still
    }

    // Beside the keys the card lists the pad's buttons as the pad's lists
    // bind them when it opens: a button that a later list names shows under
    // that one only, once, a name that is no button is left out, an empty
    // list says none, and the left stick walks whatever the lists say. The
    // map's and the playback's buttons are the pad's own.
    void theCardListsThePadsButtonsAsBound() {
        auto w = OpenTestWindow(TTestTick::ByHand);
        QVERIFY(w);
        QWidget* view = Parts(*w).PaintBox();
        const struct {
            QString what, keys, pad;
        } defaults[] =
            {{QStringLiteral("Walk up"), QStringLiteral("N"),
              QStringLiteral("D-pad up, left stick")},
             {QStringLiteral("Centre the view on the hero"), QStringLiteral("Space"),
              QStringLiteral("A")},
             {QStringLiteral("Drop the last thing kept"), QStringLiteral("D"), QStringLiteral("B")},
             {QStringLiteral("Open and close the map"), QStringLiteral("Tab"),
              QStringLiteral("Y, Back")},
             {QStringLiteral("These keys"), QStringLiteral("F1 or ?"), QStringLiteral("Start")},
             {QStringLiteral("Zoom in"), QStringLiteral("Ctrl+Plus, Ctrl+="), QStringLiteral("RB")},
             {QStringLiteral("Lightning (nothing yet)"), QStringLiteral("L"), {}},
             {QStringLiteral("Pause and play"), QStringLiteral("Space"), QStringLiteral("A")},
             {QStringLiteral("Slower, faster"), {}, QStringLiteral("LB, RB")}},
          rebound[] = {
              {QStringLiteral("Walk up"), QStringLiteral("N"), QStringLiteral("Left stick")},
              {QStringLiteral("Drop the last thing kept"), QStringLiteral("D"),
               QStringLiteral("none")},
              {QStringLiteral("Open and close the map"), QStringLiteral("Tab"),
               QStringLiteral("X, D-pad up")},
              {QStringLiteral("Zoom out"), QStringLiteral("Ctrl+Minus"),
               QStringLiteral("Guide, LB")},
              {QStringLiteral("Close it"), QStringLiteral("Escape"), QStringLiteral("B")},
              {QStringLiteral("A tick back, a tick on"), QStringLiteral("Left, Right"),
               QStringLiteral("D-pad left, right")}};
        SendKey(view, Qt::Key_F1);
        QVERIFY(Help(*w)->IsOpen());
        for (const auto& row : defaults)
            QCOMPARE(RowCells(Help(*w)->Text(), row.what), QStringList({row.keys, row.pad}));
        SendKey(Help(*w), Qt::Key_Escape);

        Parts(*w).Find<QLineEdit>("ePadMap")->setText(QStringLiteral("x,DPUP,bogus,X"));
        Parts(*w).Find<QLineEdit>("ePadDrop")->setText(QString());
        Parts(*w).Find<QLineEdit>("ePadZoomOut")->setText(QStringLiteral("guide,leftshoulder"));
        EnterMazePage(*w);
        SendKey(view, Qt::Key_F1);
        QVERIFY(Help(*w)->IsOpen());
        for (const auto& row : rebound)
            QCOMPARE(RowCells(Help(*w)->Text(), row.what), QStringList({row.keys, row.pad}));
        // Whole, not cut, at the window's first size.
        const auto* card = Help(*w)->findChild<QLabel*>(QStringLiteral("HelpCard"));
        QVERIFY2(
            card->sizeHint().height() <= card->height(),
            qPrintable(
                QStringLiteral("%1 of %2").arg(card->height()).arg(card->sizeHint().height())));
        SendKey(Help(*w), Qt::Key_Escape);

        // The About page keeps to the keys.
        QVERIFY(
            !Parts(*w).Find<QLabel>("lblAboutKeys")->text().contains(QStringLiteral("Gamepad")));
    }

    // The About page lists the same keys, and follows the lists as they are
    // edited; the map's button and another page close the help.
    void theAboutPageListsTheKeysAndTheHelpGivesWay() {
        auto w = OpenTestWindow(TTestTick::Running);
        QVERIFY(w);
        auto* about = Parts(*w).Find<QLabel>("lblAboutKeys");
        QVERIFY(about->text().contains(QStringLiteral("Walk left")));
        QVERIFY(about->text().contains(QStringLiteral("F1 or ?")));
        Parts(*w).btnSetADWS()->click();
        QVERIFY(about->text().contains(QStringLiteral(">A<")));
        Parts(*w).KeyBox(TKeyBox::Align)->setText(QStringLiteral("enter"));
        QVERIFY(about->text().contains(QStringLiteral(">Enter<")));

        EnterMazePage(*w);
        SendKey(Parts(*w).PaintBox(), Qt::Key_F1);
        QVERIFY(Help(*w)->IsOpen());
        Parts(*w).btnMap()->click();
        QVERIFY(!Help(*w)->IsOpen());
        QVERIFY(Parts(*w).Overview()->IsOpen());
        QVERIFY(!Parts(*w).Timer1()->isActive());
        Parts(*w).btnMap()->click();
        QVERIFY(Parts(*w).Timer1()->isActive());

        SendKey(Parts(*w).PaintBox(), Qt::Key_F1);
        QVERIFY(Help(*w)->IsOpen());
        Parts(*w).pcMain()->setCurrentIndex(2);
        QVERIFY(!Help(*w)->IsOpen());
        QVERIFY(Parts(*w).Timer1()->isActive());
        QVERIFY(!w->HookInstalled());

        // A game started meanwhile (a link, a recording) takes the page back.
        Parts(*w).pcMain()->setCurrentIndex(0);
        SendKey(Parts(*w).PaintBox(), Qt::Key_F1);
        QVERIFY(Help(*w)->IsOpen());
        w->btnStartSetGameClick();
        QVERIFY(!Help(*w)->IsOpen());
        QVERIFY(Parts(*w).Timer1()->isActive());
        QVERIFY(w->HookInstalled());
        Parts(*w).pcMain()->setCurrentIndex(2);
    }

    // A first start (no settings file yet) tells how to walk, with the keys
    // as bound, until the hero's first step; a later start says nothing.
    void aFirstStartTellsHowToWalkUntilTheFirstStep() {
        {
            auto w = OpenTestWindow(TTestTick::ByHand);
            QVERIFY(w);
            auto* hint = Parts(*w).Find<QLabel>("lblHint");
            QVERIFY(hint->isVisible());
            // With TRELS_HELP_SHOT=PREFIX, the help and the About page as
            // a player first sees them, for a look.
            const QString shot = qEnvironmentVariable("TRELS_HELP_SHOT");
            if (!shot.isEmpty()) {
                SendKey(Parts(*w).PaintBox(), Qt::Key_F1);
                QApplication::processEvents();
                QVERIFY(w->grab().save(shot + QStringLiteral("-help.png")));
                SendKey(Help(*w), Qt::Key_Escape);
                Parts(*w).pcMain()->setCurrentIndex(2);
                QApplication::processEvents();
                QVERIFY(w->grab().save(shot + QStringLiteral("-about.png")));
                Parts(*w).pcMain()->setCurrentIndex(0);
            }
            QCOMPARE(hint->text(),
                     QStringLiteral("Walk with Z X N M \u00b7 F1 or ? shows every key"));
            Parts(*w).KeyBox(TKeyBox::Up)->setText(QStringLiteral("up,n"));
            Parts(*w).KeyBox(TKeyBox::Down)->setText(QStringLiteral("f1"));
            QVERIFY(hint->text().startsWith(QStringLiteral("Walk with Z X Up F1 \u00b7")));
            QVERIFY(hint->text().endsWith(QStringLiteral(" ? shows every key")));
            w->RunTicks(20); // standing still
            QVERIFY(hint->isVisible());
            Main->Controls().ControlFlags[TControl::Right] = true;
            for (int i = 0; i < 100 && hint->isVisible(); ++i)
                w->RunTicks(1);
            Main->Controls().ControlFlags = {};
            QVERIFY(!hint->isVisible());
            w->btnStartSetGameClick(); // a new game of the same run: no hint again
            QVERIFY(!hint->isVisible());
            w->close(); // keeps the settings
        }
        auto w = OpenTestWindow(TTestTick::ByHand);
        QVERIFY(w);
        QVERIFY(!Parts(*w).Find<QLabel>("lblHint")->isVisible());
    }
};

QTEST_MAIN(HelpOverlayTest)
#include "help_overlay_test.moc"
