// Opening recordings for playback, continuing one into a live game, and the
// Config page's controls for both.
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include "files/regular_file.h"
#include "game/session.h"
#include "shell/config_page.h"
#include "shell/game_recording.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/playback.h"

namespace trels {

namespace {

// The recording at path, or nothing with the message that says why. A file
// that plays only in part comes with a message too.
std::unique_ptr<TReplay> LoadReplay(TGameSession& session, const QString& path, QString& message,
                                    int& files) {
    const QString shown = QFileInfo(path).absoluteFilePath();
    std::string reason;
    TRecordingParse parse;
    const TFileRead read = ReadRecordingFile(QFile::encodeName(path).toStdString(), parse, reason);
    if (read != TFileRead::Read) {
        message = read == TFileRead::Missing
                      ? QStringLiteral("The recording \"%1\" does not exist.").arg(shown)
                  : read == TFileRead::TooLarge
                      ? QStringLiteral("\"%1\" is larger than a recording may be.").arg(shown)
                      : QStringLiteral("The recording \"%1\" cannot be read: %2.")
                            .arg(shown, QString::fromStdString(reason));
        return nullptr;
    }
    switch (parse.status) {
    case TRecordingRead::NotRecording:
        message = QStringLiteral("\"%1\" is not a recording of a game.").arg(shown);
        return nullptr;
    case TRecordingRead::UnknownVersion:
        message = QStringLiteral("\"%1\" is a recording of format version %2; this game plays "
                                 "versions %3 to %4 only.")
                      .arg(shown)
                      .arg(parse.foundVersion)
                      .arg(RecordingFirstVersion)
                      .arg(RecordingFormatVersion);
        return nullptr;
    case TRecordingRead::Damaged:
        message = QStringLiteral("The recording \"%1\" is damaged at line %2, after tick %3 (%4).")
                      .arg(shown)
                      .arg(parse.line)
                      .arg(parse.recording.ticks)
                      .arg(QString::fromStdString(parse.reason));
        if (parse.recording.start.seedBytes.empty() && parse.recording.ticks == 0 &&
            parse.line <= 10)
            return nullptr;
        message += QStringLiteral(" The ticks before it play.");
        break;
    case TRecordingRead::Cut:
    case TRecordingRead::Whole:
        break;
    }
    files = parse.files;
    return std::make_unique<TReplay>(session, std::move(parse.recording));
}

// The name by which a continuation of the recording at path, read from
// files files, names it as its parent: empty when the recording is to be
// written anew instead. A continuation lies in the recordings folder and
// names a file beside it, and the chain it makes stays well within what
// the game reads (a copy starts it again).
QString ParentNameOf(const QString& path, int files, std::uint64_t tick) {
    const QFileInfo file(path);
    if (tick == 0 || files >= static_cast<int>(RecordingMaxChain / 2) || file.isSymLink() ||
        !file.isFile())
        return {};
    const QString folder = QFileInfo(RecordingsFolder).canonicalFilePath();
    if (folder.isEmpty() || file.canonicalPath() != folder) return {};
    return file.fileName();
}

// What a file among the recordings holds for Continue Last Game.
enum class TLastGame { Plays, NoTick, Unreadable };

TLastGame LastGameIn(const QString& path) {
    std::string reason;
    TRecordingParse parse;
    if (ReadRecordingFile(QFile::encodeName(path).toStdString(), parse, reason) != TFileRead::Read)
        return TLastGame::Unreadable;
    if (parse.line == 0 && parse.status == TRecordingRead::NotRecording &&
        QFileInfo(path).size() == 0)
        return TLastGame::NoTick; // made on a full disk
    switch (parse.status) {
    case TRecordingRead::Whole:
    case TRecordingRead::Cut:
        // A start killed within its first second leaves the start alone.
        return parse.recording.ticks > 0 ? TLastGame::Plays : TLastGame::NoTick;
    case TRecordingRead::Damaged:
        // What comes after the damage is unknown: never taken for empty.
        return parse.recording.ticks > 0 ? TLastGame::Plays : TLastGame::Unreadable;
    case TRecordingRead::UnknownVersion:
    case TRecordingRead::NotRecording:
        break;
    }
    return TLastGame::Unreadable;
}

// A recording continued at once: its replay to the end with the checks takes a
// few tens of milliseconds at most. A longer one goes on after its checks.
constexpr std::uint64_t kContinueAtOnceTicks = 100000;

// A game being played writes its file every second, so a file without a tick
// that has not changed for a minute is no game's any more.
constexpr qint64 kNoTickFileIdleSeconds = 60;

} // namespace

void TPlayback::BuildConfigControls(TConfigPage& config) {
    btnContinueLastGame = new QPushButton(QStringLiteral("Continue Last Game"));
    btnContinueLastGame->setObjectName(QStringLiteral("btnContinueLastGame"));
    btnOpenRecording = new QPushButton(QStringLiteral("Play a Recording..."));
    btnOpenRecording->setObjectName(QStringLiteral("btnOpenRecording"));
    config.AddGameButtons(btnContinueLastGame, btnOpenRecording);
    cbContinueAtStart = new QCheckBox(QStringLiteral("Continue the last game at start"));
    cbContinueAtStart->setObjectName(QStringLiteral("cbContinueAtStart"));
    config.AddOption(cbContinueAtStart);

    connect(btnContinueLastGame, &QPushButton::clicked, this, [this] { ContinueLastGame(); });
    connect(btnOpenRecording, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            FWindow, QStringLiteral("Play a Recording"),
            QDir(RecordingsFolder).exists() ? RecordingsFolder : QString(),
            QStringLiteral("Recordings (*%1);;All files (*)")
                .arg(QString::fromLatin1(RecordingExtension)));
        if (!path.isEmpty()) Open(path, TOpenAs::Playing);
    });
}

bool TPlayback::Open(const QString& path, TOpenAs as) {
    QString message;
    int files = 1;
    std::unique_ptr<TReplay> replay = LoadReplay(FWindow->Session(), path, message, files);
    if (!replay) {
        ShowMessage(FWindow, QMessageBox::Warning, message);
        return false;
    }
    bContinueWhenChecked = false;
    FSeekTarget.reset();
    bContinueThere = false;
    // The game being played ends here, as at any new start; Stop brings it
    // back when it had begun, or it is the game the start was to continue.
    // A short game that took nothing is not kept, and so is not brought back.
    const bool bPlayed = FRecorder->Recording() && FWindow->Session().TickCount() > 0;
    const bool bKept = FRecorder->Stop();
    if (!FReplay) bResumeOnStop = bStartPending || (bPlayed && bKept);
    FReplay = std::move(replay);
    FWindow->ForgetTaken(); // what the game before took is not the recording's
    FPath = path;
    FFiles = files;
    bPaused = true;
    bFailureTold = false;
    FSubTick = 0;
    FWindow->ShowMazePage();
    // The strip under the maze view, made when first needed.
    BuildStrip();
    FWindow->ShowGameSeed(QString::fromStdString(FReplay->Recording().start.seedUtf8),
                          QFileInfo(path).fileName());
    ShowLength();
    wPlayback->show();
    FWindow->UpdateSizeRules(); // room for the strip
    // The first frame at once; the checks are made after it, a piece
    // between frames on a game of their own, and the snapshots they leave
    // make any seek short. A seek past them waits for them.
    Run([this] { FReplay->Begin(); });
    StopChecking();
    FCheckSession = std::make_unique<TGameSession>();
    FChecker = std::make_unique<TReplay>(*FCheckSession, *FReplay);
    if (!FCheckTimer) {
        FCheckTimer = new QTimer(this);
        connect(FCheckTimer, &QTimer::timeout, this, [this] { CheckSome(); });
    }
    ShowPosition();
    if (!message.isEmpty()) ShowMessage(FWindow, QMessageBox::Warning, message);
    // Once what the file says of itself has been read, so that a check
    // that fails is told after it, as alone.
    if (FChecker) FCheckTimer->start(0);
    // Once anything said has been read.
    if (as == TOpenAs::Playing) {
        SetSpeed(kPlayingSpeed);
        bPaused = false;
        ShowPosition();
    }
    return true;
}

void TPlayback::TellFailure() {
    if (!FReplay || bFailureTold || !FReplay->Failure()) return;
    bFailureTold = true;
    bPaused = true;
    ShowPosition();
    ShowMessage(FWindow, QMessageBox::Warning,
                QStringLiteral("The recording \"%1\" no longer agrees with the game at tick %2: "
                               "from there on it may not show what was played.")
                    .arg(QFileInfo(FPath).absoluteFilePath())
                    .arg(FReplay->Failure()->tick));
}

void TPlayback::CheckSome() {
    if (!FChecker) return;
    // The first piece starts the game the checks run on.
    if (FChecker->Tick() == 0 && FCheckSession->TickCount() == 0) FChecker->Begin();
    // Where a seek has checked further, the checks go on from there.
    if (FReplay->CheckedBefore() > FChecker->Tick() + FChecker->SnapshotEvery())
        FChecker->SeekTo(FReplay->CheckedBefore() - 1);
    // A slice of the window's tick, so that playback and the window keep
    // their pace, or less once a seek that waits for them can be made.
    QElapsedTimer clock;
    clock.start();
    bool bMore = true;
    while (bMore && clock.elapsed() < TickMilliseconds / 2 &&
           !(FSeekTarget && SeekIsShort(*FSeekTarget)))
        for (int i = 0; i < 256 && bMore; ++i)
            bMore = FChecker->Step();
    if (!bMore || FReplay->AllChecked()) StopChecking();
    if (FSeekTarget && SeekIsShort(*FSeekTarget)) ArriveAtTarget();
    if (!FReplay) return; // continued there
    // How far they have come, a few times a second: each showing paints.
    if (!FChecker || !FCheckShown.isValid() || FCheckShown.elapsed() >= 100) {
        FCheckShown.start();
        ShowPosition();
    }
    TellFailure();
    if (!FChecker && FReplay && bContinueWhenChecked) ContinueAtEnd();
}

void TPlayback::ContinueAtEnd() {
    bContinueWhenChecked = false;
    // From the last snapshot the checks kept, or a short recording played
    // through: a few milliseconds.
    FSeekTarget.reset();
    Run([this] { FReplay->SeekTo(~0ull); });
    ContinueHere();
}

void TPlayback::StopChecking() {
    if (FCheckTimer) FCheckTimer->stop();
    FChecker.reset();
    FCheckSession.reset();
}

void TPlayback::Close() {
    bContinueWhenChecked = false;
    FSeekTarget.reset();
    bContinueThere = false;
    StopChecking();
    FReplay.reset();
    wPlayback->hide();
    FWindow->UpdateSizeRules();
}

void TPlayback::ContinueHere() {
    if (!FReplay) return;
    // At the tick the player went to, once the view is there.
    if (FSeekTarget) {
        bContinueThere = true;
        return;
    }
    const bool bGhost = (FReplay->Held() & HeldGhostBit) != 0;
    // The recording's own events, never a copy: the new file names this
    // one and the tick it goes on from, or else holds them cut there.
    StopChecking();
    const std::uint64_t tick = FReplay->Tick();
    const QString parent = ParentNameOf(FPath, FFiles, tick);
    TRecording played = FReplay->TakeRecording();
    Close();
    // Keys count again from the next tick; ghost mode as it was played.
    FWindow->Controls().ControlFlags = {};
    FWindow->SetGhostMode(bGhost);
    FWindow->Session().SetGhostMode(bGhost);
    FWindow->ShowGameSeed(QString::fromStdString(played.start.seedUtf8));
    if (parent.isEmpty())
        FRecorder->Continue(RecordingUpTo(std::move(played), tick));
    else
        FRecorder->ContinueAfter(played, tick, parent);
    bJustContinued = true;
    // The frame as played stays, its view held; the game goes on in this
    // window at its zoom: a view left at another size takes the window's
    // size, recorded into the new file (once the window is placed, at
    // start-up).
    FWindow->FormResize();
}

void TPlayback::StopPlayback() {
    if (!FReplay) return;
    // A game being continued goes on from its end as soon as the view is
    // there: it is the game to come back to.
    if (bContinueWhenChecked) {
        bContinueWhenChecked = false;
        SeekTo(~0ull);
        ContinueHere();
        return;
    }
    Close();
    if (bResumeOnStop && ContinueLastGame(true)) return;
    FWindow->btnStartSetGameClick();
}

bool TPlayback::ContinueLastGame(bool bQuiet) {
    const QString current = FRecorder->Recording() ? FRecorder->Path() : QString();
    const QStringList names =
        QDir(RecordingsFolder)
            .entryList({QStringLiteral("*") + QString::fromLatin1(RecordingExtension)}, QDir::Files,
                       QDir::Time); // the last written first
    // The newest that holds a tick: files that hold none (a start killed at
    // once, a full disk) are passed over and, once no game writes them,
    // removed; files that cannot be read are passed over and left alone.
    QString last;
    for (const QString& name : names) {
        const QString path = RecordingsFolder + u'/' + name;
        const QFileInfo file(path);
        if (file == QFileInfo(current)) continue;
        const TLastGame found = LastGameIn(path);
        if (found == TLastGame::Plays) {
            last = path;
            break;
        }
        if (found == TLastGame::NoTick && !file.isSymLink() &&
            file.lastModified().secsTo(QDateTime::currentDateTime()) >= kNoTickFileIdleSeconds)
            QFile::remove(path);
    }
    if (last.isEmpty()) {
        if (!bQuiet)
            ShowMessage(FWindow, QMessageBox::Information,
                        QStringLiteral("There is no recorded game to continue in \"%1\".")
                            .arg(QFileInfo(RecordingsFolder).absoluteFilePath()));
        return false;
    }
    return ContinueRecording(last);
}

bool TPlayback::ContinueRecording(const QString& path) {
    if (!Open(path, TOpenAs::Paused)) return false;
    if (FChecker && FReplay->Ticks() > kContinueAtOnceTicks)
        bContinueWhenChecked = true;
    else
        ContinueAtEnd();
    return true;
}

bool TPlayback::ContinueAtStart() {
    if (!cbContinueAtStart->isChecked()) return false;
    // Once the window shows at its size, so that the view stands where it
    // stood; a recording opened from the command line comes first.
    bStartPending = true;
    QTimer::singleShot(0, this, [this] {
        bStartPending = false;
        if (!Active() && !ContinueLastGame(true)) FWindow->btnStartSetGameClick();
    });
    return true;
}

} // namespace trels
