// Reading a recording back, with a limit on every field: a file that was cut
// short gives what it holds, a damaged one what came before the damage.
#include <limits>

#include "record/recording.h"
#include "record/text_fields.h"
#include "world/char_map.h"

namespace trels {

using namespace record_text;

namespace {

// Turns the text of a recording into a TRecordingParse, line by line, as pieces of any size
// arrive. TLines cuts the pieces into lines, checks the first one for magic and version, and
// passes the rest to TParser: to StartLine until "begin" has been read, then to RecordLine.
// TParser writes straight into the recording inside TLines's result and keeps a running tick that
// dates each event. The first bad line stops the reading, and what was stored before it stays.
// Finish settles the status and hands the result out, so it comes after the last Feed.
class TParser {
    static constexpr std::string_view kSprint = "sprint ";
    static constexpr std::string_view kParent = "parent ";

  public:
    explicit TParser(TRecordingParse& out) : rec_(out.recording) {}

    // False when the line is bad; reason_ then says why.
    bool StartLine(std::size_t index, std::string_view line) {
        // The place in this list is the line's index, and the switch below uses the same numbers
        // as its cases, so a name put in the middle has to shift both. The parent stays last,
        // because leaving it out just shortens the list by one.
        static constexpr std::string_view kNames[] = {
            "game", "seed", "bytes", "rooms", "looks", "held", "prev-align", "view", "parent"};
        // A continuation names its parent before it begins; in the files of
        // today, any file may.
        if (bMayContinue && index == std::size(kNames) - 1 &&
            line.substr(0, kParent.size()) == kParent)
            bContinuation = true;
        // Eight named lines without a parent, nine with one. Without one, index 8 is already the
        // place for "sprint" or "begin"; with one, that place is index 9.
        const std::size_t lines = std::size(kNames) - (bContinuation ? 0 : 1);
        // A sprint says so in one more line before "begin"; its length is
        // the one a sprint has, so that no file claims a longer one.
        if (index == lines && line.substr(0, kSprint.size()) == kSprint) {
            // Compared as text, so the length has to be written exactly as std::to_string writes
            // it, without leading zeros. After this line the index is past the place for a sprint,
            // and "begin" is all that is accepted.
            if (line.substr(kSprint.size()) != std::to_string(SprintTicks))
                return Bad("a sprint is " + std::to_string(SprintTicks) + " ticks long");
            rec_.start.bSprint = true;
            return true;
        }
        if (index >= lines) {
            if (line != "begin") return Bad("\"begin\" expected");
            bStarted_ = true;
            return true;
        }
        const std::string_view name = kNames[index];
        // The size is compared before line[name.size()] is read: a line holding the bare name has
        // no character there. A name followed by a space and an empty value passes here and is
        // left to the case below.
        if (line.substr(0, name.size()) != name || line.size() == name.size() ||
            line[name.size()] != ' ')
            return Bad("\"" + std::string(name) + "\" expected");
        const std::string_view value = line.substr(name.size() + 1);
        TRecordingStart& s = rec_.start;
        std::uint64_t n = 0;
        switch (index) {
        case 0:
            if (value.size() > 64) return Bad("the game's version is too long");
            // The cast matters where char is signed: the bytes of UTF-8 text above 0x7f would be
            // negative there and be taken for control characters. The limit of 0x21 refuses a
            // space too.
            for (const char c : value)
                if (static_cast<unsigned char>(c) < 0x21 || c == 0x7f)
                    return Bad("the game's version holds a control character");
            s.gameVersion = value;
            return true;
        case 1:
            // Bad() returns false, so a failed read gives false with the reason set, and a good
            // one never reaches Bad().
            return UnescapeSeed(value, s.seedUtf8) || Bad("the seed is badly written or too long");
        case 2:
            return ReadHexBytes(value, s.seedBytes) || Bad("the seed's bytes are badly written");
        case 3:
            if (!ReadNumber(value, 1, n)) return Bad("rooms is neither 0 nor 1");
            s.bRooms = n == 1;
            return true;
        case 4:
            if (!ReadNumber(value, std::numeric_limits<std::uint32_t>::max(), n))
                return Bad("the looks seed is not a number of 32 bits");
            s.looksSeed = static_cast<std::uint32_t>(n);
            return true;
        case 5:
            return ParseHeldLetters(value, s.held) || Bad("the held controls are badly written");
        case 6:
            if (!ReadNumber(value, 1, n)) return Bad("prev-align is neither 0 nor 1");
            s.prevAlign = n == 1;
            return true;
        case 7:
            return ViewLine(value);
        default:
            return ParentLine(value);
        }
    }

    bool bContinuation = false; // a parent line comes
    bool bMayContinue = false;  // a parent line may come
    bool bSumChecks = false;    // checks of the map's sum may come

    bool RecordLine(std::string_view line) {
        // The end record closes the file: even a blank line after it is damage, while the
        // recording stays marked as ended.
        if (rec_.bEnded) return Bad("a record after the end record");
        const std::vector<std::string_view> f = Fields(line);
        std::uint64_t n = 0;
        if (f[0] == "t" && f.size() == 2) {
            if (!ReadNumber(f[1], RecordingMaxUnchecked, n) || n == 0)
                return Bad("a run of ticks is not a number from 1 to " +
                           std::to_string(RecordingMaxUnchecked));
            // lastCheck_ never passes rec_.ticks, so the difference can't wrap. With 500 ticks
            // recorded, the last check at 300 and a run of 40, the stretch without a check would
            // be 240.
            if (rec_.ticks - lastCheck_ + n > RecordingMaxUnchecked)
                return Bad("more than " + std::to_string(RecordingMaxUnchecked) +
                           " ticks without a check");
            if (rec_.ticks + n > RecordingMaxTicks) return Bad("too many ticks");
            if (rec_.start.bSprint && rec_.ticks + n > SprintTicks)
                return Bad("a sprint ends at tick " + std::to_string(SprintTicks));
            // A run of ticks leaves no event of its own; it moves the tick that later records are
            // dated with. After "t 5", a held record and "t 3", the held event stands at tick 5
            // and the recording is 8 ticks long.
            rec_.ticks += n;
            return true;
        }
        if (f[0] == "k" && f.size() == 2) {
            THeld held = 0;
            if (!ParseHeldLetters(f[1], held)) return Bad("the held controls are badly written");
            // What is held changes at most once a tick.
            if (lastHeld_ == rec_.ticks) return Bad("two held records without a tick between");
            lastHeld_ = rec_.ticks;
            rec_.events.push_back(TRecordEvent::Held(rec_.ticks, held));
        } else if (f[0] == "v" && f.size() == 3) {
            // Both sides are bounded before they are narrowed to int. Unlike held records and
            // checks, several view records may stand at one tick.
            std::uint64_t w = 0, h = 0;
            if (!ReadNumber(f[1], RecordingMaxViewSide, w) ||
                !ReadNumber(f[2], RecordingMaxViewSide, h) ||
                !RecordableViewSize(static_cast<int>(w), static_cast<int>(h)))
                return Bad("a view size is larger than a screen holds");
            rec_.events.push_back(
                TRecordEvent::View(rec_.ticks, static_cast<int>(w), static_cast<int>(h)));
        } else if ((f[0] == "c" || (f[0] == "s" && bSumChecks)) && f.size() == 9) {
            if (lastCheckAt_ == rec_.ticks) return Bad("two checks of one tick");
            TSessionDigest digest;
            if (!CheckFields(f, digest)) return false;
            // An "s" record has the same fields as a "c" record; what differs is the kind of map
            // hash, which a replay needs to compute its own digest the same way.
            if (f[0] == "s") digest.mapKind = TMapHashKind::Sum;
            rec_.AddCheck(digest);
            // Both move together here but begin apart: lastCheck_ measures the run without a
            // check, lastCheckAt_ finds a second check of the same tick.
            lastCheck_ = lastCheckAt_ = rec_.ticks;
        } else if (f[0] == "end" && f.size() == 2) {
            // The tick is written again as a cross-check: if a run of ticks was lost from the
            // file, the sum of the others no longer matches it.
            if (!ReadNumber(f[1], RecordingMaxTicks, n) || n != rec_.ticks)
                return Bad("the end record's tick is not the ticks recorded");
            rec_.bEnded = true;
            return true;
        } else {
            return Bad("not a record");
        }
        return true;
    }

    bool Started() const { return bStarted_; }
    const std::string& Reason() const { return reason_; }

  private:
    // Always false, so that a caller can store the reason and fail in one return.
    bool Bad(std::string reason) {
        reason_ = std::move(reason);
        return false;
    }

    // The order is start x and y, width and height, then target x and y. The view is filled in
    // after all six have passed, so a bad line leaves it as it was.
    bool ViewLine(std::string_view value) {
        const std::vector<std::string_view> f = Fields(value);
        std::uint64_t v[6] = {};
        if (f.size() != 6) return Bad("the view is not six numbers");
        for (std::size_t i = 0; i < 6; ++i)
            if (!ReadNumber(f[i], MapSize, v[i])) return Bad("the view is out of the map");
        if (!RecordableViewSize(static_cast<int>(v[2]), static_cast<int>(v[3])))
            return Bad("the view is larger than a screen holds");
        TViewModel& view = rec_.start.view;
        view.FViewXStart = static_cast<int>(v[0]);
        view.FViewYStart = static_cast<int>(v[1]);
        view.FViewWidth = static_cast<int>(v[2]);
        view.FViewHeight = static_cast<int>(v[3]);
        view.FTargetViewXStart = static_cast<int>(v[4]);
        view.FTargetViewYStart = static_cast<int>(v[5]);
        return true;
    }

    // "parent TICK NAME": the file in the same folder that this one goes on
    // from, at its last tick, which ends with a check.
    bool ParentLine(std::string_view value) {
        // Split at the first space; the rest is the name, escaped as the seed is. The name is
        // joined to this file's folder later, so a slash or ".." could lead out of it, and a zero
        // byte would end the path early in a C call.
        const std::size_t space = value.find(' ');
        std::uint64_t tick = 0;
        if (space == std::string_view::npos ||
            !ReadNumber(value.substr(0, space), RecordingMaxTicks, tick) || tick == 0)
            return Bad("the parent's tick is not a number of ticks");
        std::string name;
        if (!UnescapeSeed(value.substr(space + 1), name) || name.empty() || name == "." ||
            name == ".." || name.find('/') != std::string::npos || name.find('\0') != name.npos)
            return Bad("the parent is not the name of a file beside this one");
        rec_.parent = std::move(name);
        // The parent's checks count up to the tick; a game continued
        // between two of them may check itself there.
        rec_.firstTick = rec_.ticks = lastCheck_ = tick;
        return true;
    }

    bool CheckFields(const std::vector<std::string_view>& f, TSessionDigest& d) {
        std::uint64_t tick = 0, facing = 0, bag = 0, map = 0;
        std::int64_t x = 0, y = 0, magic = 0, kept = 0;
        // Held in 64 bits, so that -kMax - 1 gives the least 32-bit number without overflow, and
        // the casts below lose nothing.
        constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
        // The caller has made sure of nine fields. Hashes must have their full count of digits, so
        // a shortened one is refused instead of being read as a smaller number. The digest is
        // written once every field has passed.
        if (!ReadNumber(f[1], RecordingMaxTicks, tick) || tick != rec_.ticks)
            return Bad("a check's tick is not the ticks recorded");
        if (!ReadSigned(f[2], 0, MapSize - 1, x) || !ReadSigned(f[3], 0, MapSize - 1, y) ||
            !ReadNumber(f[4], 7, facing) || !ReadSigned(f[5], -kMax - 1, kMax, magic) ||
            !ReadSigned(f[6], 0, kMax, kept) || f[7].size() != kHashDigits ||
            f[8].size() != kHashDigits || !ReadNumber(f[7], ~0ull, bag, 16) ||
            !ReadNumber(f[8], ~0ull, map, 16))
            return Bad("a check's fields are out of their range");
        d.tick = tick;
        d.x = static_cast<std::int32_t>(x);
        d.y = static_cast<std::int32_t>(y);
        d.facing = static_cast<TDirection>(facing);
        d.magic = static_cast<std::int32_t>(magic);
        d.swagCount = static_cast<std::int32_t>(kept);
        d.bagHash = bag;
        d.mapHash = map;
        return true;
    }

    TRecording& rec_;
    bool bStarted_ = false;
    // Where the last check and the last held record stand; none yet at ~0.
    std::uint64_t lastCheck_ = 0; // the start counts as checked
    // Apart from lastCheck_, which begins at 0 or at the parent's tick: with that one alone, a
    // check at the very tick where the file begins would look like a second one.
    std::uint64_t lastCheckAt_ = ~0ull;
    std::uint64_t lastHeld_ = ~0ull;
    std::string reason_;
};

} // namespace

// Reads the text line by line as it comes, whole or in pieces.
class TRecordingReader::TLines {
  public:
    TLines() : parser_(out_) {}

    void Feed(std::string_view piece) {
        if (bStopped_) return;
        // Nothing past the limit is read: a line that ends beyond it is damage.
        piece = piece.substr(0, RecordingMaxBytes + 1 - std::min(fed_, RecordingMaxBytes + 1));
        // Counts the trimmed piece. Were the limit 100, with 90 bytes fed, a piece of 30 would be
        // cut to 11; from then on each piece is cut to nothing.
        fed_ += piece.size();
        // Finishes the line an earlier piece began: "t 1" followed by "0\nk" gives the line "t
        // 10", and "k" is carried on in turn.
        if (!carry_.empty()) {
            const std::size_t newline = piece.find('\n');
            if (newline == std::string_view::npos) {
                carry_.append(piece);
                // One byte more than a line may have, since the last may be a '\r' that Line()
                // takes off before it measures. Stopping here keeps a text without newlines from
                // growing carry_ piece after piece.
                if (carry_.size() > RecordingMaxLine + 1) Stop(lineNo_ + 1, "a line is too long");
                return;
            }
            carry_.append(piece.substr(0, newline));
            // Line() looks into carry_ itself, so it is cleared after the call, not before.
            const bool bGoOn = Line(carry_);
            carry_.clear();
            if (!bGoOn) return;
            piece.remove_prefix(newline + 1);
        }
        for (;;) {
            const std::size_t newline = piece.find('\n');
            if (newline == std::string_view::npos) break;
            if (!Line(piece.substr(0, newline))) return;
            piece.remove_prefix(newline + 1);
        }
        // Copied, because the view points into the caller's buffer, which need not outlive this
        // call.
        carry_.assign(piece);
        if (carry_.size() > RecordingMaxLine + 1) Stop(lineNo_ + 1, "a line is too long");
    }

    TRecordingParse Finish() {
        // A reading that stopped has its status and line already; End() would write over them.
        if (!bStopped_) End();
        return std::move(out_);
    }

  private:
    void Stop(std::size_t line, std::string reason) {
        // A first line that is too long can't be the magic line, so the file counts as no
        // recording rather than a damaged one.
        out_.status = line == 1 ? TRecordingRead::NotRecording : TRecordingRead::Damaged;
        out_.line = line;
        out_.reason = std::move(reason);
        bStopped_ = true;
        carry_.clear();
    }

    // A line without its newline; false when reading stops at it.
    bool Line(std::string_view line) {
        ++lineNo_;
        offset_ += line.size() + 1;
        if (offset_ > RecordingMaxBytes + 1) {
            out_.status = TRecordingRead::Damaged;
            out_.line = lineNo_;
            out_.reason = "the file is larger than a recording may be";
            bStopped_ = true;
            return false;
        }
        // Files with "\r\n" line ends read the same as those with "\n".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > RecordingMaxLine) {
            Stop(lineNo_, "a line is too long");
            return false;
        }
        if (lineNo_ == 1) {
            std::uint64_t version = 0;
            if (line.substr(0, RecordingMagic.size()) != RecordingMagic ||
                !ReadNumber(line.substr(RecordingMagic.size()), 1000000, version)) {
                out_.line = 1;
                out_.reason = "not a recording";
                bStopped_ = true;
                return false;
            }
            // Kept before the version is judged, so that a caller can still tell which unknown
            // version was found.
            out_.foundVersion = static_cast<int>(version);
            out_.recording.version = static_cast<int>(version);
            // One version requires the parent line; the newest leaves it open until StartLine sees
            // whether the line is there.
            parser_.bContinuation = version == RecordingContinuationVersion;
            parser_.bMayContinue = parser_.bSumChecks = version == RecordingFormatVersion;
            if (version < RecordingFirstVersion || version > RecordingFormatVersion) {
                out_.status = TRecordingRead::UnknownVersion;
                out_.line = 1;
                out_.reason = "a recording of format version " + std::to_string(version);
                bStopped_ = true;
                return false;
            }
            return true;
        }
        const bool bGood =
            parser_.Started() ? parser_.RecordLine(line) : parser_.StartLine(lineNo_ - 2, line);
        if (!bGood) {
            out_.status = TRecordingRead::Damaged;
            out_.line = lineNo_;
            out_.reason = parser_.Reason();
            bStopped_ = true;
            return false;
        }
        return true;
    }

    void End() {
        // A last line without its newline was cut short while it was
        // written: the record is left out.
        if (!carry_.empty()) {
            // Counted but not parsed: "t 100\nt 5" without a last newline keeps 100 ticks. An
            // "end" record cut this way is left out too, and the recording counts as cut.
            ++lineNo_;
            if (carry_.size() > RecordingMaxLine) {
                Stop(lineNo_, "a line is too long");
                return;
            }
        }
        // With a single line that lacks its newline, Line() never ran, so foundVersion is still 0
        // even if the magic is there.
        if (lineNo_ == 0 || (lineNo_ == 1 && out_.foundVersion == 0)) {
            out_.reason = "not a recording";
            return;
        }
        if (!parser_.Started()) {
            out_.status = TRecordingRead::Damaged;
            out_.line = lineNo_;
            out_.reason = "it ends before its first tick";
            return;
        }
        out_.status = out_.recording.bEnded ? TRecordingRead::Whole : TRecordingRead::Cut;
        // What a long recording holds, without the room its reading left.
        out_.recording.events.shrink_to_fit();
        out_.recording.checks.shrink_to_fit();
    }

    // Declared before parser_, which binds a reference into it while being constructed; members
    // are built in this order.
    TRecordingParse out_;
    TParser parser_;
    std::string carry_; // a line begun in one piece, to end in another
    std::size_t lineNo_ = 0;
    std::size_t offset_ = 0; // the bytes of the lines read
    std::size_t fed_ = 0;
    bool bStopped_ = false;
};

// Defined here, as is the destructor, because making and deleting a TLines needs its full
// definition, which this file holds.
TRecordingReader::TRecordingReader() : lines_(std::make_unique<TLines>()) {}
TRecordingReader::~TRecordingReader() = default;
void TRecordingReader::Feed(std::string_view piece) {
    lines_->Feed(piece);
}
TRecordingParse TRecordingReader::Finish() {
    return lines_->Finish();
}

TRecordingParse ParseRecording(std::string_view text) {
    // A whole text goes the same way as one read in pieces, so both follow the same limits and
    // give the same result.
    TRecordingReader reader;
    reader.Feed(text);
    return reader.Finish();
}

} // namespace trels
