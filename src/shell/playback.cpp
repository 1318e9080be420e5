// The playback strip and the stepping of a replay under the window's tick.
#include "shell/playback.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QSlider>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "game/session.h"
#include "shell/game_recording.h"
#include "shell/main_window.h"
#include "shell/maze_view.h"

namespace trels {

namespace {

// The speeds of the strip: ticks per window tick, as a fraction; the last
// runs as many as fit into the window's tick.
struct TSpeed {
    const char* name;
    // Replay ticks to run in one go; 0 means as many as the time allows.
    int steps;
    // Window ticks from one go to the next: 1 step every 4 window ticks is a quarter of the speed.
    int every;
};
constexpr TSpeed kSpeeds[] = {{"\u00d7\u00bc", 1, 4}, {"\u00d7\u00bd", 1, 2}, {"\u00d71", 1, 1},
                              {"\u00d72", 2, 1},      {"\u00d74", 4, 1},      {"\u00d78", 8, 1},
                              {"\u00d716", 16, 1},    {"Fastest", 0, 1}};
constexpr int kFastestIndex = TPlayback::kFastestSpeed;
// How long a batch at the fastest speed steps before the view is drawn: a few
// window ticks, so that drawing, painting and the window's events take a
// small share of the time, and the view still moves some twenty times a
// second. The window's timer is due again when the batch ends, so the next
// batch follows the paint at once.
constexpr int kFastestBatchMs = 5 * TickMilliseconds;
// The least width at which the slider still picks a tick well; a narrower
// window gives it a row of its own.
constexpr int kSliderUsefulWidth = 160;
// The slider's wheel step and page step: shares of the recording; a page is
// ten minutes at most, and Ctrl with Left or Right goes a minute.
constexpr int kWheelSteps = 100;
constexpr int kPageSteps = 10;
constexpr int kTicksPerMinute = 60 * 1000 / TickMilliseconds;
constexpr int kPageMostTicks = 10 * kTicksPerMinute;

// The time of play at tick, to the tick: "4:05.07", "1:04:05.07".
QString PlayTime(std::uint64_t tick) {
    const std::uint64_t hundredths = tick * TickMilliseconds / 10;
    const std::uint64_t seconds = hundredths / 100;
    const QString rest = QStringLiteral("%1.%2")
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                             .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    if (seconds < 3600) return QStringLiteral("%1:%2").arg(seconds / 60).arg(rest);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(rest);
}

template <typename T> T* StripButton(T* button, const char* tip, const char* name) {
    button->setToolTip(QString::fromUtf8(tip));
    button->setObjectName(QString::fromLatin1(name));
    // The keys belong to the maze view.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A button of the strip that shows one of the style's media icons; its text
// is for screen readers, its tooltip names it and its key.
QToolButton* IconButton(QStyle::StandardPixmap icon, const char* text, const char* tip,
                        const char* name) {
    auto* button = StripButton(new QToolButton, tip, name);
    button->setIcon(QApplication::style()->standardIcon(icon));
    button->setText(QString::fromUtf8(text));
    return button;
}

// A click in the slider's groove puts the handle there, as a drag would; the
// other buttons do what the style has them do.
class TJumpingSliderStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        const int base = QProxyStyle::styleHint(hint, option, widget, data);
        return hint == SH_Slider_AbsoluteSetButtons ? base | Qt::LeftButton : base;
    }
};

// The slider of the position; while the recording's checks are made, a line
// under its groove grows as far as they have come.
class TPositionSlider : public QSlider {
  public:
    TPositionSlider() : QSlider(Qt::Horizontal) {}
    void ShowChecked(double share) {
        if (share == FChecked) return;
        FChecked = share;
        update();
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QSlider::paintEvent(event);
        if (FChecked >= 1.0) return;
        QPainter painter(this);
        const int line = std::max(2, height() / 8);
        painter.fillRect(QRect(0, height() - line, static_cast<int>(width() * FChecked), line),
                         palette().color(QPalette::Highlight));
    }

  private:
    double FChecked = 1.0;
};

// The strip's controls left to right, in as many rows as the width needs:
// one in a wide window, more in a narrow one, so that none is ever cut. The
// slider takes what its row leaves, and a row of its own when that is less
// than it needs.
class TWrapLayout : public QLayout {
  public:
    explicit TWrapLayout(QWidget* parent) : QLayout(parent) {}
    ~TWrapLayout() override {
        while (QLayoutItem* item = TWrapLayout::takeAt(0))
            delete item;
    }
    void AddStretching(QWidget* widget, int usefulWidth) {
        addWidget(widget);
        FStretch = static_cast<int>(FItems.size()) - 1;
        FUsefulWidth = usefulWidth;
    }

    void addItem(QLayoutItem* item) override { FItems.append(item); }
    int count() const override { return static_cast<int>(FItems.size()); }
    QLayoutItem* itemAt(int index) const override { return FItems.value(index); }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < FItems.size() ? FItems.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override {
        int width = 0;
        int height = 0;
        for (int i = 0; i < count(); ++i) {
            if (FItems[i]->isEmpty()) continue;
            width += (width ? spacing() : 0) + Width(i, QWIDGETSIZE_MAX);
            height = std::max(height, FItems[i]->sizeHint().height());
        }
        const QMargins m = contentsMargins();
        return {width + m.left() + m.right(), height + m.top() + m.bottom()};
    }
    // As narrow as the widest control; the height is the width's to say.
    QSize minimumSize() const override {
        int width = 0;
        int height = 0;
        for (int i = 0; i < count(); ++i) {
            if (FItems[i]->isEmpty()) continue;
            if (i != FStretch) width = std::max(width, FItems[i]->sizeHint().width());
            height = std::max(height, FItems[i]->sizeHint().height());
        }
        const QMargins m = contentsMargins();
        return {width + m.left() + m.right(), height + m.top() + m.bottom()};
    }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        Arrange(rect, true);
    }

  private:
    int Width(int index, int room) const {
        return index == FStretch ? std::min(FUsefulWidth, room) : FItems[index]->sizeHint().width();
    }
    // Lays the items out in rect when bPlace; the height they take either way.
    int Arrange(const QRect& rect, bool bPlace) const {
        const QRect area = rect.marginsRemoved(contentsMargins());
        const int room = std::max(1, area.width());
        int y = area.top();
        int first = 0;
        while (first < count()) {
            // The items of this row, and the width they need.
            int last = first;
            int used = 0;
            int height = 0;
            for (; last < count(); ++last) {
                if (FItems[last]->isEmpty()) continue;
                const int width = Width(last, room);
                if (used > 0 && used + spacing() + width > room) break;
                used += (used > 0 ? spacing() : 0) + width;
                height = std::max(height, FItems[last]->sizeHint().height());
            }
            if (bPlace) {
                int x = area.left();
                for (int i = first; i < last; ++i) {
                    QLayoutItem* item = FItems[i];
                    if (item->isEmpty()) continue;
                    int width = Width(i, room);
                    if (i == FStretch) width += std::max(0, room - used);
                    const int itemHeight = std::min(height, item->sizeHint().height());
                    item->setGeometry(QRect(x, y + (height - itemHeight) / 2, width, itemHeight));
                    x += width + spacing();
                }
            }
            if (height > 0) y += height + spacing();
            first = last;
        }
        const QMargins m = contentsMargins();
        return std::max(0, y - spacing() - area.top()) + m.top() + m.bottom();
    }

    QList<QLayoutItem*> FItems;
    int FStretch = -1;
    int FUsefulWidth = 0;
};

} // namespace

TPlayback::TPlayback(TMain* window, TWindowRecorder* recorder, TConfigPage& config, TMazeView& view)
    : QObject(window), FWindow(window), FView(view), FRecorder(recorder) {
    BuildConfigControls(config);
}

TPlayback::~TPlayback() = default;

void TPlayback::BuildStrip() {
    if (wPlayback) return;
    wPlayback = new QWidget;
    wPlayback->setObjectName(QStringLiteral("wPlayback"));
    auto* row = new TWrapLayout(wPlayback);
    // Tight enough that four of the five tick buttons share a row in the
    // narrowest window.
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(3);
    auto* toStart = IconButton(QStyle::SP_MediaSkipBackward, "To the start", "To the start (Home)",
                               "btnPlaybackStart");
    auto* back = IconButton(QStyle::SP_MediaSeekBackward, "One tick back", "One tick back (Left)",
                            "btnPlaybackBack");
    btnPlayPause = IconButton(QStyle::SP_MediaPlay, "Play", "Play (Space)", "btnPlayPause");
    auto* forward = IconButton(QStyle::SP_MediaSeekForward, "One tick forward",
                               "One tick forward (Right)", "btnPlaybackForward");
    auto* toEnd =
        IconButton(QStyle::SP_MediaSkipForward, "To the end", "To the end (End)", "btnPlaybackEnd");
    cbPlaybackSpeed = new QComboBox;
    cbPlaybackSpeed->setObjectName(QStringLiteral("cbPlaybackSpeed"));
    cbPlaybackSpeed->setToolTip(QStringLiteral("Speed"));
    cbPlaybackSpeed->setFocusPolicy(Qt::NoFocus);
    for (const TSpeed& s : kSpeeds)
        cbPlaybackSpeed->addItem(QString::fromUtf8(s.name));
    cbPlaybackSpeed->setCurrentIndex(FSpeed);
    sbPlaybackPosition = new TPositionSlider;
    sbPlaybackPosition->setObjectName(QStringLiteral("sbPlaybackPosition"));
    sbPlaybackPosition->setToolTip(
        QStringLiteral("Click or drag to go to a tick (Ctrl+Left, Ctrl+Right: a minute; Page Up, "
                       "Page Down: ten minutes, or a tenth of a shorter recording)"));
    sbPlaybackPosition->setFocusPolicy(Qt::NoFocus);
    auto* jumping = new TJumpingSliderStyle;
    jumping->setParent(wPlayback);
    sbPlaybackPosition->setStyle(jumping);
    lPlaybackTick = new QLabel;
    lPlaybackTick->setObjectName(QStringLiteral("lPlaybackTick"));
    lPlaybackTick->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnContinueHere =
        StripButton(new QPushButton(QStringLiteral("Continue")),
                    "Continue from here: play on from this tick, recorded", "btnContinueHere");
    auto* stop = StripButton(new QPushButton(QStringLiteral("Stop")),
                             "End the playback and go back to the game", "btnStopPlayback");
    for (QWidget* w : {static_cast<QWidget*>(toStart), static_cast<QWidget*>(back),
                       static_cast<QWidget*>(btnPlayPause), static_cast<QWidget*>(forward),
                       static_cast<QWidget*>(toEnd), static_cast<QWidget*>(cbPlaybackSpeed)})
        row->addWidget(w);
    row->AddStretching(sbPlaybackPosition, kSliderUsefulWidth);
    row->addWidget(lPlaybackTick);
    row->addWidget(btnContinueHere);
    row->addWidget(stop);
    wPlayback->hide();
    // As many rows as the page's width needs, under the maze view.
    FWindow->AddMazeStrip(wPlayback);
    // Keys of the strip while it shows: the player's keys move no hero then.
    const struct {
        QKeySequence key;
        std::function<void()> run;
    } keys[] = {
        {Qt::Key_Space, [this] { btnPlayPause->click(); }},
        {Qt::Key_Left, [back] { back->click(); }},
        {Qt::Key_Right, [forward] { forward->click(); }},
        {Qt::Key_Home, [toStart] { toStart->click(); }},
        {Qt::Key_End, [toEnd] { toEnd->click(); }},
        {Qt::Key_PageUp,
         [this] { sbPlaybackPosition->triggerAction(QAbstractSlider::SliderPageStepSub); }},
        {Qt::Key_PageDown,
         [this] { sbPlaybackPosition->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
        {Qt::CTRL | Qt::Key_Left,
         [this] {
             const std::uint64_t tick = CurrentTick();
             SeekTo(tick > kTicksPerMinute ? tick - kTicksPerMinute : 0);
         }},
        {Qt::CTRL | Qt::Key_Right, [this] { SeekTo(CurrentTick() + kTicksPerMinute); }},
    };
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(k.key, wPlayback);
        connect(shortcut, &QShortcut::activated, this, k.run);
    }

    connect(toStart, &QToolButton::clicked, this, [this] { SeekTo(0); });
    connect(back, &QToolButton::clicked, this, [this] { StepBack(); });
    connect(btnPlayPause, &QToolButton::clicked, this, [this] { TogglePause(); });
    connect(forward, &QToolButton::clicked, this, [this] { StepForward(); });
    connect(toEnd, &QToolButton::clicked, this, [this] { SeekTo(~0ull); });
    connect(cbPlaybackSpeed, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetSpeed(index); });
    // A drag goes to each tick the handle passes; a click in the groove, a
    // page key and the wheel go where they put the handle.
    connect(sbPlaybackPosition, &QSlider::sliderMoved, this,
            [this](int value) { SeekTo(static_cast<std::uint64_t>(value)); });
    connect(sbPlaybackPosition, &QSlider::actionTriggered, this, [this] {
        if (!sbPlaybackPosition->isSliderDown())
            SeekTo(static_cast<std::uint64_t>(sbPlaybackPosition->sliderPosition()));
    });
    connect(btnContinueHere, &QPushButton::clicked, this, [this] { ContinueHere(); });
    connect(stop, &QPushButton::clicked, this, [this] { StopPlayback(); });
}

void TPlayback::ShowLength() {
    const int ticks = static_cast<int>(
        std::min<std::uint64_t>(FReplay->Ticks(), std::numeric_limits<int>::max()));
    sbPlaybackPosition->setRange(0, ticks);
    sbPlaybackPosition->setSingleStep(std::max(1, ticks / kWheelSteps));
    sbPlaybackPosition->setPageStep(std::clamp(ticks / kPageSteps, 1, kPageMostTicks));
    // As wide as its widest text, so that the strip stands still as it plays.
    const QFontMetrics metrics(lPlaybackTick->font());
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    QString widest = PlayTime(FReplay->Ticks());
    const int digits = static_cast<int>(widest.count(QRegularExpression(QStringLiteral("\\d"))));
    widest.remove(QRegularExpression(QStringLiteral("\\d")));
    lPlaybackTick->setMinimumWidth(2 * (digits * digit + metrics.horizontalAdvance(widest)) +
                                   metrics.horizontalAdvance(" / ") + 2);
}

int TPlayback::StripHeight(int pageWidth) const {
    return wPlayback && !wPlayback->isHidden() ? wPlayback->heightForWidth(pageWidth) : 0;
}

std::uint64_t TPlayback::CurrentTick() const {
    return !FReplay ? 0 : FSeekTarget ? *FSeekTarget : FReplay->Tick();
}

void TPlayback::Run(const std::function<void()>& steps, bool bFiguresNow) {
    {
        // Drawing waits for the whole batch: a seek draws nothing of the
        // ticks it passes, and a view resized by the recording gets its new
        // buffer before anything is drawn into it. The view is drawn once,
        // as the batch left it.
        const TMazeView::THeldDrawing held(FView);
        steps();
    }
    if (const TPlayer* player = FWindow->Session().Player()) FWindow->ShowMagic(player->Magic());
    // The recording's figures at the tick shown: at once after a step or a
    // seek, a few times a second while it plays.
    FWindow->ShowRunFigures(bFiguresNow);
    ShowPosition();
    TellFailure();
}

void TPlayback::ShowPosition() {
    if (!FReplay) return;
    const QSignalBlocker quiet(sbPlaybackPosition);
    const std::uint64_t tick = CurrentTick();
    sbPlaybackPosition->setValue(static_cast<int>(tick));
    lPlaybackTick->setText(PlayTime(tick) + QStringLiteral(" / ") + PlayTime(FReplay->Ticks()));
    lPlaybackTick->setToolTip(
        (FSeekTarget ? QStringLiteral("Going to this time once the checks get there (tick %1 of "
                                      "%2; they have reached tick %3)")
                           .arg(tick)
                           .arg(FReplay->Ticks())
                           .arg(FReplay->CheckedBefore())
                     : QStringLiteral("Time played / the recording's length (tick %1 of %2)")
                           .arg(tick)
                           .arg(FReplay->Ticks())));
    // How far the checks have come, under the groove, while they are made.
    static_cast<TPositionSlider*>(sbPlaybackPosition)
        ->ShowChecked(FChecker ? static_cast<double>(FReplay->CheckedBefore()) /
                                     static_cast<double>(FReplay->Ticks() + 1)
                               : 1.0);
    btnPlayPause->setIcon(QApplication::style()->standardIcon(bPaused ? QStyle::SP_MediaPlay
                                                                      : QStyle::SP_MediaPause));
    btnPlayPause->setText(bPaused ? QStringLiteral("Play") : QStringLiteral("Pause"));
    btnPlayPause->setToolTip(bPaused ? QStringLiteral("Play (Space)")
                                     : QStringLiteral("Pause (Space)"));
}

// Stays true after a replay was continued, until Tick sees the player hold a control.
bool TPlayback::HoldsView() const {
    return FReplay || bJustContinued;
}

bool TPlayback::Tick() {
    if (!FReplay) {
        // A continued game stands as it was left until the player holds a
        // control (a window manager may still be placing the window); then
        // the view takes the window's own size, if that changed.
        if (bJustContinued && HeldOf(FWindow->Controls().ControlFlags, false) != 0) {
            bJustContinued = false;
            if (FWindow->WindowViewSize() !=
                QSize(FWindow->Session().View.FViewWidth, FWindow->Session().View.FViewHeight))
                FWindow->FormResize();
        }
        return false;
    }
    // A seek waiting for the checks plays on from where it goes.
    if (bPaused || FSeekTarget) return true;
    const TSpeed& speed = kSpeeds[FSpeed];
    if (++FSubTick < speed.every) return true;
    FSubTick = 0;
    // As fast as it goes: one batch a window frame, however many ticks fell
    // due for it while the last batch ran.
    if (speed.steps == 0) {
        if (bFrameBatched) return true;
        bFrameBatched = true;
    }
    Run(
        [&] {
            if (speed.steps > 0) {
                for (int i = 0; i < speed.steps && FReplay->Step(); ++i) {
                }
                return;
            }
            // As fast as it goes.
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < kFastestBatchMs)
                for (int i = 0; i < 256; ++i)
                    if (!FReplay->Step()) return;
        },
        false);
    // The end stops on its last frame.
    if (FReplay->AtEnd()) {
        bPaused = true;
        ShowPosition();
    }
    return true;
}

void TPlayback::TogglePause() {
    if (!FReplay) return;
    if (bPaused && CurrentTick() >= FReplay->Ticks()) SeekTo(0);
    bPaused = !bPaused;
    FSubTick = 0;
    ShowPosition();
    // At the fastest speed the first batch plays at once, not at the
    // window's next tick.
    if (!bPaused && FSpeed == kFastestIndex && FWindow->TicksRunning() && FWindow->WindowSettled())
        FWindow->RunTicks(1);
}

void TPlayback::StepForward() {
    if (!FReplay) return;
    bPaused = true;
    if (FSeekTarget) {
        SeekTo(*FSeekTarget + 1);
        return;
    }
    Run([this] { FReplay->Step(); });
}

void TPlayback::StepBack() {
    if (!FReplay || CurrentTick() == 0) return;
    bPaused = true;
    SeekTo(CurrentTick() - 1);
}

bool TPlayback::SeekIsShort(std::uint64_t tick) const {
    // From the snapshot at or before tick, once the checks have passed it,
    // or on from the tick shown.
    const std::uint64_t every = FReplay->SnapshotEvery();
    const std::uint64_t now = FReplay->Tick();
    return !FChecker || tick / every * every < FReplay->CheckedBefore() ||
           (tick >= now && tick - now <= every);
}

void TPlayback::SeekTo(std::uint64_t tick) {
    if (!FReplay) return;
    FSeekTarget = std::min(tick, FReplay->Ticks());
    if (SeekIsShort(*FSeekTarget))
        ArriveAtTarget();
    else
        ShowPosition();
}

void TPlayback::ArriveAtTarget() {
    const std::uint64_t tick = *FSeekTarget;
    FSeekTarget.reset();
    Run([&] { FReplay->SeekTo(tick); });
    if (std::exchange(bContinueThere, false)) ContinueHere();
}

void TPlayback::SetSpeed(int index) {
    // A combo box reports -1 when nothing is selected; that becomes 0, the slowest speed.
    FSpeed = std::clamp(index, 0, kFastestIndex);
    FSubTick = 0;
    // Works before the strip exists, since BuildStrip picks up FSpeed later. Setting the index
    // calls back into SetSpeed, where the comparison then finds both equal and the loop ends.
    if (cbPlaybackSpeed && cbPlaybackSpeed->currentIndex() != FSpeed)
        cbPlaybackSpeed->setCurrentIndex(FSpeed);
}

} // namespace trels
