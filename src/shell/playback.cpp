// The playback strip and the stepping of a replay under the window's tick.
#include "shell/playback.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>

#include "game/session.h"
#include "shell/game_recording.h"
#include "shell/main_window.h"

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
// Has to stay the index of the last entry in kSpeeds, as SetSpeed clamps to it.
constexpr int kFastestIndex = 7;

QPushButton* StripButton(const char* text, const char* tip, const char* name) {
    auto* button = new QPushButton(QString::fromUtf8(text));
    button->setToolTip(QString::fromUtf8(tip));
    button->setObjectName(QString::fromLatin1(name));
    // The keys belong to the maze view.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TPlayback::TPlayback(TMain* window, TWindowRecorder* recorder)
    : QObject(window), FWindow(window), FRecorder(recorder) {
    BuildConfigControls();
}

TPlayback::~TPlayback() = default;

// Builds the strip once; later calls return at the guard, so no button or shortcut is connected
// twice.
void TPlayback::BuildStrip() {
    if (wPlayback) return;
    wPlayback = new QWidget;
    wPlayback->setObjectName(QStringLiteral("wPlayback"));
    auto* row = new QHBoxLayout(wPlayback);
    row->setContentsMargins(4, 2, 4, 2);
    auto* toStart = StripButton("|<", "To the start", "btnPlaybackStart");
    auto* back = StripButton("<", "One tick back", "btnPlaybackBack");
    btnPlayPause = StripButton("Play", "Play or pause", "btnPlayPause");
    auto* forward = StripButton(">", "One tick forward", "btnPlaybackForward");
    auto* toEnd = StripButton(">|", "To the end", "btnPlaybackEnd");
    cbPlaybackSpeed = new QComboBox;
    cbPlaybackSpeed->setObjectName(QStringLiteral("cbPlaybackSpeed"));
    cbPlaybackSpeed->setFocusPolicy(Qt::NoFocus);
    for (const TSpeed& s : kSpeeds)
        cbPlaybackSpeed->addItem(QString::fromUtf8(s.name));
    // Set before the signal is connected, so a speed chosen earlier is shown without going through
    // SetSpeed.
    cbPlaybackSpeed->setCurrentIndex(FSpeed);
    sbPlaybackPosition = new QSlider(Qt::Horizontal);
    sbPlaybackPosition->setObjectName(QStringLiteral("sbPlaybackPosition"));
    sbPlaybackPosition->setFocusPolicy(Qt::NoFocus);
    lPlaybackTick = new QLabel;
    lPlaybackTick->setObjectName(QStringLiteral("lPlaybackTick"));
    btnContinueHere =
        StripButton("Continue from here", "Play on from this tick, recorded", "btnContinueHere");
    auto* stop = StripButton("Stop", "End the playback", "btnStopPlayback");
    for (QWidget* w : {static_cast<QWidget*>(toStart), static_cast<QWidget*>(back),
                       static_cast<QWidget*>(btnPlayPause), static_cast<QWidget*>(forward),
                       static_cast<QWidget*>(toEnd), static_cast<QWidget*>(cbPlaybackSpeed)})
        row->addWidget(w);
    row->addWidget(sbPlaybackPosition, 1);
    row->addWidget(lPlaybackTick);
    row->addWidget(btnContinueHere);
    row->addWidget(stop);
    wPlayback->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    wPlayback->hide();
    FWindow->tsMaze->layout()->addWidget(wPlayback);
    // Keys of the strip while it shows: the player's keys move no hero then.
    const struct {
        QKeySequence key;
        QPushButton* button;
    } keys[] = {{Qt::Key_Space, btnPlayPause},
                {Qt::Key_Left, back},
                {Qt::Key_Right, forward},
                {Qt::Key_Home, toStart},
                {Qt::Key_End, toEnd}};
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(k.key, wPlayback);
        // Going through click gives a key the same path as the mouse, and a disabled button
        // ignores its key.
        connect(shortcut, &QShortcut::activated, k.button, &QPushButton::click);
    }

    connect(toStart, &QPushButton::clicked, this, [this] { SeekTo(0); });
    connect(back, &QPushButton::clicked, this, [this] { StepBack(); });
    connect(btnPlayPause, &QPushButton::clicked, this, [this] { TogglePause(); });
    connect(forward, &QPushButton::clicked, this, [this] { StepForward(); });
    // The largest tick there is stands for the end, whatever the length of the replay.
    connect(toEnd, &QPushButton::clicked, this, [this] { SeekTo(~0ull); });
    connect(cbPlaybackSpeed, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetSpeed(index); });
    connect(sbPlaybackPosition, &QSlider::sliderMoved, this,
            [this](int value) { SeekTo(static_cast<std::uint64_t>(value)); });
    // Covers moves other than a drag, such as a click beside the handle. Drags are left out
    // because sliderMoved already seeks for them. Qt sends this signal before value() changes, so
    // the new place is read from sliderPosition().
    connect(sbPlaybackPosition, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            SeekTo(static_cast<std::uint64_t>(sbPlaybackPosition->sliderPosition()));
    });
    connect(btnContinueHere, &QPushButton::clicked, this, [this] { ContinueHere(); });
    connect(stop, &QPushButton::clicked, this, [this] { StopPlayback(); });
}

std::uint64_t TPlayback::CurrentTick() const {
    return FReplay ? FReplay->Tick() : 0;
}

// Everything that moves the replay goes through here. The steps run with no painter attached, so a
// long seek draws nothing on its way; afterwards the view is brought up to date once, then the
// magic display, the position and any failure.
void TPlayback::Run(const std::function<void()>& steps) {
    const int width = GameSession.View.FViewWidth;
    const int height = GameSession.View.FViewHeight;
    // Drawing waits: a view resized by the recording needs a new buffer
    // before anything is drawn into it.
    GameSession.AttachPainter(nullptr);
    steps();
    GameSession.AttachPainter(FWindow);
    // Compared with the size from before the steps: only a changed view needs the full resize.
    if (GameSession.View.FViewWidth != width || GameSession.View.FViewHeight != height)
        FWindow->FormResize();
    else
        FWindow->ViewMoved();
    if (Player) FWindow->ShowMagic(Player->Magic());
    ShowPosition();
    TellFailure();
}

void TPlayback::ShowPosition() {
    if (!FReplay) return;
    // setValue sends sliderMoved while the handle is held down, which would start another seek
    // from inside this one.
    const QSignalBlocker quiet(sbPlaybackPosition);
    sbPlaybackPosition->setValue(static_cast<int>(FReplay->Tick()));
    lPlaybackTick->setText(QStringLiteral("%1 / %2").arg(FReplay->Tick()).arg(FReplay->Ticks()));
    btnPlayPause->setText(bPaused ? QStringLiteral("Play") : QStringLiteral("Pause"));
}

// Stays true after a replay was continued, until Tick sees the player hold a control.
bool TPlayback::HoldsView() const {
    return FReplay || bJustContinued;
}

// Returns true when a replay has used up this window tick, even if it is paused or waiting for its
// turn, and false when there is no replay.
bool TPlayback::Tick() {
    if (!FReplay) {
        // A continued game stands as it was left until the player holds a
        // control (a window manager may still be placing the window); then
        // the view takes the window's own size, if that changed.
        if (bJustContinued && HeldOf(ControlFlags, false) != 0) {
            bJustContinued = false;
            if (FWindow->WindowViewSize() !=
                QSize(GameSession.View.FViewWidth, GameSession.View.FViewHeight))
                FWindow->FormResize();
        }
        return false;
    }
    if (bPaused) return true;
    const TSpeed& speed = kSpeeds[FSpeed];
    // At a quarter speed the counter reaches 1, 2 and 3 and returns, and the fourth window tick
    // runs the step. With every at 1 each tick passes.
    if (++FSubTick < speed.every) return true;
    FSubTick = 0;
    Run([&] {
        if (speed.steps > 0) {
            // Step returning false ends the loop early, so a fast speed doesn't run on past the
            // end.
            for (int i = 0; i < speed.steps && FReplay->Step(); ++i) {
            }
            return;
        }
        // As fast as it goes: what fits into most of one window tick.
        QElapsedTimer clock;
        clock.start();
        // The limit is 80 percent of a tick, so 50 ms would allow 40. The clock is read once per
        // 64 steps to keep its cost down, so the last batch may run over slightly.
        while (clock.elapsed() < TickMilliseconds * 8 / 10)
            for (int i = 0; i < 64; ++i)
                if (!FReplay->Step()) return;
    });
    // The end stops on its last frame.
    if (FReplay->AtEnd()) {
        // Run has already labelled the button for a running replay, so the position is shown again
        // once the pause is set.
        bPaused = true;
        ShowPosition();
    }
    return true;
}

void TPlayback::TogglePause() {
    if (!FReplay) return;
    // Play at the end starts over. SeekTo leaves bPaused alone, so the line below still turns the
    // pause into playing.
    if (bPaused && FReplay->AtEnd()) SeekTo(0);
    bPaused = !bPaused;
    FSubTick = 0;
    ShowPosition();
}

void TPlayback::StepForward() {
    if (!FReplay) return;
    // Set before Run, whose ShowPosition labels the button from it.
    bPaused = true;
    Run([this] { FReplay->Step(); });
}

void TPlayback::StepBack() {
    // The tick is unsigned: at 0, subtracting 1 would wrap round to the largest value and jump to
    // the end.
    if (!FReplay || FReplay->Tick() == 0) return;
    bPaused = true;
    SeekTo(FReplay->Tick() - 1);
}

// Doesn't touch bPaused, so a replay that was playing goes on from the new tick.
void TPlayback::SeekTo(std::uint64_t tick) {
    if (!FReplay) return;
    Run([&] { FReplay->SeekTo(tick); });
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
