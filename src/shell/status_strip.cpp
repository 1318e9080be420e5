/*
 * Formats a run's figures as text and shows them in one row with two gauges, a hint, a notice and
 * the map button. The free functions build the lines from the tick count and the counters. The
 * strip keeps the full, brief and just-taken lines as members, and the methods that change them or
 * the hint call FitRow, which picks the longest form that fits. A resize runs the same choice
 * again, so a wider strip gets its longer form back.
 */
#include "shell/status_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "actors/thing.h"
#include "game/run_figures.h"

namespace trels {

namespace {

constexpr int GaugeWidth = 198;
constexpr int GaugeHeight = 17;
constexpr int WoundsMax = 100;
constexpr int MagicMax = 256;
// The least width of each gauge that the figures leave it; below it they
// take a shorter form, and then make way.
constexpr int GaugeRoom = 40;
// How long a notice stays.
constexpr int NoticeMs = 4000;

// The bar is made without a parent; it belongs to the strip once the caller adds it to the strip's
// layout.
QProgressBar* Gauge(const char* name, int maximum, int value) {
    auto* bar = new QProgressBar;
    bar->setObjectName(QString::fromLatin1(name));
    // The range comes before the value, because QProgressBar ignores a value outside its range,
    // which is 0 to 100 by default.
    bar->setRange(0, maximum);
    bar->setValue(value);
    bar->setTextVisible(false);
    bar->setFixedHeight(GaugeHeight);
    // FitRow counts on this minimum: it adds GaugeRoom less GaugeHeight for each gauge to the
    // layout's own least width.
    bar->setMinimumWidth(GaugeHeight);
    bar->setMaximumWidth(GaugeWidth);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return bar;
}

constexpr std::uint64_t TicksPerSecond = 100;

} // namespace

// Ticks short of a whole second are dropped: 24700 ticks are 247 seconds, "4:07", and 372900 are
// 3729 seconds, "1:02:09".
QString PlayedTime(std::uint64_t ticks) {
    const std::uint64_t seconds = ticks / TicksPerSecond;
    const auto two = [](std::uint64_t n) {
        return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
    };
    if (seconds < 3600) return QStringLiteral("%1:%2").arg(seconds / 60).arg(two(seconds % 60));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(two(seconds / 60 % 60))
        .arg(two(seconds % 60));
}

QString ExploredShare(const TRunFigures& f) {
    const std::uint32_t share = ExploredPerTenThousand(f);
    // A share of 56 gives "0.56%" and 1005 gives "10.05%"; without the zero padding the latter
    // would read "10.5%".
    return QStringLiteral("%1.%2%").arg(share / 100).arg(share % 100, 2, 10, QChar(u'0'));
}

namespace {
// The time, treasures, potions and explored share into the form's %1 to %4.
QString FiguresIn(const QString& form, const QString& time, const TRunFigures& f) {
    // Each arg fills the lowest marker left, so the calls must keep the order of %1 to %4.
    return form.arg(time).arg(f.treasures).arg(f.potions).arg(ExploredShare(f));
}

// A sprint's time left, in whole seconds started: "0:00" never shows, the
// sprint is over then.
QString SprintLeft(const TRunFigures& f) {
    // The minimum keeps the unsigned subtraction from wrapping round once the ticks pass the
    // sprint's end.
    const std::uint64_t left = SprintTicks - std::min(f.ticks, SprintTicks);
    // Rounded up to whole seconds: 250 ticks left become 300, "0:03", and a single tick still
    // shows "0:01".
    return PlayedTime((left + TicksPerSecond - 1) / TicksPerSecond * TicksPerSecond);
}

bool SprintOver(const TRunFigures& f) {
    return f.ticks >= SprintTicks;
}
} // namespace

QString RunFiguresLine(const TRunFigures& f) {
    if (f.bSprint)
        return FiguresIn(
            QStringLiteral("Sprint %1  Treasure %2  Potions %3  Explored %4"),
            SprintOver(f) ? QStringLiteral("over") : SprintLeft(f) + QStringLiteral(" left"), f);
    return FiguresIn(QStringLiteral("Time %1  Treasure %2  Potions %3  Explored %4"),
                     PlayedTime(f.ticks), f);
}

// With 24700 ticks, 3 treasures, 1 potion and a share of 56 this gives "4:07  T 3  P 1  0.56%".
QString BriefFiguresLine(const TRunFigures& f) {
    const QString time = !f.bSprint      ? PlayedTime(f.ticks)
                         : SprintOver(f) ? QStringLiteral("Over")
                                         : SprintLeft(f) + QStringLiteral(" left");
    return FiguresIn(QStringLiteral("%1  T %2  P %3  %4"), time, f);
}

QString TakenLine(bool bTreasure, std::uint32_t count) {
    return (bTreasure ? QStringLiteral("Treasure taken (%1)") : QStringLiteral("Potion taken (%1)"))
        .arg(count);
}

TStatusStrip::TStatusStrip() : QGroupBox(QStringLiteral("Status")) {
    setObjectName(QStringLiteral("gbStatus"));
    pbWounds = Gauge("pbWounds", WoundsMax, 0);
    pbMagic = Gauge("pbMagic", MagicMax, StartMagic);
    auto* row = new QHBoxLayout(this);
    row->addWidget(new QLabel(QStringLiteral("Wounds:")));
    row->addWidget(pbWounds, 1);
    row->addSpacing(GaugeHeight);
    row->addWidget(new QLabel(QStringLiteral("Magic:")));
    row->addWidget(pbMagic, 1);
    row->addSpacing(GaugeHeight);
    lRunFigures = new QLabel;
    lRunFigures->setObjectName(QStringLiteral("lRunFigures"));
    row->addWidget(lRunFigures);
    row->addSpacing(GaugeHeight);
    lJustTaken = new QLabel;
    lJustTaken->setObjectName(QStringLiteral("lJustTaken"));
    row->addWidget(lJustTaken);
    lblHint = new QLabel;
    lblHint->setObjectName(QStringLiteral("lblHint"));
    // Plain text, so that characters that look like markup appear as they stand.
    lblHint->setTextFormat(Qt::PlainText);
    lblHint->hide();
    row->addWidget(lblHint);
    lNotice = new QLabel;
    lNotice->setObjectName(QStringLiteral("lNotice"));
    lNotice->setTextFormat(Qt::PlainText);
    lNotice->hide();
    row->addWidget(lNotice);
    row->addStretch(1);
    btnMap = new QPushButton(QStringLiteral("Map"));
    btnMap->setObjectName(QStringLiteral("btnMap"));
    btnMap->setToolTip(QStringLiteral("The level at a glance (Tab)"));
    // A click on the button leaves the keyboard focus where it was.
    btnMap->setFocusPolicy(Qt::NoFocus);
    row->addWidget(btnMap);
    // Ignored lets the strip get narrower than its contents ask for; otherwise the longest line
    // would hold the width open and the shorter forms would not get their turn.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(btnMap, &QPushButton::clicked, this, &TStatusStrip::MapClicked);
}

// A value outside 0 to MagicMax leaves the gauge as it was.
void TStatusStrip::ShowMagic(int value) {
    pbMagic->setValue(value);
}

void TStatusStrip::ShowFigures(const TRunFigures& figures) {
    const QString line = RunFiguresLine(figures);
    // Many ticks in a row give the same text, and the brief line comes from the same figures, so
    // neither it nor the layout needs work then.
    if (line == FFiguresLine) return;
    FFiguresLine = line;
    FBriefLine = BriefFiguresLine(figures);
    lRunFigures->setToolTip(line);
    FitRow();
}

void TStatusStrip::ShowTaken(bool bTreasure, std::uint32_t count) {
    FTakenLine = TakenLine(bTreasure, count);
    FitRow();
}

void TStatusStrip::HideTaken() {
    if (FTakenLine.isEmpty()) return;
    FTakenLine.clear();
    FitRow();
}

void TStatusStrip::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    FitRow();
}

// The longest form of the line that leaves the gauges their room: the
// figures and what was just taken; the brief figures; in a narrow window
// what was just taken alone for its few seconds; the brief figures alone;
// nothing. No part is ever
// cut; the figures' tooltip always holds the whole line.
void TStatusStrip::FitRow() {
    const struct {
        const QString& figures;
        const QString& taken;
    } forms[] = {{FFiguresLine, FTakenLine},
                 {FBriefLine, FTakenLine},
                 {FTakenLine.isEmpty() ? FBriefLine : FNone, FTakenLine},
                 {FBriefLine, FNone},
                 {FNone, FNone}};
    // An empty label is hidden too, so that it takes no place or spacing in the row.
    const auto show = [](QLabel* label, const QString& text) {
        if (label->text() != text) label->setText(text);
        label->setVisible(!text.isEmpty());
    };
    if (!lblHint->text().isEmpty()) {
        // Until the first move the hint has the row: nothing was taken yet.
        show(lRunFigures, FNone);
        show(lJustTaken, FNone);
        return;
    }
    const int room = contentsRect().width();
    for (const auto& form : forms) {
        show(lRunFigures, form.figures);
        show(lJustTaken, form.taken);
        // Drops the layout's cached sizes, so that the width measured next is that of the form
        // just set.
        layout()->invalidate();
        // The layout counts each gauge at 17, but 40 is wanted, so 46 is added for the two. If no
        // form fits, the last one stays, with both labels hidden.
        if (layout()->minimumSize().width() + 2 * (GaugeRoom - GaugeHeight) <= room) return;
    }
}

void TStatusStrip::ShowHint(const QString& text) {
    lblHint->setText(text);
    lblHint->setToolTip(text);
    lblHint->setVisible(!text.isEmpty());
    // Taking the hint away brings back the stored figures at once, without waiting for them to
    // change.
    FitRow();
}

void TStatusStrip::ShowNotice(const QString& text) {
    // One timer serves every notice and is connected once. Starting it again restarts the wait: a
    // notice that comes 3 seconds after another replaces it and still gets its full 4 seconds.
    if (!FNoticeTimer) {
        FNoticeTimer = new QTimer(this);
        FNoticeTimer->setSingleShot(true);
        connect(FNoticeTimer, &QTimer::timeout, lNotice, [this] {
            lNotice->clear();
            lNotice->hide();
        });
    }
    lNotice->setText(text);
    lNotice->show();
    FNoticeTimer->start(NoticeMs);
}

// Only the caption changes here; a click merely emits MapClicked, and the caption follows when the
// window reports the map's state.
void TStatusStrip::ShowMapOpen(bool bOpen) {
    btnMap->setText(bOpen ? QStringLiteral("Close Map") : QStringLiteral("Map"));
}

} // namespace trels
