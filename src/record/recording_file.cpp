// Reading a recording file, with the files it goes on from.
#include <utility>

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

// parse, a continuation, with its parent read and put in front of it.
void JoinParent(const std::string& path, TRecordingParse& parse, int depth) {
    TRecording& child = parse.recording;
    const std::string parentPath = FolderOf(path) + child.parent;
    const auto damaged = [&](std::string reason, TRecording kept) {
        parse.status = TRecordingRead::Damaged;
        parse.line = kParentLine;
        parse.reason = std::move(reason);
        child = std::move(kept);
    };
    TRecording startOnly;
    startOnly.start = child.start;
    if (depth >= RecordingMaxChain) {
        damaged("it goes on from more recordings than the game reads", startOnly);
        return;
    }
    TRecordingParse parent;
    std::string reason;
    const TFileRead read = [&] {
        std::string bytes;
        const TFileRead r = ReadRegularFile(parentPath, RecordingMaxBytes, bytes, reason);
        if (r != TFileRead::Read) return r;
        parent = ParseRecording(bytes);
        if (!parent.recording.parent.empty() && parent.status != TRecordingRead::NotRecording &&
            parent.status != TRecordingRead::UnknownVersion)
            JoinParent(parentPath, parent, depth + 1);
        return r;
    }();
    const std::string named = "the recording it goes on from, \"" + child.parent + "\", ";
    if (read != TFileRead::Read) {
        damaged(named + (read == TFileRead::Missing ? "is missing" : "cannot be read: " + reason),
                startOnly);
        return;
    }
    TRecording& before = parent.recording;
    if (parent.status != TRecordingRead::Whole) {
        const bool bReadable =
            parent.status == TRecordingRead::Cut || parent.status == TRecordingRead::Damaged;
        const std::string why =
            parent.status == TRecordingRead::Cut ? "ends without its end record"
            : parent.status == TRecordingRead::Damaged
                ? "is damaged at line " + std::to_string(parent.line) + ": " + parent.reason
                : "is no recording the game reads";
        damaged(named + why,
                bReadable && before.start == child.start ? std::move(before) : startOnly);
        return;
    }
    if (before.ticks != child.firstTick || !(before.start == child.start)) {
        damaged(named + "is of another game or ends elsewhere", startOnly);
        return;
    }
    // The game from its start: the parent's records, then this file's.
    before.events.insert(before.events.end(), child.events.begin(), child.events.end());
    before.ticks = child.ticks;
    before.bEnded = child.bEnded;
    child = std::move(before);
}

} // namespace

TFileRead ReadRecordingFile(const std::string& path, TRecordingParse& parse, std::string& reason) {
    std::string bytes;
    const TFileRead read = ReadRegularFile(path, RecordingMaxBytes, bytes, reason);
    if (read != TFileRead::Read) return read;
    parse = ParseRecording(bytes);
    bytes = {};
    if (!parse.recording.parent.empty() && parse.status != TRecordingRead::NotRecording &&
        parse.status != TRecordingRead::UnknownVersion)
        JoinParent(path, parse, 1);
    return read;
}

} // namespace trels
