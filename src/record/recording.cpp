/*
 * Turns a recording into its text, line by line, and cuts one short at a tick. A start block goes
 * first, plain or naming a parent, then runs of ticks with the records between them, then an end
 * record if the recording has one. Events carry ticks counted from the game's start while the text
 * holds only the gaps between them, so formatting and cutting both rely on events being in tick
 * order. The functions keep no state between calls, which lets a game be written in pieces.
 */
#include "record/recording.h"

#include <algorithm>
#include <cstdio>

#include "controls/control_letters.h"
#include "record/text_fields.h"

namespace trels {

using namespace record_text;

// Control c becomes bit c, and ghost mode the bit just above the last control.
THeld HeldOf(const TControlFlags& flags, bool bGhost) {
    THeld held = bGhost ? HeldGhostBit : 0;
    for (int c = 0; c < BoundControlCount; ++c)
        if (flags.flag[static_cast<std::size_t>(c)]) held |= static_cast<THeld>(1u << c);
    return held;
}

// Ghost mode has no flag here and is dropped; a caller that needs it tests HeldGhostBit in held
// itself.
TControlFlags FlagsOf(THeld held) {
    TControlFlags flags;
    for (int c = 0; c < BoundControlCount; ++c)
        flags.flag[static_cast<std::size_t>(c)] = (held >> c & 1u) != 0;
    return flags;
}

// Letters come out in bit order, whatever order the keys were pressed in, so equal sets give equal
// text.
std::string HeldLetters(THeld held) {
    std::string out;
    for (std::size_t i = 0; i < ControlLetters.size(); ++i)
        if (held >> i & 1u) out.push_back(ControlLetters[i]);
    return out.empty() ? "-" : out;
}

// Takes the letters in any order but refuses a repeated one, and empty text too, since nothing
// held is written "-". On false, held keeps the bits read so far.
bool ParseHeldLetters(std::string_view text, THeld& held) {
    held = 0;
    if (text == "-") return true;
    if (text.empty()) return false;
    for (const char c : text) {
        const std::size_t i = ControlLetters.find(c);
        if (i == std::string_view::npos || (held >> i & 1u)) return false;
        held = static_cast<THeld>(held | 1u << i);
    }
    return true;
}

void BoundViewSize(int& width, int& height) {
    // Clamping the sides first keeps the product below small, at most 480 * 480, so it cannot
    // overflow.
    width = std::clamp(width, 0, RecordingMaxViewSide);
    height = std::clamp(height, 0, RecordingMaxViewSide);
    // The longer side gives way, and width does on a tie: 400 x 400 becomes 324 x 400. Neither
    // divisor can be zero, since the product is above the limit.
    if (width * height > RecordingMaxViewArea) {
        if (width >= height)
            width = RecordingMaxViewArea / height;
        else
            height = RecordingMaxViewArea / width;
    }
}

// A newline becomes \x0a, so the text stays on one line. Bytes from 0x80 up pass unchanged, which
// leaves UTF-8 readable.
std::string EscapeSeed(std::string_view seed) {
    std::string out;
    for (const char c : seed) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (b < 0x20 || b == 0x7f) {
            // Backslash, x, two hex digits and the closing null.
            char buffer[5];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", b);
            out += buffer;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// On false, seed holds what was decoded before the fault.
bool UnescapeSeed(std::string_view text, std::string& seed) {
    seed.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == 0x7f) return false;
        if (text[i] != '\\') {
            seed.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            seed.push_back('\\');
            ++i;
        } else {
            // Only bytes that EscapeSeed would escape may come as \x: \x09 is read, \x41 is
            // refused.
            std::uint64_t v = 0;
            if (i + 3 >= text.size() || text[i + 1] != 'x' ||
                !ReadNumber(text.substr(i + 2, 2), 255, v, 16) || (v >= 0x20 && v != 0x7f))
                return false;
            seed.push_back(static_cast<char>(v));
            i += 3;
        }
        // The limit counts decoded bytes, not the longer escaped text.
        if (seed.size() > RecordingMaxSeed) return false;
    }
    return true;
}

namespace {

// parentLine is either empty or a whole line with its own newline.
std::string StartLines(const TRecordingStart& s, int version, std::string_view parentLine) {
    const TViewModel& v = s.view;
    std::string out = std::string(RecordingMagic) + std::to_string(version) + "\n";
    out += "game " + s.gameVersion + "\n";
    out += "seed " + EscapeSeed(s.seedUtf8) + "\n";
    out += "bytes " + HexBytes(s.seedBytes) + "\n";
    out += std::string("rooms ") + (s.bRooms ? "1" : "0") + "\n";
    out += "looks " + std::to_string(s.looksSeed) + "\n";
    out += "held " + HeldLetters(s.held) + "\n";
    out += std::string("prev-align ") + (s.prevAlign ? "1" : "0") + "\n";
    char view[96];
    std::snprintf(view, sizeof view, "view %d %d %d %d %d %d\n", v.FViewXStart, v.FViewYStart,
                  v.FViewWidth, v.FViewHeight, v.FTargetViewXStart, v.FTargetViewYStart);
    out += view;
    out += parentLine;
    if (s.bSprint) out += "sprint " + std::to_string(SprintTicks) + "\n";
    out += "begin\n";
    return out;
}

} // namespace

std::string FormatRecordingStart(const TRecordingStart& s) {
    return StartLines(s, RecordingFormatVersion, {});
}

// The parent's name is escaped as a seed is, because a file name may hold a newline that would
// break the line.
std::string FormatContinuationStart(const TRecordingStart& s, std::string_view parent,
                                    std::uint64_t firstTick) {
    return StartLines(s, RecordingFormatVersion,
                      "parent " + std::to_string(firstTick) + " " + EscapeSeed(parent) + "\n");
}

std::string FormatRun(std::uint64_t ticks) {
    return "t " + std::to_string(ticks) + "\n";
}

std::string FormatRecordEvent(const TRecordEvent& e) {
    switch (e.Kind()) {
    case TRecordKind::Held:
        return "k " + HeldLetters(e.HeldSet()) + "\n";
    case TRecordKind::View:
        return "v " + std::to_string(e.Width()) + " " + std::to_string(e.Height()) + "\n";
    // A check event holds only an index into its recording's checks, so it yields an empty string
    // here; the overload that takes the recording writes it.
    case TRecordKind::Check:
        break;
    }
    return {};
}

std::string FormatCheck(const TSessionDigest& d) {
    char line[160];
    // A check of the map's sum is an "s"; one of its hash by columns, a "c".
    std::snprintf(line, sizeof line, "%c %llu %d %d %d %d %d %s %s\n",
                  d.mapKind == TMapHashKind::Sum ? 's' : 'c',
                  static_cast<unsigned long long>(d.tick), d.x, d.y, static_cast<int>(d.facing),
                  d.magic, d.swagCount, Hex64(d.bagHash).c_str(), Hex64(d.mapHash).c_str());
    return line;
}

std::string FormatRecordEvent(const TRecording& r, const TRecordEvent& e) {
    return e.Kind() == TRecordKind::Check ? FormatCheck(r.DigestOf(e)) : FormatRecordEvent(e);
}

std::string FormatRecordingEnd(std::uint64_t ticks) {
    return "end " + std::to_string(ticks) + "\n";
}

std::string FormatRecording(const TRecording& r) {
    std::string out = r.parent.empty() ? FormatRecordingStart(r.start)
                                       : FormatContinuationStart(r.start, r.parent, r.firstTick);
    // With firstTick 0, events at 0 and 30 and 100 ticks in all, this writes the first record, "t
    // 30", the second, then "t 70". Events at the same tick get no run between them.
    std::uint64_t at = r.firstTick;
    for (const TRecordEvent& e : r.events) {
        if (e.At() > at) out += FormatRun(e.At() - at);
        at = e.At();
        out += FormatRecordEvent(r, e);
    }
    if (r.ticks > at) out += FormatRun(r.ticks - at);
    if (r.bEnded) out += FormatRecordingEnd(r.ticks);
    return out;
}

TRecording RecordingUpTo(const TRecording& recording, std::uint64_t tick) {
    TRecording out;
    out.version = recording.version;
    out.start = recording.start;
    out.parent = recording.parent;
    out.firstTick = recording.firstTick;
    // A tick before firstTick is raised to it, as a continuation holds nothing earlier.
    out.ticks = std::max(recording.firstTick, std::min(tick, recording.ticks));
    for (const TRecordEvent& e : recording.events) {
        if (e.At() > out.ticks) break;
        out.AddEventOf(recording, e);
    }
    return out;
}

TRecording RecordingUpTo(TRecording&& recording, std::uint64_t tick) {
    recording.ticks = std::max(recording.firstTick, std::min(tick, recording.ticks));
    recording.bEnded = false;
    auto& events = recording.events;
    // Finds the first event after the cut, so events at the cut tick itself stay, as in the
    // copying overload.
    const auto cut =
        std::upper_bound(events.begin(), events.end(), recording.ticks,
                         [](std::uint64_t t, const TRecordEvent& e) { return t < e.At(); });
    events.erase(cut, events.end());
    // The checks past the cut went with their events.
    auto& checks = recording.checks;
    // Checks lie in the order of their events, so trimming the tail leaves the indices in the
    // remaining events valid.
    checks.erase(
        std::upper_bound(checks.begin(), checks.end(), recording.ticks,
                         [](std::uint64_t t, const TSessionDigest& d) { return t < d.tick; }),
        checks.end());
    return std::move(recording);
}

} // namespace trels
