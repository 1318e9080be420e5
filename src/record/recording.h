#pragma once
// A recorded game: how it was started, then what the player held and how big
// the view was, tick by tick, with checks of the game's state along the way.
// docs/recording-format.md describes the file; this is it in memory.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/key_bindings.h"
#include "files/regular_file.h"
#include "game/session_state.h"
#include "game/view_model.h"

namespace trels {

// The first files: their checks hash the map with CharMapHash.
constexpr int RecordingFirstVersion = 1;
// A continuation: a file that goes on from the end of another, which it names.
constexpr int RecordingContinuationVersion = 2;
// What the game writes: a file whose checks may hold the map's sum, and which
// names its parent when it goes on from another.
constexpr int RecordingFormatVersion = 3;
// The first line's text before the version number.
constexpr std::string_view RecordingMagic = "TRELS-RECORDING ";
constexpr const char* RecordingExtension = ".trelsrec";

// Limits the reader holds every file to. Each is what a game of this
// machine can write: a count beyond one is a damaged file, never a replay
// that runs for minutes or a gigabyte of memory.
constexpr std::size_t RecordingMaxBytes = 64u << 20; // about 400 hours of play
constexpr std::size_t RecordingMaxLine = 4096;       // one record, newline excluded
constexpr std::size_t RecordingMaxSeed = 1024;       // bytes of the seed, either form
constexpr std::uint64_t RecordingCheckEvery = 1000;  // ticks between checks (10 s)
constexpr std::uint64_t RecordingFlushEvery = 100;   // ticks between writes (1 s)
// The recorder ends a file at the first check past this size and goes on in
// a continuation; no thousand ticks of records come near the megabyte left.
constexpr std::size_t RecordingRollOverBytes = RecordingMaxBytes - (1u << 20);
// The most files a continued recording is read through, and the most bytes
// they may hold together: some 1,500 hours of busy play.
constexpr std::size_t RecordingMaxChain = 64;
constexpr std::size_t RecordingMaxChainBytes = 4 * RecordingMaxBytes;
// The recorder writes a check every RecordingCheckEvery ticks and where a
// continued game goes on. Continued games were once checked only a thousand
// ticks after where they went on, which left up to two thousand unchecked,
// and more when continued again within them; no stretch without a check, and
// so no run, is longer than this in a game's file. The shortest such stretch
// in a file is "t 10000" and a check, 58 bytes at least, so a file of the
// size limit holds at most RecordingMaxTicks.
constexpr std::uint64_t RecordingMaxUnchecked = 10 * RecordingCheckEvery;
constexpr std::uint64_t RecordingMaxTicks = RecordingMaxBytes / 58 * RecordingMaxUnchecked;
// The view's sizes, in positions: at most what the largest screen holds at
// the smallest glyph, 7680 x 4320 pixels (8K) at 16 pixels, either way up.
constexpr int RecordingMaxViewSide = 480;
constexpr int RecordingMaxViewArea = 480 * 270;

// True when a view of width x height could have been on a screen.
constexpr bool RecordableViewSize(int width, int height) {
    return width >= 0 && height >= 0 && width <= RecordingMaxViewSide &&
           height <= RecordingMaxViewSide && width * height <= RecordingMaxViewArea;
}
// The largest view within width x height that is recordable.
void BoundViewSize(int& width, int& height);

// What the player held in a tick: the nine controls, one bit each by
// TControl, and ghost mode above them.
using THeld = std::uint16_t;
constexpr THeld HeldGhostBit = 1u << BoundControlCount;
constexpr THeld HeldAllBits = (1u << (BoundControlCount + 1)) - 1;
THeld HeldOf(const TControlFlags& flags, bool bGhost);
TControlFlags FlagsOf(THeld held);
// The letters of a held set ("LUG"), "-" when nothing is held; and back.
std::string HeldLetters(THeld held);
bool ParseHeldLetters(std::string_view text, THeld& held);

// How the game was started: everything a replay needs before its first tick.
struct TRecordingStart {
    std::string gameVersion;
    std::string seedUtf8;  // the seed as typed
    std::string seedBytes; // what the level was seeded from (Windows-1252)
    bool bRooms = true;
    std::uint32_t looksSeed = 0;
    THeld held = 0;         // the controls held and ghost mode at the start
    bool prevAlign = false; // the Align flag as the player last saw it
    TViewModel view;        // where the view stood when the game began
    bool bSprint = false;   // a sprint: it ends after SprintTicks ticks
    bool operator==(const TRecordingStart&) const = default;
};

enum class TRecordKind : std::uint8_t {
    Held,  // the controls held from the next tick on
    View,  // the view resized between two ticks
    Check, // the game's state after a tick
};

// One record, in eight bytes: at (the number of ticks run before it), its
// kind, and what it holds. A check holds the index of its digest in its
// recording's checks, so that held keys and view sizes, most of a long game,
// cost no more than their tick and a few bits.
class TRecordEvent {
    static constexpr unsigned kAtBits = 34, kKindBits = 2;
    static constexpr unsigned kValueShift = kAtBits + kKindBits;

  public:
    // Every tick a recording (or a chain of them) can hold, and every index
    // of its checks (at most one a tick, in files of a limited size and
    // number), fits.
    static constexpr std::uint64_t MaxAt = (std::uint64_t{1} << kAtBits) - 1;
    static constexpr std::uint64_t MaxValue = (std::uint64_t{1} << (64 - kValueShift)) - 1;

    TRecordEvent() = default;
    static TRecordEvent Held(std::uint64_t at, THeld held) {
        return TRecordEvent(TRecordKind::Held, at, held);
    }
    static TRecordEvent View(std::uint64_t at, int width, int height) {
        return TRecordEvent(TRecordKind::View, at,
                            static_cast<std::uint64_t>(width) | static_cast<std::uint64_t>(height)
                                                                    << kViewSideBits);
    }
    static TRecordEvent Check(std::uint64_t at, std::size_t index) {
        return TRecordEvent(TRecordKind::Check, at, index);
    }

    TRecordKind Kind() const { return static_cast<TRecordKind>(bits_ >> kAtBits & 3u); }
    std::uint64_t At() const { return bits_ & MaxAt; }
    // What a held record holds.
    THeld HeldSet() const { return static_cast<THeld>(Value()); }
    // The size a view record resizes to.
    int Width() const { return static_cast<int>(Value() & kViewSideMask); }
    int Height() const { return static_cast<int>(Value() >> kViewSideBits); }
    // The index of a check's digest in TRecording::checks.
    std::size_t CheckIndex() const { return static_cast<std::size_t>(Value()); }
    bool operator==(const TRecordEvent&) const = default;

  private:
    static constexpr unsigned kViewSideBits = 9;
    static constexpr std::uint64_t kViewSideMask = (1u << kViewSideBits) - 1;
    static_assert(RecordingMaxViewSide <= static_cast<int>(kViewSideMask));
    static_assert(RecordingMaxTicks <= MaxAt);
    static_assert(HeldAllBits <= MaxValue);

    TRecordEvent(TRecordKind kind, std::uint64_t at, std::uint64_t value)
        : bits_((at & MaxAt) | static_cast<std::uint64_t>(kind) << kAtBits |
                (value & MaxValue) << kValueShift) {}
    std::uint64_t Value() const { return bits_ >> kValueShift; }

    std::uint64_t bits_ = 0;
};
static_assert(sizeof(TRecordEvent) == 8);

struct TRecording {
    int version = RecordingFormatVersion; // as read; a recording is written in this one
    TRecordingStart start;
    // A continuation's records go on from firstTick, the end of the
    // recording named parent in the same folder; its ticks and its events'
    // ticks count from the game's start.
    std::string parent;
    std::uint64_t firstTick = 0;
    std::vector<TRecordEvent> events;   // in order of at
    std::vector<TSessionDigest> checks; // what the check events hold, in their order
    std::uint64_t ticks = 0;            // ticks run in all
    bool bEnded = false;                // closed with its end record
    bool operator==(const TRecording&) const = default;

    // Adds a check of the game after tick digest.tick.
    void AddCheck(const TSessionDigest& digest) {
        events.push_back(TRecordEvent::Check(digest.tick, checks.size()));
        checks.push_back(digest);
    }
    const TSessionDigest& DigestOf(const TRecordEvent& check) const {
        return checks[check.CheckIndex()];
    }
    // Adds an event of another recording, other, after these.
    void AddEventOf(const TRecording& other, const TRecordEvent& event) {
        if (event.Kind() == TRecordKind::Check)
            AddCheck(other.DigestOf(event));
        else
            events.push_back(event);
    }
};

enum class TRecordingRead {
    Whole,          // read to its end record
    Cut,            // ends before its end record (a game that was killed): what is there is good
    Damaged,        // a record that cannot be read; what came before it is kept
    UnknownVersion, // a recording of another format version; nothing is read
    NotRecording,   // no recording at all
};

struct TRecordingParse {
    TRecordingRead status = TRecordingRead::NotRecording;
    TRecording recording;
    std::size_t line = 0; // the line that is damaged
    std::string reason;   // what is wrong with it
    int foundVersion = 0; // the version an unknown one claims
    int files = 1;        // the files read: this one and those it goes on from
    std::string parent;   // the file this one goes on from, by its name, when it is a continuation
};

// The whole text of a recording, as it is written: the start, then the
// records, and the end record when ended. A recording is its own prefix:
// text written in pieces as the game goes is the same text.
std::string FormatRecordingStart(const TRecordingStart& start);
std::string FormatContinuationStart(const TRecordingStart& start, std::string_view parent,
                                    std::uint64_t firstTick);
// A held or view record; a check's line is FormatCheck's.
std::string FormatRecordEvent(const TRecordEvent& event);
std::string FormatCheck(const TSessionDigest& digest);
// Any record of recording.
std::string FormatRecordEvent(const TRecording& recording, const TRecordEvent& event);
std::string FormatRun(std::uint64_t ticks);
std::string FormatRecordingEnd(std::uint64_t ticks);
std::string FormatRecording(const TRecording& recording);

// Reads the text of a recording, within the limits above. A last line
// without its newline is a record cut short and is left out. A
// continuation is read as it stands, its parent unread.
TRecordingParse ParseRecording(std::string_view text);

// The same, of a text that comes in pieces (a file read a piece at a time):
// the pieces in order, then Finish.
class TRecordingReader {
  public:
    TRecordingReader();
    ~TRecordingReader();
    TRecordingReader(const TRecordingReader&) = delete;
    TRecordingReader& operator=(const TRecordingReader&) = delete;
    void Feed(std::string_view piece);
    TRecordingParse Finish();

  private:
    class TLines;
    std::unique_ptr<TLines> lines_;
};

// Reads the recording file at path, and the files it continues, into one
// recording from the game's start. A file that cannot be read is told by
// the result and reason, as ReadRegularFile tells it; one whose parent
// cannot be read whole is damaged at its parent line, with what the parent
// holds.
TFileRead ReadRecordingFile(const std::string& path, TRecordingParse& parse, std::string& reason);

// The recording's first ticks: what was held and shown up to and at tick,
// without the end record (the start of a recording that goes on).
TRecording RecordingUpTo(const TRecording& recording, std::uint64_t tick);
// The same, made of recording itself: no copy of its events.
TRecording RecordingUpTo(TRecording&& recording, std::uint64_t tick);

// The seed as one line and back: backslashes and control bytes escaped.
std::string EscapeSeed(std::string_view seed);
bool UnescapeSeed(std::string_view text, std::string& seed);

} // namespace trels
