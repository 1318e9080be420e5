#pragma once
// Records the game being played into a file as it goes: the start, every
// change of what the player holds, every view resize, and a check of the
// game's state every ten seconds of ticks and at the end. What was played is
// written out at least once a second of ticks, so a game that is killed
// leaves a recording that loads up to its last whole record. A file that
// grows near the size the reader takes is ended at a check, and the game
// goes on in a continuation file that names it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "controls/key_bindings.h"
#include "record/recording.h"

namespace trels {

class TGameSession;

class TGameRecorder {
  public:
    // Records the games played on session.
    explicit TGameRecorder(TGameSession& session) : FSession(session) {}
    TGameRecorder(const TGameRecorder&) = delete;
    TGameRecorder& operator=(const TGameRecorder&) = delete;
    ~TGameRecorder() { Stop(); }

    // Starts a game on the session as Start does, with held as the
    // controls held at the start. With a path, it is recorded into a new
    // file there; when that file cannot be made, the game starts unrecorded
    // and error says why. A game being recorded is ended first. A sprint's
    // recording says that it is one.
    bool StartGame(std::string_view seedUtf8, std::string_view seedBytes, bool bRooms,
                   std::uint32_t looksSeed, const TControlFlags& held, const std::string& path,
                   std::string& error, bool bSprint = false);

    // Goes on recording a game that the session has replayed up to
    // prefix.ticks: the new file begins with prefix's records, and a check
    // of the game where it goes on when prefix has none there. A sprint
    // that is over has nothing more to record and makes no file.
    bool Continue(const TRecording& prefix, const std::string& path, std::string& error);
    // The same in a continuation: a new file at path that names its parent,
    // parentName beside it, whose recording (played) the session has
    // replayed up to tick, and holds only what is played from there on.
    // What it costs does not grow with the game.
    bool ContinueAfter(const TRecording& played, std::uint64_t tick, const std::string& parentName,
                       const std::string& path, std::string& error);

    // One game tick with the controls held, recorded: what is held goes
    // into the file when it changed, then the session ticks. The tick that
    // ends a sprint ends its recording too, with its last check.
    void Tick(const TControlFlags& held);
    // After the session's ResizeView(width, height).
    void ViewResized(int width, int height);
    // Writes out what is pending, the last check and the end record, and
    // closes the file. Nothing happens without a file.
    void Stop();
    // Closes the file and removes it, with no last check: a game that is
    // not kept costs no look at its map.
    void Discard();

    bool Recording() const { return FFile >= 0; }
    // The size past which a file is ended at its next check and the game
    // goes on in a continuation.
    void SetRollOverBytes(std::size_t bytes) { FRollOverBytes = bytes; }
    const std::string& Path() const { return FPath; }
    std::uint64_t Ticks() const { return FTicks; }
    // Told once when a write fails during the game (a full disk): the game
    // plays on unrecorded.
    std::function<void(const std::string& error)> OnWriteFailed;
    // The path of a new file for the continuation of the game recorded at
    // path; by default beside it, with a number after its name.
    std::function<std::string(const std::string& path)> ContinuationPath;
    // Told when a file was ended at its size and the game goes on recorded
    // into another: the message says so, naming both.
    std::function<void(const std::string& message)> OnContinued;

  private:
    bool Open(const std::string& path, std::string& error);
    void Append(const std::string& text) { FPending += text; }
    void FlushRun();
    void WriteOut();
    void Fail(const std::string& error, bool bRemove);
    void StartWithViewAsItStands();
    void AppendCheck();
    void RollOverIfFull();
    std::string NextPath() const;

    TGameSession& FSession;
    int FFile = -1;
    std::string FPath;
    std::string FFirstPath; // the game's first file, when it has gone on in others
    std::string FPending;
    std::uint64_t FTicks = 0;
    std::uint64_t FRun = 0; // ticks run since the last record
    std::uint64_t FLastWrite = 0;
    std::uint64_t FTicksInFile = 0; // the ticks known to have reached the file
    std::uint64_t FLastCheck = 0;
    THeld FHeld = 0;
    // A new game's start, open to the view as the first tick finds it.
    TRecordingStart FStart;
    bool bStartOpen = false;
    std::size_t FBytesInFile = 0; // written to the file so far
    std::size_t FRollOverBytes = RecordingRollOverBytes;
};

} // namespace trels
