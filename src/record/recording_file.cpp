// Reading a recording file, with the files it goes on from.
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "files/regular_file.h"
#include "record/recording.h"

namespace trels {

namespace {

// The line of a continuation that names its parent: after the ten of a start.
constexpr std::size_t kParentLine = 10;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The recording file at path alone, read a piece at a time: the file's text
// is never held whole beside its records.
TFileRead ReadParse(const std::string& path, TRecordingParse& parse, std::uint64_t& size,
                    std::string& reason) {
    TRecordingReader reader;
    size = 0;
    const TFileRead read = ReadRegularFileInPieces(
        path, RecordingMaxBytes,
        [&](std::string_view piece) {
            size += piece.size();
            reader.Feed(piece);
        },
        reason);
    if (read == TFileRead::Read) parse = reader.Finish();
    return read;
}

// The files of a chain read so far: which they are, and how much they held.
struct TChainRead {
    std::vector<std::pair<dev_t, ino_t>> files;
    std::size_t bytes = 0;
};

// parse, a continuation, with its parent read and put in front of it.
void JoinParent(const std::string& path, TRecordingParse& parse, TChainRead& chain) {
    TRecording& child = parse.recording;
    const std::string parentPath = FolderOf(path) + child.parent;
    const std::string named = "the recording it goes on from, \"" + child.parent + "\", ";
    const auto damaged = [&](std::string reason, TRecording kept) {
        parse.status = TRecordingRead::Damaged;
        parse.line = kParentLine;
        parse.reason = std::move(reason);
        child = std::move(kept);
    };
    TRecording startOnly;
    startOnly.start = child.start;
    if (chain.files.size() >= RecordingMaxChain) {
        damaged("it goes on from more recordings than the game reads", startOnly);
        return;
    }
    // The parent is a file beside this one, itself: a link could lead
    // anywhere, and a file met before makes a chain without a start.
    struct stat st = {};
    if (::lstat(parentPath.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            damaged(named + "is not a file beside it", startOnly);
            return;
        }
        for (const auto& [dev, ino] : chain.files)
            if (dev == st.st_dev && ino == st.st_ino) {
                damaged(named + "goes on from this one", startOnly);
                return;
            }
        chain.files.emplace_back(st.st_dev, st.st_ino);
    }
    TRecordingParse parent;
    std::string reason;
    const TFileRead read = [&] {
        std::uint64_t size = 0;
        const TFileRead r = ReadParse(parentPath, parent, size, reason);
        if (r != TFileRead::Read) return r;
        chain.bytes += size;
        if (chain.bytes > RecordingMaxChainBytes) return TFileRead::TooLarge;
        if (!parent.recording.parent.empty() && parent.status != TRecordingRead::NotRecording &&
            parent.status != TRecordingRead::UnknownVersion)
            JoinParent(parentPath, parent, chain);
        return r;
    }();
    if (read != TFileRead::Read) {
        damaged(named + (read == TFileRead::Missing    ? "is missing"
                         : read == TFileRead::TooLarge ? "is more than the game reads"
                                                       : "cannot be read: " + reason),
                startOnly);
        return;
    }
    TRecording& before = parent.recording;
    const bool bReadable = parent.status == TRecordingRead::Whole ||
                           parent.status == TRecordingRead::Cut ||
                           parent.status == TRecordingRead::Damaged;
    const bool bSameGame = bReadable && before.start == child.start;
    // The parent's first firstTick ticks are this game's, whatever follows
    // them in its file: a game continued from the middle of another, or
    // from one that was cut or damaged after that tick.
    if (!bSameGame || before.ticks < child.firstTick) {
        const std::string why =
            !bReadable   ? "is no recording the game reads"
            : !bSameGame ? "is of another game"
            : parent.status == TRecordingRead::Damaged
                ? "is damaged at line " + std::to_string(parent.line) + ": " + parent.reason
                : "ends before tick " + std::to_string(child.firstTick);
        damaged(named + why, bSameGame ? std::move(before) : startOnly);
        return;
    }
    // The game from its start: the parent's records, then this file's.
    TRecording joined = RecordingUpTo(std::move(before), child.firstTick);
    joined.events.reserve(joined.events.size() + child.events.size());
    // One check of a tick: the parent's, when both hold one where it goes on.
    const bool bChecked = !joined.checks.empty() && joined.checks.back().tick == child.firstTick;
    for (const TRecordEvent& e : child.events)
        if (!bChecked || e.Kind() != TRecordKind::Check || e.At() != child.firstTick)
            joined.AddEventOf(child, e);
    joined.ticks = child.ticks;
    joined.bEnded = child.bEnded;
    child = std::move(joined);
    parse.files = parent.files + 1;
}

} // namespace

TFileRead ReadRecordingFile(const std::string& path, TRecordingParse& parse, std::string& reason) {
    std::uint64_t size = 0;
    const TFileRead read = ReadParse(path, parse, size, reason);
    if (read != TFileRead::Read) return read;
    TChainRead chain;
    chain.bytes = size;
    parse.parent = parse.recording.parent;
    if (!parse.recording.parent.empty() && parse.status != TRecordingRead::NotRecording &&
        parse.status != TRecordingRead::UnknownVersion) {
        if (struct stat st = {}; ::stat(path.c_str(), &st) == 0)
            chain.files.emplace_back(st.st_dev, st.st_ino);
        JoinParent(path, parse, chain);
    }
    return read;
}

} // namespace trels
