#pragma once
// Every game the window plays is recorded, from its start to the next start
// or to exit, into recordings/ under the game folder.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>

#include "record/recorder.h"

class QWidget;

namespace trels {

// The folder recordings go to, relative to the game folder.
inline const QString RecordingsFolder = QStringLiteral("recordings");
// A run shorter than this (a second of play) that took nothing is no run
// worth keeping: a game started by mistake, or passed over at once.
constexpr std::uint64_t ShortRunTicks = 100;

// "2026-12-16_10-41-24_Seed.trelsrec": the start time, so that a file manager
// sorts them by time, then the seed with what a file name cannot hold as "_".
QString RecordingFileName(const QDateTime& start, const QString& seed);

class TWindowRecorder {
  public:
    // Records the games of session, played in window.
    TWindowRecorder(QWidget* window, TGameSession& session);
    // A game still recorded is ended with its record, and nothing is told:
    // the window goes.
    ~TWindowRecorder() {
        FRecorder.OnWriteFailed = nullptr;
        OnEnded = nullptr;
        Stop();
        FRecorder.OnContinued = nullptr;
    }
    TWindowRecorder(const TWindowRecorder&) = delete;
    TWindowRecorder& operator=(const TWindowRecorder&) = delete;

    // Starts a game on the session and records it into a new file, held
    // being the controls held now; a file that cannot be made or written is
    // told once a run for each cause, and the game plays unrecorded.
    void StartGame(const QString& seed, const std::string& seedBytes, bool bRooms,
                   std::uint32_t looksSeed, const TControlFlags& held, bool bSprint = false);
    // Goes on recording a game replayed up to prefix.ticks, into a new file.
    void Continue(const TRecording& prefix);
    // The same into a continuation of parentName, a file of the folder
    // whose recording, played, was replayed up to tick: nothing of it is
    // written again.
    void ContinueAfter(const TRecording& played, std::uint64_t tick, const QString& parentName);
    // The hooks: one a logical tick, one after every ResizeView of the session.
    void Tick(const TControlFlags& held) { FRecorder.Tick(held); }
    void ViewResized(int width, int height) { FRecorder.ViewResized(width, height); }
    // Ends the game's recording. A short run that took nothing leaves no
    // file. True when the game's recording is kept.
    bool Stop();
    // Told after a game's recording has ended, kept or not.
    std::function<void()> OnEnded;

    bool Recording() const { return FRecorder.Recording(); }
    // The size past which a game goes on in a continuation file.
    void SetRollOverBytes(std::size_t bytes) { FRecorder.SetRollOverBytes(bytes); }
    // The file of the game being recorded, or of the last one.
    QString Path() const { return FPath; }

  private:
    TGameSession& FSession;
    QString NewPath(const QString& seed, QString& error);
    void Failed(const std::string& error);
    void ContinueInto(const TRecordingStart& start,
                      const std::function<bool(const std::string& path, std::string& error)>& open);

    QWidget* FWindow;
    TGameRecorder FRecorder;
    QString FPath;
    QString FSeed;     // of the game recorded, for the names of its files
    QStringList FTold; // the causes told, each once
    bool bStarting = false;
};

} // namespace trels
