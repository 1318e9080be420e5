/*
 * Writes the help from the player's own key and pad lists and shows it as a card over the maze
 * page while the game stands still. HelpSections turns the lists into rows, HelpHtml lays these
 * out as tables, and ShowKeys puts the result into a label in as many columns as fit. An event
 * filter on the maze view catches the help keys and calls Open, which keeps the answer of
 * StandStill; Close hands that answer to GoOn, so the two calls belong together. WalkHint reads
 * the same lists for a single line of text.
 */
#include "shell/help_overlay.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "shell/main_window.h"

namespace trels {

namespace {

// Compared in HelpKeys with the codes that KeysOfControls gives, so these two must stay in the
// same numbering.
constexpr std::uint8_t F1KeyCode = 112;
constexpr std::uint8_t SlashKeyCode = 191; // the key that types "?"
constexpr int CardMargin = 12;

// What each bound control does, by TControl, and the order the help lists them.
const char* const ControlWhat[BoundControlCount] = {"Walk left",
                                                    "Walk right",
                                                    "Walk up",
                                                    "Walk down",
                                                    "Centre the view on the hero",
                                                    "Lightning (nothing yet)",
                                                    "Fireball (nothing yet)",
                                                    "Pause (nothing yet)",
                                                    "Drop the last thing kept"};
// The compiler counts these entries itself, so a control left out here brings no error, only a
// help without its row.
constexpr TControl ControlOrder[] = {TControl::Left,  TControl::Right, TControl::Up,
                                     TControl::Down,  TControl::Align, TControl::Drop,
                                     TControl::Light, TControl::Fire,  TControl::Pause};

// Each pad button as the help names it, by TPadButton.
const char* const PadButtonLabels[PadButtonCount] = {"A",
                                                     "B",
                                                     "X",
                                                     "Y",
                                                     "Back",
                                                     "Guide",
                                                     "Start",
                                                     "Left stick click",
                                                     "Right stick click",
                                                     "LB",
                                                     "RB",
                                                     "D-pad up",
                                                     "D-pad down",
                                                     "D-pad left",
                                                     "D-pad right",
                                                     "Misc",
                                                     "Paddle 1",
                                                     "Paddle 2",
                                                     "Paddle 3",
                                                     "Paddle 4",
                                                     "Touchpad"};

// What the pad does for a bound control, where it does anything.
std::optional<TPadAction> PadActionOf(TControl control) {
    switch (control) {
    case TControl::Left:
        return TPadAction::Left;
    case TControl::Right:
        return TPadAction::Right;
    case TControl::Up:
        return TPadAction::Up;
    case TControl::Down:
        return TPadAction::Down;
    case TControl::Align:
        return TPadAction::Align;
    case TControl::Drop:
        return TPadAction::Drop;
    // No action is not the same as an action without a button: the first leaves the pad's cell
    // empty, the second shows "none".
    default:
        return std::nullopt;
    }
}

// The card is shown as rich text, where a "<" or "&" in a key's name would be read as markup
// instead of being shown.
QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace

namespace {

// The key codes of each control, indexed by TControl. Both WalkHint and HelpSections read the
// lists through here, so the hint and the card cannot disagree about a key.
std::array<std::vector<std::uint8_t>, BoundControlCount>
KeysOfLists(const std::array<QString, BoundControlCount>& lists) {
    std::array<std::string, BoundControlCount> utf8;
    for (int i = 0; i < BoundControlCount; ++i)
        utf8[i] = lists[i].toStdString();
    return KeysOfControls(utf8);
}

// The buttons of each action (by TPadAction) in their list's order, as the
// pad binds them: a button that a later list names too is left to that one.
std::array<QString, PadActionCount>
PadButtonsOfLists(const std::array<QString, PadActionCount>& lists) {
    std::array<std::string, PadActionCount> utf8;
    for (int i = 0; i < PadActionCount; ++i)
        utf8[i] = lists[i].toStdString();
    // All lists are bound together before any is shown, since who gets a button depends on the
    // lists after it.
    const TPadBindings bindings = BindPadButtons(utf8);
    std::array<QString, PadActionCount> shown;
    for (int action = 0; action < PadActionCount; ++action) {
        QStringList names;
        // The bindings lead from button to action and have lost the order of the list, so the list
        // is split once more. With A in the lists of actions 0 and 3, A is bound to 3: action 0
        // passes it over and action 3 shows it. An entry that names no button is passed over as
        // well.
        for (const std::string& entry : SplitKeyList(utf8[action])) {
            const auto button = PadButtonOfName(entry);
            if (!button || bindings[static_cast<int>(*button)] != static_cast<TPadAction>(action))
                continue;
            const QString name = QString::fromLatin1(PadButtonLabels[static_cast<int>(*button)]);
            if (!names.contains(name)) names << name;
        }
        // HelpSections compares with this very word to tell a direction without buttons, so the
        // two must change together.
        shown[action] = names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
    }
    return shown;
}

// The keys that still open the help: "F1 or ?", one of them, or nothing when controls have taken
// both. This follows OpensHelp, which leaves a bound key to its control. Callers need words of
// their own for the empty answer.
QString HelpKeys(const std::array<std::vector<std::uint8_t>, BoundControlCount>& keys) {
    bool bF1Bound = false;
    bool bSlashBound = false;
    for (const auto& own : keys)
        for (const std::uint8_t code : own) {
            bF1Bound = bF1Bound || code == F1KeyCode;
            bSlashBound = bSlashBound || code == SlashKeyCode;
        }
    QStringList helpKeys;
    if (!bF1Bound) helpKeys << QStringLiteral("F1");
    if (!bSlashBound) helpKeys << QStringLiteral("?");
    return helpKeys.join(QStringLiteral(" or "));
}

} // namespace

// Only the first key of each list is named. A control without keys gets a "-", so that the places
// keep their order of left, right, up, down.
QString WalkHint(const std::array<QString, BoundControlCount>& lists) {
    const auto keys = KeysOfLists(lists);
    QStringList walk;
    for (const TControl control : {TControl::Left, TControl::Right, TControl::Up, TControl::Down}) {
        const auto& own = keys[static_cast<std::size_t>(control)];
        walk << (own.empty() ? QStringLiteral("-") : QString::fromStdString(KeyCodeName(own[0])));
    }
    const QString help = HelpKeys(keys);
    // Both texts go in with one call of arg, so a percent sign in a key's name is not taken for a
    // place to fill.
    return QStringLiteral("Walk with %1 \u00b7 %2")
        .arg(walk.join(QStringLiteral(" ")), help.isEmpty()
                                                 ? QStringLiteral("the About page lists every key")
                                                 : help + QStringLiteral(" shows every key"));
}

// A null padLists leaves every pad cell empty, and HelpHtml then drops the pad's column. The order
// of the sections counts too: HelpHtml puts the first two in the left column when there are two.
std::vector<THelpSection> HelpSections(const std::array<QString, BoundControlCount>& lists,
                                       const std::array<QString, PadActionCount>* padLists) {
    const auto keys = KeysOfLists(lists);
    const auto buttons =
        padLists ? PadButtonsOfLists(*padLists) : std::array<QString, PadActionCount>{};
    const auto pad = [&buttons](TPadAction action) {
        return buttons[static_cast<std::size_t>(action)];
    };
    // The pad's own buttons, where the pad is listed.
    const auto own = [padLists](const char* text) {
        return padLists ? QString::fromLatin1(text) : QString();
    };
    THelpSection controls{
        padLists ? QStringLiteral("Your keys and buttons (set them on the Config page)")
                 : QStringLiteral("Your keys (set them on the Config page)"),
        {}};
    for (const TControl control : ControlOrder) {
        const auto i = static_cast<std::size_t>(control);
        QStringList names;
        for (const std::uint8_t code : keys[i])
            names << QString::fromStdString(KeyCodeName(code));
        const auto action = PadActionOf(control);
        // The test below takes every action up to Down for walking, so TPadAction must number
        // Align and Drop after the four directions. A direction without buttons shows "Left
        // stick"; one bound to the D-pad shows "D-pad left, left stick".
        QString padCell = action ? pad(*action) : QString();
        // The stick walks whatever the lists say.
        if (padLists && action && static_cast<int>(*action) <= static_cast<int>(TPadAction::Down))
            padCell = padCell == QLatin1String("none") ? QStringLiteral("Left stick")
                                                       : padCell + QStringLiteral(", left stick");
        controls.rows.push_back(
            {QString::fromLatin1(ControlWhat[i]),
             names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", ")), padCell});
    }

    const QString helpKeys = HelpKeys(keys);
    THelpSection help{
        QStringLiteral("Help"),
        {{QStringLiteral("These keys"),
          helpKeys.isEmpty() ? QStringLiteral("the About page (F1 and ? are yours)") : helpKeys,
          pad(TPadAction::Help)},
         {QStringLiteral("Back to the game from them"), QStringLiteral("any key"),
          own("any button")}}};
    // The keys of this section and the next two are fixed text, not read from any list; of their
    // cells, only those filled through pad() follow the player's bindings.
    THelpSection view{
        QStringLiteral("View"),
        {{QStringLiteral("Zoom in"), QStringLiteral("Ctrl+Plus, Ctrl+="), pad(TPadAction::ZoomIn)},
         {QStringLiteral("Zoom out"), QStringLiteral("Ctrl+Minus"), pad(TPadAction::ZoomOut)},
         {QStringLiteral("Zoom back to 1\u00d7"), QStringLiteral("Ctrl+0"), {}},
         {QStringLiteral("Zoom a step in or out"), QStringLiteral("Ctrl+wheel"), {}},
         {QStringLiteral("Full screen and back"), QStringLiteral("F11"), {}}}};
    // In the map and in playback the pad's buttons are its own, whatever
    // the lists bind.
    THelpSection map{
        QStringLiteral("Map"),
        {{QStringLiteral("Open and close the map"), QStringLiteral("Tab"), pad(TPadAction::Map)},
         {QStringLiteral("Zoom in, zoom out"), QStringLiteral("+ (or =), -"), own("RB, LB")},
         {QStringLiteral("The whole level, or what you explored"), QStringLiteral("0"), {}},
         {QStringLiteral("Move the zoomed map"), QStringLiteral("arrows, dragging"),
          own("D-pad, left stick")},
         {QStringLiteral("Save it as a PNG"), QStringLiteral("E"), {}},
         {QStringLiteral("Close it"), QStringLiteral("Escape"), own("B")}}};
    THelpSection playback{
        QStringLiteral("Playing a recording back"),
        {{QStringLiteral("Pause and play"), QStringLiteral("Space"), own("A")},
         {QStringLiteral("A tick back, a tick on"), QStringLiteral("Left, Right"),
          own("D-pad left, right")},
         {QStringLiteral("To the start, to the end"), QStringLiteral("Home, End"), {}},
         {QStringLiteral("A minute back, a minute on"),
          QStringLiteral("Ctrl+Left, Ctrl+Right"),
          {}},
         {QStringLiteral("Ten minutes back, ten on"), QStringLiteral("Page Up, Page Down"), {}}}};
    // No key does this, so without the pad the row would name an action and nothing to press for
    // it.
    if (padLists)
        playback.rows.push_back({QStringLiteral("Slower, faster"), QString(), own("LB, RB")});
    return {controls, help, view, map, playback};
}

// The columns are tables inside the one row of an outer table. Whether there is a pad column is
// judged from the rows: a single filled pad cell gives all sections three cells a row. The title
// stands only in the heads over the columns, so it is not shown when no row has a pad cell.
QString HelpHtml(const std::vector<THelpSection>& sections, int columns, const QString& keyColour,
                 const QString& titleColour, const QString& title) {
    const bool bPad =
        std::any_of(sections.begin(), sections.end(), [](const THelpSection& section) {
            return std::any_of(section.rows.begin(), section.rows.end(),
                               [](const THelpRow& row) { return !row.pad.isEmpty(); });
        });
    const auto sectionHtml = [&](const THelpSection& section) {
        QString html = QStringLiteral("<tr><td colspan=\"%1\" style=\"padding-top:6px\">"
                                      "<b><span style=\"color:%2\">%3</span></b></td></tr>")
                           .arg(bPad ? 3 : 2)
                           .arg(titleColour, Escaped(section.title));
        for (const THelpRow& row : section.rows) {
            html += QStringLiteral("<tr><td style=\"padding-right:18px\">%1</td>")
                        .arg(Escaped(row.what));
            if (bPad)
                html += QStringLiteral("<td style=\"padding-right:18px\"><b><span "
                                       "style=\"color:%1\">%2</span></b></td>"
                                       "<td><b><span style=\"color:%1\">%3</span></b></td></tr>")
                            .arg(keyColour, Escaped(row.keys), Escaped(row.pad));
            else
                html += QStringLiteral("<td><b><span style=\"color:%1\">%2</span></b></td></tr>")
                            .arg(keyColour, Escaped(row.keys));
        }
        return html;
    };
    // Over each column of sections, which is the keys' and which the pad's
    // (and over the first, the title).
    const auto heads = [&](const QString& over) {
        if (!bPad) return QString();
        return QStringLiteral("<tr><td style=\"font-size:large\"><b>%1</b></td>"
                              "<td valign=\"bottom\"><span style=\"color:%2\">Keys</span></td>"
                              "<td valign=\"bottom\"><span style=\"color:%2\">Gamepad</span>"
                              "</td></tr>")
            .arg(Escaped(over), titleColour);
    };
    // The player's own keys and the help's in the first column, the rest in
    // the second.
    const std::size_t split =
        columns > 1 ? std::min<std::size_t>(2, sections.size()) : sections.size();
    QString html = QStringLiteral("<table cellspacing=\"0\"><tr><td valign=\"top\">"
                                  "<table cellspacing=\"0\" cellpadding=\"1\">") +
                   heads(title);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // With five sections in two columns split is 2: sections 0 and 1 go left, 2 to 4 right. In
        // one column split equals the number of sections, so the loop never reaches it and the
        // first table holds them all.
        if (i == split && i > 0)
            html += QStringLiteral("</table></td><td style=\"padding-left:28px\" valign=\"top\">"
                                   "<table cellspacing=\"0\" cellpadding=\"1\">") +
                    heads(QString());
        html += sectionHtml(sections[i]);
    }
    html += QStringLiteral("</table></td></tr></table>");
    return html;
}

THelpOverlay::THelpOverlay(TMain* window, QWidget* mazePage, QWidget* mazeView)
    : QWidget(mazePage), FWindow(window), FMazeView(mazeView), FMazePage(mazePage) {
    setObjectName(QStringLiteral("HelpOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    // A child not hidden explicitly would appear together with the page when that is first shown.
    hide();
    FMazeView->installEventFilter(this);
    FMazePage->installEventFilter(this);
}

bool THelpOverlay::OpensHelp(const QKeyEvent& key) const {
    // The press that closes the help may be held on; its repeats, once they reach the maze view,
    // would open it again.
    if (key.isAutoRepeat()) return false;
    const bool bF1 =
        key.key() == Qt::Key_F1 && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // The typed text counts as well as the key, for a "?" that arrives under another key's code.
    const bool bQuestion = key.key() == Qt::Key_Question || key.text() == QLatin1String("?");
    // A key that a control's list binds does what the player bound it to.
    return (bF1 || bQuestion) && !FWindow->KeyBoundToControl(key);
}

bool THelpOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FMazeView && event->type() == QEvent::KeyPress &&
        OpensHelp(*static_cast<QKeyEvent*>(event))) {
        Open();
        // The press ends here, so the maze view does not get it too.
        return true;
    }
    if (watched == FMazePage && event->type() == QEvent::Resize) setGeometry(FMazePage->rect());
    return QWidget::eventFilter(watched, event);
}

// A second call must do nothing: it would overwrite bTimerWasRunning with the answer of a game
// already standing still, and Close would pass that on.
void THelpOverlay::Open() {
    if (IsOpen()) return;
    if (!FWindow->MazePageShown()) FWindow->ShowMazePage();
    bTimerWasRunning = FWindow->StandStill();
    bOpen = true;
    // Comes before ShowKeys, which measures the room for the card from this widget's own rect.
    setGeometry(FMazePage->rect());
    ShowKeys();
    show();
    raise();
    // From now on keys come to keyPressEvent here and not to the maze view.
    setFocus();
    emit OpenChanged(true);
}

void THelpOverlay::Close() {
    if (!IsOpen()) return;
    bOpen = false;
    hide();
    emit OpenChanged(false);
    FWindow->GoOn(bTimerWasRunning, FMazeView);
}

// Empty until the help is first shown; after closing, it is still the text last shown.
QString THelpOverlay::Text() const {
    return FCard ? FCard->text() : QString();
}

// The lists are read anew at each call, so keys bound differently since the last time show up at
// the next opening or resize.
void THelpOverlay::ShowKeys() {
    // Made when first shown: a style sheet costs a window that never asks for
    // the help some hundreds of kilobytes from its start.
    if (!FCard) {
        FCard = new QLabel(this);
        FCard->setObjectName(QStringLiteral("HelpCard"));
        FCard->setTextFormat(Qt::RichText);
        FCard->setStyleSheet(
            QStringLiteral("QLabel#HelpCard { background: rgba(14, 14, 22, 235);"
                           " color: #d8d8e0; border: 1px solid #5a5a78;"
                           " border-radius: 6px; padding: 10px 18px 14px 18px; }"));
    }
    // The margin is taken from both sides: a page of 800 by 600 leaves 776 by 576.
    const QSize room = rect().size() - QSize(2, 2) * CardMargin;
    // In two columns where they fit, else in one.
    for (const int columns : {2, 1}) {
        const auto padLists = FWindow->BoundPadLists();
        FCard->setText(HelpHtml(HelpSections(FWindow->BoundKeyLists(), &padLists), columns,
                                QStringLiteral("#ffd75f"), QStringLiteral("#8fc8ff"),
                                QStringLiteral("Controls")) +
                       QStringLiteral("<p style=\"color:#9a9ab0\">Any key or button goes back "
                                      "to the game; the About page lists the keys too.</p>"));
        // Only the width decides. If one column is too wide as well, the loop ends with that text
        // set.
        if (FCard->sizeHint().width() <= room.width()) break;
    }
    // A card larger than the room is cut to it: 500 by 700 wanted in 776 by 576 becomes 500 by
    // 576.
    const QSize size = FCard->sizeHint().boundedTo(room);
    // Moved by the distance between the two centres, which puts the card in the middle.
    FCard->setGeometry(
        QRect(QPoint(0, 0), size).translated(rect().center() - QRect(QPoint(0, 0), size).center()));
}

void THelpOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
}

void THelpOverlay::keyPressEvent(QKeyEvent* event) {
    // Shift alone, pressed on the way to another key, closes nothing.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        break;
    default:
        // The key that opened the help is often still down when the focus arrives here, and its
        // repeats would close the help at once.
        if (!event->isAutoRepeat()) Close();
    }
    // Accepted even when nothing closes, since an ignored press would go on to the maze page, the
    // parent.
    event->accept();
}

void THelpOverlay::mousePressEvent(QMouseEvent* event) {
    Close();
    event->accept();
}

void THelpOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width may call for another number of columns. While closed there is nothing to do, as
    // Open lays the card out itself.
    if (IsOpen()) ShowKeys();
}

} // namespace trels
