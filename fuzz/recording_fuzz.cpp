// Recordings over arbitrary bytes: the reader keeps to its limits, what it
// reads writes back as a text that reads the same, and any cut of that text
// reads as the same game up to where it was cut.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "record/recording.h"

using namespace trels;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TRecordingParse read = ParseRecording(bytes);
    const TRecording& r = read.recording;
    if (read.status != TRecordingRead::Whole && read.status != TRecordingRead::Cut &&
        read.status != TRecordingRead::Damaged)
        return 0;
    FUZZ_CHECK(r.ticks <= RecordingMaxTicks);
    FUZZ_CHECK(r.start.seedUtf8.size() <= RecordingMaxSeed);
    FUZZ_CHECK(r.start.seedBytes.size() <= RecordingMaxSeed);
    std::uint64_t at = r.firstTick;
    for (const TRecordEvent& e : r.events) {
        FUZZ_CHECK(e.At() >= at && e.At() <= r.ticks);
        FUZZ_CHECK(e.Kind() != TRecordKind::View || RecordableViewSize(e.Width(), e.Height()));
        FUZZ_CHECK(e.Kind() != TRecordKind::Check || r.DigestOf(e).tick == e.At());
        at = e.At();
    }
    // No start to write: a continuation's is a line longer, for its parent.
    if (read.status == TRecordingRead::Damaged && read.line < (r.parent.empty() ? 11u : 12u))
        return 0;

    const std::string text = FormatRecording(r);
    const TRecordingParse again = ParseRecording(text);
    FUZZ_CHECK(again.status == (r.bEnded ? TRecordingRead::Whole : TRecordingRead::Cut));
    // Written in today's format, whatever version it was read in.
    TRecording same = r;
    same.version = again.recording.version;
    FUZZ_CHECK(again.recording == same);
    FUZZ_CHECK(FormatRecording(again.recording) == text);

    const std::size_t cut = size % (text.size() + 1);
    const TRecordingParse part = ParseRecording(std::string_view(text).substr(0, cut));
    if (part.status == TRecordingRead::Cut) {
        FUZZ_CHECK(part.recording.start == r.start);
        FUZZ_CHECK(part.recording.events.size() <= r.events.size());
        FUZZ_CHECK(part.recording.ticks <= r.ticks);
    }
    return 0;
}
