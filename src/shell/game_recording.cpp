#include "shell/game_recording.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTimer>
#include <cstring>
#include <unistd.h>

#include "game/session.h"

#include "shell/message_box.h"

namespace trels {

QString RecordingFileName(const QDateTime& start, const QString& seed) {
    QString name;
    for (const QChar c : seed) {
        // Surrogates become "_" one by one, so a character outside the basic plane gives "__", and
        // the cut below, which drops one UTF-16 unit at a time, cannot split a pair.
        const bool bBad = c.unicode() < 0x20 || c.unicode() == 0x7f ||
                          QStringLiteral("/\\:*?\"<>|").contains(c) || c.isSurrogate();
        name += bBad ? QChar(u'_') : c;
    }
    // A long seed is cut (by whole characters) to 80 bytes of the name.
    while (name.toUtf8().size() > 80)
        name.chop(1);
    // An empty seed gives "_", and ".abc" gives "_.abc". This comes after the cut, so the name can
    // reach 81 bytes.
    if (name.isEmpty() || name.startsWith(u'.')) name.prepend(u'_');
    return start.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss_")) + name +
           QString::fromLatin1(RecordingExtension);
}

TWindowRecorder::TWindowRecorder(QWidget* window, TGameSession& session)
    : FSession(session), FWindow(window), FRecorder(session) {
    FRecorder.OnWriteFailed = [this](const std::string& error) { Failed(error); };
    // A game that outgrows its file goes on in a new one, named as a new
    // game's file is; the player is told once the tick is over.
    FRecorder.ContinuationPath = [this](const std::string& path) {
        QString error;
        const QString next = NewPath(FSeed, error);
        return next.isEmpty() ? path : QFile::encodeName(next).toStdString();
    };
    FRecorder.OnContinued = [this](const std::string& message) {
        FPath = QFile::decodeName(QByteArray::fromStdString(FRecorder.Path()));
        QTimer::singleShot(0, FWindow, [this, text = QString::fromStdString(message)] {
            ShowMessage(FWindow, QMessageBox::Information, text);
        });
    };
}

QString TWindowRecorder::NewPath(const QString& seed, QString& error) {
    if (!QDir().mkpath(RecordingsFolder)) {
        error = QStringLiteral("The folder \"%1\" cannot be made")
                    .arg(QFileInfo(RecordingsFolder).absoluteFilePath());
        return {};
    }
    const QString base = RecordingFileName(QDateTime::currentDateTime(), seed);
    QString path = RecordingsFolder + u'/' + base;
    // Two games started in the same second get a number.
    for (int n = 2; QFileInfo::exists(path) && n < 100; ++n)
        path = RecordingsFolder + u'/' + base.chopped(int(std::strlen(RecordingExtension))) +
               QStringLiteral("-%1").arg(n) + QString::fromLatin1(RecordingExtension);
    return path;
}

bool TWindowRecorder::Stop() {
    if (!FRecorder.Recording()) return false;
    const bool bShort = FRecorder.Ticks() < ShortRunTicks && FSession.Tally().treasures == 0 &&
                        FSession.Tally().potions == 0;
    if (bShort)
        FRecorder.Discard();
    else
        FRecorder.Stop();
    if (OnEnded) OnEnded();
    return !bShort;
}

void TWindowRecorder::StartGame(const QString& seed, const std::string& seedBytes, bool bRooms,
                                std::uint32_t looksSeed, const TControlFlags& held, bool bSprint) {
    // The game before ends as part of this start.
    const QScopedValueRollback starting(bStarting, true);
    Stop();
    QString folderError;
    FSeed = seed;
    const QString path = NewPath(seed, folderError);
    std::string error = folderError.toStdString();
    if (path.isEmpty()) {
        FRecorder.StartGame(seed.toStdString(), seedBytes, bRooms, looksSeed, held, {}, error,
                            bSprint);
        Failed(error + ".");
        return;
    }
    FPath = path;
    if (!FRecorder.StartGame(seed.toStdString(), seedBytes, bRooms, looksSeed, held,
                             QFile::encodeName(path).toStdString(), error, bSprint))
        Failed(error);
}

void TWindowRecorder::Continue(const TRecording& prefix) {
    ContinueInto(prefix.start, [&](const std::string& path, std::string& error) {
        return FRecorder.Continue(prefix, path, error);
    });
}

void TWindowRecorder::ContinueAfter(const TRecording& played, std::uint64_t tick,
                                    const QString& parentName) {
    ContinueInto(played.start, [&](const std::string& path, std::string& error) {
        return FRecorder.ContinueAfter(played, tick, QFile::encodeName(parentName).toStdString(),
                                       path, error);
    });
}

void TWindowRecorder::ContinueInto(
    const TRecordingStart& start,
    const std::function<bool(const std::string& path, std::string& error)>& open) {
    const QScopedValueRollback starting(bStarting, true);
    Stop();
    QString folderError;
    FSeed = QString::fromStdString(start.seedUtf8);
    const QString path = NewPath(FSeed, folderError);
    if (path.isEmpty()) {
        Failed(folderError.toStdString() + ".");
        return;
    }
    FPath = path;
    std::string error;
    if (!open(QFile::encodeName(path).toStdString(), error)) Failed(error);
}

void TWindowRecorder::Failed(const std::string& error) {
    if (error.empty()) return; // the failed write has told it
    // Once a run for each cause, at a game's start and during a game apart:
    // the player knows, and plays on. The file's own name changes with
    // every game (the one ending, the one starting); a full disk stays the
    // same cause.
    QString cause = QString::fromStdString(error);
    for (const QString& file : {QString::fromStdString(FRecorder.Path()), FPath})
        if (!file.isEmpty()) cause.replace(file, QString());
    cause.prepend(bStarting ? u's' : u'p');
    if (FTold.contains(cause)) return;
    FTold.append(cause);
    ShowMessage(FWindow, QMessageBox::Warning,
                QString::fromStdString(error) +
                    QStringLiteral(" The game goes on without being recorded."));
}

} // namespace trels
