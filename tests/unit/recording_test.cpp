#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "actors/player.h"
#include "controls/control_letters.h"
#include "game/session.h"
#include "record/recorder.h"
#include "record/recording.h"
#include "record/replay.h"
#include "session_fixture.h"

namespace trels {
namespace {

namespace fs = std::filesystem;

// A record with all it holds, to compare the records of two recordings.
struct TRecord {
    TRecordKind kind = TRecordKind::Held;
    std::uint64_t at = 0;
    THeld held = 0;
    int width = 0, height = 0;
    TSessionDigest digest;
    bool operator==(const TRecord&) const = default;
};

std::vector<TRecord> Records(const TRecording& r) {
    std::vector<TRecord> out;
    for (const TRecordEvent& e : r.events) {
        TRecord o{e.Kind(), e.At(), 0, 0, 0, {}};
        if (e.Kind() == TRecordKind::Held) o.held = e.HeldSet();
        if (e.Kind() == TRecordKind::View) o.width = e.Width(), o.height = e.Height();
        if (e.Kind() == TRecordKind::Check) o.digest = r.DigestOf(e);
        out.push_back(o);
    }
    return out;
}

std::vector<TRecord> WithoutChecks(std::vector<TRecord> records) {
    std::erase_if(records, [](const TRecord& e) { return e.kind == TRecordKind::Check; });
    return records;
}

TRecording SmallRecording() {
    TRecording r;
    r.start.gameVersion = "1.0";
    r.start.seedUtf8 = "Tr\xc3\xa9sor \\ 1\n\t";
    r.start.seedBytes = "Tr\xe9sor \\ 1\n\t";
    r.start.bRooms = false;
    r.start.looksSeed = 4294967295u;
    r.start.held = HeldGhostBit | 1;
    r.start.prevAlign = true;
    r.start.view = {3, 4, 50, 40, 5, 6};
    r.events.push_back(TRecordEvent::View(0, 50, 40));
    r.events.push_back(TRecordEvent::Held(0, 0));
    r.events.push_back(TRecordEvent::Held(7, static_cast<THeld>(HeldAllBits)));
    r.events.push_back(TRecordEvent::View(9, 0, RecordingMaxViewSide));
    r.AddCheck({.tick = 9,
                .x = 1119,
                .y = 0,
                .facing = dirNW,
                .magic = -5,
                .swagCount = 3,
                .bagHash = 0xfedcba9876543210ull,
                .mapHash = 1});
    r.ticks = 1000;
    r.bEnded = true;
    return r;
}

TEST(RecordingText, ARecordingReadsBackWholeAndEveryCutLoadsWhatItHolds) {
    const TRecording r = SmallRecording();
    const std::string text = FormatRecording(r);
    const TRecordingParse whole = ParseRecording(text);
    ASSERT_EQ(whole.status, TRecordingRead::Whole) << whole.reason << " at " << whole.line;
    EXPECT_EQ(whole.recording, r);

    // Killed at any byte: past the start, what was written whole loads.
    const std::size_t begin = text.find("begin\n") + 6;
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        const TRecordingParse p = ParseRecording(std::string_view(text).substr(0, cut));
        SCOPED_TRACE(cut);
        if (cut < begin) {
            EXPECT_NE(p.status, TRecordingRead::Whole);
            EXPECT_NE(p.status, TRecordingRead::Cut);
            continue;
        }
        ASSERT_EQ(p.status, TRecordingRead::Cut) << p.reason;
        EXPECT_EQ(p.recording.start, r.start);
        EXPECT_LE(p.recording.ticks, r.ticks);
        const std::vector<TRecord> got = Records(p.recording), all = Records(r);
        ASSERT_LE(got.size(), all.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin()));
    }
}

// A file is read a piece at a time, so that its text is never held whole:
// however the pieces fall across its lines, it reads as the whole text does,
// cut, damaged, with CR LF or a line too long among them.
TEST(RecordingText, ATextReadInPiecesReadsAsTheWholeText) {
    const std::string whole = FormatRecording(SmallRecording());
    std::string crlf;
    for (const char c : whole)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string texts[] = {
        whole,
        whole.substr(0, whole.size() - 5),
        FormatRecordingStart(SmallRecording().start) + "t 5\nx\nt 5\n",
        crlf,
        FormatRecordingStart(SmallRecording().start) + std::string(RecordingMaxLine + 7, 'k') +
            "\nt 5\n",
        std::string(RecordingMaxLine + 3, 'T'),
    };
    for (const std::string& text : texts) {
        const TRecordingParse want = ParseRecording(text);
        for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                       std::size_t{7}, std::size_t{64}, RecordingMaxLine + 1}) {
            SCOPED_TRACE(text.substr(0, 40) + " in pieces of " + std::to_string(size));
            TRecordingReader reader;
            for (std::size_t at = 0; at < text.size(); at += size)
                reader.Feed(std::string_view(text).substr(at, size));
            const TRecordingParse got = reader.Finish();
            EXPECT_EQ(got.status, want.status);
            EXPECT_EQ(got.line, want.line);
            EXPECT_EQ(got.reason, want.reason);
            EXPECT_EQ(got.recording, want.recording);
        }
    }
    EXPECT_EQ(ParseRecording(whole).status, TRecordingRead::Whole);
    EXPECT_EQ(ParseRecording(crlf).recording, SmallRecording());
}

TEST(RecordingText, DamagedLinesAreFoundWithTheirLineAndWhatCameBeforeIsKept) {
    const std::string head = FormatRecordingStart(SmallRecording().start) + "t 5\nk L\n";
    const std::size_t nextLine = 13; // the start is ten lines, then t and k
    // Some of these are well formed but contradict the five ticks already read, such as "c 4" and
    // "end 4". Others are out of range: 4294967297 is 2^32 + 1 and would wrap to 1 in 32 bits, and
    // 8 is no direction. The rest have missing, extra, repeated or unknown parts.
    const struct {
        const char* line;
    } cases[] = {{"t 0"},
                 {"t 4294967297"},
                 {"t -1"},
                 {"t 5 5"},
                 {"k"},
                 {"k LL"},
                 {"k Q"},
                 {"v 1121 5"},
                 {"v 5"},
                 {"c 4 1 1 0 0 0 0000000000000000 0000000000000000"},
                 {"c 5 1 1 8 0 0 0000000000000000 0000000000000000"},
                 {"c 5 1 1 0 0 0 000000000000000 0000000000000000"},
                 {"end 4"},
                 {"x"},
                 {""},
                 {" t 1"}};
    for (const auto& c : cases) {
        // The good "t 9" after the bad line shows that parsing stops at the damage: ticks stays 5
        // and does not become 14.
        const TRecordingParse p = ParseRecording(head + c.line + "\nt 9\n");
        EXPECT_EQ(p.status, TRecordingRead::Damaged) << c.line;
        EXPECT_EQ(p.line, nextLine) << c.line;
        EXPECT_EQ(p.recording.ticks, 5u) << c.line;
        EXPECT_EQ(p.recording.events.size(), 1u) << c.line;
    }
    // Nothing may follow the end line. That line is itself good, so the damage is reported one
    // line later, at 14.
    const TRecordingParse after = ParseRecording(head + "end 5\nt 1\n");
    EXPECT_EQ(after.status, TRecordingRead::Damaged);
    EXPECT_EQ(after.line, nextLine + 1);

    std::string badStart = head;
    badStart.replace(badStart.find("rooms 0"), 7, "rooms 2");
    EXPECT_EQ(ParseRecording(badStart).status, TRecordingRead::Damaged);
    EXPECT_EQ(ParseRecording(badStart).line, 5u);
}

// Counts and sizes that no game of this machine writes: each is damage at
// its own line, found without running the ticks or holding the records it
// claims. The same just within the limits reads.
TEST(RecordingText, CountsNoGameCouldHaveMadeAreDamagedAtTheirLine) {
    TRecordingStart start = SmallRecording().start;
    start.view = {0, 0, 50, 40, 0, 0};
    const std::string head = FormatRecordingStart(start);
    const std::string zeros(16, '0');
    const auto check = [&](int tick) {
        return "c " + std::to_string(tick) + " 1 1 0 0 0 " + zeros + " " + zeros + "\n";
    };
    const auto times = [](const std::string& line, std::size_t n) {
        std::string out;
        out.reserve(line.size() * n);
        for (std::size_t i = 0; i < n; ++i)
            out += line;
        return out;
    };
    std::string bigView = head;
    bigView.replace(bigView.find("view 0 0 50 40"), 14, "view 0 0 1120 1120");
    const struct {
        const char* name;
        std::string text;
        std::size_t line; // 0: reads
        std::uint64_t ticks;
        std::size_t events;
    } cases[] = {
        {"a run of 2^32 ticks", head + "t 4294967296\n", 11, 0, 0},
        {"sixteen of them", head + times("t 4294967296\n", 16), 11, 0, 0},
        {"64 MiB of held keys", head + times("k L\nk R\n", (RecordingMaxBytes - 300) / 8), 12, 0,
         1},
        {"a view of the whole map", head + "v 1120 1120\n", 11, 0, 0},
        {"a view of the whole map at the start", bigView + "t 1\n", 9, 0, 0},
        {"sides a screen has, not both", head + "v 480 480\n", 11, 0, 0},
        {"a view larger than the map", head + "v 1121 5\n", 11, 0, 0},
        {"a run of ten thousand and one", head + "t 10001\n", 11, 0, 0},
        {"ten thousand ticks and one unchecked", head + times("t 1000\n", 10) + "t 1\n", 21, 10000,
         0},
        {"the same after a check",
         head + "t 1000\n" + check(1000) + times("t 1000\n", 9) + "t 999\nt 2\n", 23, 10999, 1},
        {"two checks of one tick", head + "t 5\n" + check(5) + check(5), 13, 5, 1},
        // Any number of views between two ticks: the window records each
        // resize, and resizes go on while the help or the map holds the
        // ticks.
        // A game continued before a check was written where it went on:
        // nearly two thousand ticks without one.
        {"all within the limits",
         head + times("v 480 270\nv 270 480\n", 1000) + "k L\nt 1000\n" + check(1000) +
             "t 1000\nt 999\n" + check(2999) + "k R\nt 1\nk -\nt 999\n" + check(3999),
         0, 3999, 2006},
    };
    for (const auto& c : cases) {
        const TRecordingParse p = ParseRecording(c.text);
        if (c.line == 0) {
            EXPECT_EQ(p.status, TRecordingRead::Cut) << c.name << ": " << p.reason;
        } else {
            EXPECT_EQ(p.status, TRecordingRead::Damaged) << c.name;
            EXPECT_EQ(p.line, c.line) << c.name << ": " << p.reason;
        }
        EXPECT_EQ(p.recording.ticks, c.ticks) << c.name;
        EXPECT_EQ(p.recording.events.size(), c.events) << c.name;
    }
}

TEST(RecordingText, OtherVersionsAndOtherFilesAreToldApart) {
    std::string text = FormatRecording(SmallRecording());
    text.replace(0, text.find('\n'), "TRELS-RECORDING 4");
    const TRecordingParse other = ParseRecording(text);
    EXPECT_EQ(other.status, TRecordingRead::UnknownVersion);
    EXPECT_EQ(other.foundVersion, 4);
    // Version 2 is a continuation, and names the file it goes on from.
    text.replace(0, text.find('\n'), "TRELS-RECORDING 2");
    const TRecordingParse noParent = ParseRecording(text);
    EXPECT_EQ(noParent.status, TRecordingRead::Damaged);
    EXPECT_EQ(noParent.line, 10u);
    for (const char* parent : {"parent 0 a", "parent 5", "parent 5 ../a", "parent 5 .."}) {
        std::string named = text;
        named.insert(named.find("begin\n"), std::string(parent) + "\n");
        EXPECT_EQ(ParseRecording(named).status, TRecordingRead::Damaged) << parent;
        EXPECT_EQ(ParseRecording(named).line, 10u) << parent;
    }
    for (const char* notOne : {"", "LRUD\n", "TRELS-RECORDING x\nbegin\n", "\x89PNG\r\n"})
        EXPECT_EQ(ParseRecording(notOne).status, TRecordingRead::NotRecording) << notOne;
    EXPECT_EQ(ParseRecording(std::string(RecordingMaxLine + 10, 'T')).status,
              TRecordingRead::NotRecording);
}

// Files are written in version 3: a check of the map's sum is an "s" record,
// which older files cannot hold, and the "c" checks that a continued older
// game copies stand beside them as they were; a parent line may stand before
// "begin", as in a version 2 file, and only there.
TEST(RecordingText, TodaysFilesHoldChecksOfTheMapsSumAndMayNameTheirParent) {
    TRecording r = SmallRecording();
    TSessionDigest sum = r.checks.back();
    sum.tick = 900;
    sum.mapHash = 0x0123456789abcdefull;
    sum.mapKind = TMapHashKind::Sum;
    r.AddCheck(sum);
    const std::string text = FormatRecording(r);
    EXPECT_EQ(text.substr(0, text.find('\n')), "TRELS-RECORDING 3");
    const std::string oldCheck = "\nc 9 1119 0 7 -5 3 fedcba9876543210 0000000000000001\n";
    const std::string sumCheck = "\ns 900 1119 0 7 -5 3 fedcba9876543210 0123456789abcdef\n";
    EXPECT_NE(text.find(oldCheck), std::string::npos) << text;
    const std::size_t sumAt = text.find(sumCheck);
    ASSERT_NE(sumAt, std::string::npos) << text;
    const TRecordingParse read = ParseRecording(text);
    ASSERT_EQ(read.status, TRecordingRead::Whole) << read.reason << " at " << read.line;
    EXPECT_EQ(read.recording, r);

    std::string older = text;
    older.replace(0, older.find('\n'), "TRELS-RECORDING 1");
    const TRecordingParse first = ParseRecording(older);
    EXPECT_EQ(first.status, TRecordingRead::Damaged);
    EXPECT_EQ(first.line,
              static_cast<std::size_t>(std::count(text.begin(), text.begin() + sumAt, '\n') + 2));

    const std::string continued =
        FormatContinuationStart(r.start, "a b", 800) + "t 100" + sumCheck + "t 5\nend 905\n";
    const TRecordingParse goesOn = ParseRecording(continued);
    ASSERT_EQ(goesOn.status, TRecordingRead::Whole) << goesOn.reason << " at " << goesOn.line;
    EXPECT_EQ(goesOn.recording.version, 3);
    EXPECT_EQ(goesOn.recording.parent, "a b");
    EXPECT_EQ(goesOn.recording.firstTick, 800u);
    ASSERT_EQ(goesOn.recording.events.size(), 1u);
    EXPECT_EQ(goesOn.recording.DigestOf(goesOn.recording.events[0]), sum);
    for (const char* version : {"TRELS-RECORDING 1", "TRELS-RECORDING 2"}) {
        std::string other = continued;
        other.replace(0, other.find('\n'), version);
        const TRecordingParse p = ParseRecording(other);
        EXPECT_EQ(p.status, TRecordingRead::Damaged) << version;
        // Version 1 names no parent; version 2 holds no check of the sum.
        EXPECT_EQ(p.line, version[16] == '1' ? 10u : 13u) << version << ": " << p.reason;
    }
    std::string late = continued;
    const std::size_t parentAt = late.find("parent ");
    late.erase(parentAt, late.find('\n', parentAt) + 1 - parentAt);
    late.insert(late.find("begin\n"), "sprint 18000\nparent 800 a b\n");
    EXPECT_EQ(ParseRecording(late).status, TRecordingRead::Damaged);
    EXPECT_EQ(ParseRecording(late).line, 11u);
}

// A sprint's start has one more line, which holds its length and no other
// number; in a sprint no run of ticks may go past that length. A file
// without the line is no sprint.
TEST(RecordingText, ASprintSaysSoInItsStartAndHoldsNoTickPastItsEnd) {
    TRecording sprint = SmallRecording();
    sprint.start.bSprint = true;
    sprint.ticks = SprintTicks;
    // A check at least every 10,000 ticks, as a recording holds them.
    for (const std::uint64_t at : {std::uint64_t{9000}, SprintTicks}) {
        TSessionDigest d = sprint.checks.back();
        d.tick = at;
        sprint.AddCheck(d);
    }
    const std::string text = FormatRecording(sprint);
    EXPECT_NE(text.find(" 5 6\nsprint 18000\nbegin\n"), std::string::npos) << text;
    const TRecordingParse whole = ParseRecording(text);
    ASSERT_EQ(whole.status, TRecordingRead::Whole) << whole.reason << " at " << whole.line;
    EXPECT_EQ(whole.recording, sprint);
    EXPECT_EQ(FormatRecording(SmallRecording()).find("sprint"), std::string::npos);

    const std::string view = FormatRecordingStart(SmallRecording().start);
    const std::string head = view.substr(0, view.size() - std::string_view("begin\n").size());
    const auto check = [](int tick) {
        const std::string zeros(16, '0');
        return "c " + std::to_string(tick) + " 1 1 0 0 0 " + zeros + " " + zeros + "\n";
    };
    // Runs of ticks with a check every 9,000, to the tick given.
    const auto upTo = [&check](int ticks) {
        std::string out;
        for (int at = 0; at < ticks;) {
            const int run = std::min(9000, ticks - at);
            out += "t " + std::to_string(run) + "\n";
            at += run;
            out += check(at);
        }
        return out;
    };
    const std::string to17000 = upTo(17000), to17999 = upTo(17999), to18000 = upTo(18000),
                      to18001 = upTo(18001);
    const struct {
        const char* start; // the lines after "view"
        std::string records;
        TRecordingRead status;
        std::size_t line; // of the damage
        std::uint64_t ticks;
    } cases[] = {
        {"sprint 18000\nbegin\n", to18000 + "end 18000\n", TRecordingRead::Whole, 0, 18000},
        {"sprint 18000\nbegin\n", to17000 + "t 999\n", TRecordingRead::Cut, 0, 17999},
        {"sprint 18000\nbegin\n", to17999 + "t 2\nend 18001\n", TRecordingRead::Damaged, 16, 17999},
        {"sprint 18000\nbegin\n", to18000 + "t 1\n", TRecordingRead::Damaged, 16, 18000},
        {"sprint 18000\nbegin\n", "t 4294967296\n", TRecordingRead::Damaged, 12, 0},
        {"begin\n", to18001 + "end 18001\n", TRecordingRead::Whole, 0, 18001},
        {"sprint 18001\nbegin\n", "t 5\n", TRecordingRead::Damaged, 10, 0},
        {"sprint 36000\nbegin\n", "t 5\n", TRecordingRead::Damaged, 10, 0},
        {"sprint 0\nbegin\n", "t 5\n", TRecordingRead::Damaged, 10, 0},
        {"sprint 018000\nbegin\n", "t 5\n", TRecordingRead::Damaged, 10, 0},
        {"sprint 18000 \nbegin\n", "t 5\n", TRecordingRead::Damaged, 10, 0},
        {"sprint\nbegin\n", "t 5\n", TRecordingRead::Damaged, 10, 0},
        {"sprint 18000\nsprint 18000\nbegin\n", "t 5\n", TRecordingRead::Damaged, 11, 0},
        {"begin\nsprint 18000\n", "t 5\n", TRecordingRead::Damaged, 11, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start + c.records);
        const TRecordingParse p = ParseRecording(head + c.start + c.records);
        EXPECT_EQ(p.status, c.status) << p.reason;
        EXPECT_EQ(p.line, c.line) << p.reason;
        EXPECT_EQ(p.recording.ticks, c.ticks);
        // A line that is damaged says nothing.
        EXPECT_EQ(p.recording.start.bSprint,
                  std::string_view(c.start).starts_with("sprint") && c.line != 10);
    }
}

TEST(RecordingText, SeedsOfAnyBytesAndHeldLettersGoBothWays) {
    for (const std::string& seed :
         {std::string(""), std::string("a\\xb"), std::string("\x7f\x01 \\\\"),
          std::string("\xe2\x82\xac \\x41")}) {
        // Two of the seeds contain a backslash and an x as plain text. The backslash itself must
        // be escaped, or reading back would take them for an escape.
        const std::string line = EscapeSeed(seed);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        std::string back;
        ASSERT_TRUE(UnescapeSeed(line, back)) << line;
        EXPECT_EQ(back, seed);
    }
    // Decoding is strict: it refuses a lone backslash, a short or unknown escape and a raw tab. It
    // even refuses a complete \x41, which stands for the printable letter A.
    for (const char* bad : {"\\", "\\x4", "\\x41", "\\q", "a\tb"}) {
        std::string back;
        EXPECT_FALSE(UnescapeSeed(bad, back)) << bad;
    }
    // Goes through every combination of bits. The ghost bit is passed separately to HeldOf because
    // the control flags do not carry it.
    for (THeld held = 0; held <= HeldAllBits; ++held) {
        THeld back = 0;
        ASSERT_TRUE(ParseHeldLetters(HeldLetters(held), back));
        ASSERT_EQ(back, held);
        ASSERT_EQ(HeldOf(FlagsOf(held), (held & HeldGhostBit) != 0), held);
    }
}

// The letters are part of the file format and of every key script: each
// control keeps the letter the format names, and a script takes exactly the
// letters of the controls a tick reads.
TEST(RecordingText, EachControlHasTheLetterTheFormatAndScriptsName) {
    const struct {
        THeld held;
        const char* letter;
        std::optional<TControl> inScripts;
    } cases[] = {
        {1u << 0, "L", TControl::Left},  {1u << 1, "R", TControl::Right},
        {1u << 2, "U", TControl::Up},    {1u << 3, "D", TControl::Down},
        {1u << 4, "A", TControl::Align}, {1u << 5, "I", std::nullopt},
        {1u << 6, "F", std::nullopt},    {1u << 7, "H", std::nullopt},
        {1u << 8, "P", TControl::Drop},  {HeldGhostBit, "G", std::nullopt},
    };
    int scriptLetters = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(HeldLetters(c.held), c.letter);
        EXPECT_EQ(ScriptControlOfLetter(c.letter[0]), c.inScripts) << c.letter;
        if (c.inScripts) {
            EXPECT_EQ(c.held, 1u << static_cast<unsigned>(*c.inScripts)) << c.letter;
            ++scriptLetters;
        }
    }
    int accepted = 0;
    for (int ch = 0; ch < 256; ++ch)
        accepted += ScriptControlOfLetter(static_cast<char>(ch)).has_value();
    EXPECT_EQ(accepted, scriptLetters) << "a script takes no other character, lower case included";
}

// Plays a game through the recorder as the window does: held controls that
// change, the ghost box, and the view resized between ticks.
class RecorderTest : public test::SessionFixture {
  protected:
    void SetUp() override {
        FreshSession();
        dir_ = fs::temp_directory_path() /
               ("trels-recording-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        FreshSession();
        fs::remove_all(dir_);
    }

    std::string Path(const char* name) const { return (dir_ / name).string(); }

    void Play(TGameRecorder& recorder, int from, int ticks) {
        for (int i = from; i < from + ticks; ++i) {
            if (i % 37 == 0) {
                const std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u;
                controls.ControlFlags = {};
                controls.ControlFlags[static_cast<TControl>(x >> 30)] = true;
                controls.ControlFlags[TControl::Drop] = (x >> 8 & 7u) == 0;
                controls.ControlFlags[TControl::Align] = (x >> 12 & 7u) == 0;
            }
            if (i % 500 == 250) S().SetGhostMode(!S().GhostMode());
            if (i % 700 == 350) {
                S().ResizeView(40 + i % 30, 30 + i % 20);
                recorder.ViewResized(S().View.FViewWidth, S().View.FViewHeight);
            }
            recorder.Tick(controls.ControlFlags);
        }
    }

    TRecordingParse Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return ParseRecording(text.str());
    }

    // Where the game stands, as a replay must reproduce it.
    struct TState {
        TSessionDigest digest;
        TViewModel view;
        std::vector<std::uint64_t> explored;
        bool operator==(const TState&) const = default;
    };
    static TState State(TGameSession& s) { return {s.Digest(), s.View, s.Explored().Pack()}; }
    TState State() { return State(S()); }

    fs::path dir_;
};

TEST_F(RecorderTest, ARecordedGameReplaysWithEveryCheckAndSeeksAsIfPlayedStraight) {
    S().ResizeView(50, 40);
    TGameRecorder recorder(S());
    std::string error;
    ASSERT_TRUE(recorder.StartGame("Seed \xc3\xa9", "Seed \xe9", true, 77, controls.ControlFlags,
                                   Path("a"), error))
        << error;
    Play(recorder, 0, 5003);
    const TState live = State();
    recorder.Stop();

    const TRecordingParse p = Load(Path("a"));
    ASSERT_EQ(p.status, TRecordingRead::Whole) << p.reason << " at " << p.line;
    EXPECT_EQ(p.recording.ticks, 5003u);
    EXPECT_EQ(p.recording.start.seedUtf8, "Seed \xc3\xa9");

    // Straight through, every check holds, and the end is the game's.
    FreshSession();
    TReplay replay(S(), p.recording);
    replay.Begin();
    const std::uint64_t targets[] = {0, 5003, 1999, 2000, 2001, 4500, 10, 6000, 3000};
    std::map<std::uint64_t, TState> straight = {{0, State()}};
    while (replay.Step())
        if (std::find(std::begin(targets), std::end(targets), replay.Tick()) != std::end(targets))
            straight[replay.Tick()] = State();
    EXPECT_FALSE(replay.Failure());
    EXPECT_EQ(replay.ChecksPassed(), 6u); // five on the way and the last
    EXPECT_EQ(straight[5003], live);

    // Seeks forward and back, across snapshots and between them.
    for (const std::uint64_t tick : targets) {
        replay.SeekTo(tick);
        const std::uint64_t at = std::min<std::uint64_t>(tick, 5003);
        ASSERT_EQ(replay.Tick(), at);
        EXPECT_EQ(State(), straight[at]) << "seek to " << tick;
    }
    EXPECT_FALSE(replay.Failure());

    // A replay on a game of its own that shares this one's snapshots and
    // checks seeks the same, and makes no check twice.
    auto other = std::make_unique<TGameSession>();
    TReplay joined(*other, replay);
    joined.Begin();
    for (const std::uint64_t tick : targets) {
        joined.SeekTo(tick);
        const std::uint64_t at = std::min<std::uint64_t>(tick, 5003);
        ASSERT_EQ(joined.Tick(), at);
        EXPECT_EQ(State(*other), straight[at]) << "seek to " << tick;
    }
    EXPECT_EQ(joined.ChecksPassed(), 6u);
    EXPECT_TRUE(joined.AllChecked());
}

// The reader takes seeds of up to RecordingMaxSeed bytes in either form, so
// the recorder writes no recording that could not be read back: a longer
// typed seed is cut, a longer seed of the level is not recorded at all, and
// the game plays either way.
TEST_F(RecorderTest, SeedsTooLongToReadBackAreCutOrNotRecorded) {
    auto Repeat = [](const std::string& piece, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += piece;
        return out;
    };
    const std::string longest(RecordingMaxSeed, 'x');
    const struct {
        const char* name;
        std::string utf8, bytes;
        bool bRecorded;
    } cases[] = {
        {"longest", longest, longest, true},
        // Typed, each é is two bytes; in the level's code page, one.
        {"typed twice as long", "a" + Repeat("\xc3\xa9", 600), "a" + std::string(600, '\xe9'),
         true},
        {"one byte too long", longest + "x", longest + "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshSession();
        TGameRecorder recorder(S());
        std::string error;
        const std::string path = Path(c.name);
        EXPECT_EQ(recorder.StartGame(c.utf8, c.bytes, true, 3, controls.ControlFlags, path, error),
                  c.bRecorded);
        EXPECT_EQ(S().SeedBytes(), c.bytes) << "the game plays all the same";
        Play(recorder, 0, 10);
        recorder.Stop();
        if (!c.bRecorded) {
            EXPECT_EQ(error, "A seed this long cannot be recorded.");
            EXPECT_FALSE(fs::exists(path));
            continue;
        }
        EXPECT_EQ(error, "");
        const TRecordingParse p = Load(path);
        ASSERT_EQ(p.status, TRecordingRead::Whole) << p.reason << " at " << p.line;
        EXPECT_EQ(p.recording.start.seedBytes, c.bytes);
        EXPECT_EQ(p.recording.start.seedUtf8, c.utf8.substr(0, RecordingMaxSeed));
    }
}

TEST_F(RecorderTest, AKilledGameLoadsUpToItsLastWriteAndAFailedCheckIsFound) {
    TGameRecorder recorder(S());
    std::string error;
    ASSERT_TRUE(recorder.StartGame("k", "k", false, 5, controls.ControlFlags, Path("k"), error))
        << error;
    Play(recorder, 0, 2345);
    // What a kill -9 leaves: the file as it is now, with the recorder still open.
    fs::copy_file(Path("k"), Path("killed"));
    const TRecordingParse p = Load(Path("killed"));
    ASSERT_EQ(p.status, TRecordingRead::Cut);
    EXPECT_GE(p.recording.ticks, 2345u - RecordingFlushEvery);
    TReplay replay(S(), p.recording);
    replay.Begin();
    while (replay.Step()) {
    }
    EXPECT_FALSE(replay.Failure());
    EXPECT_EQ(replay.ChecksPassed(), 2u);

    // A check that does not hold is reported at its tick.
    TRecording bad = p.recording;
    for (TSessionDigest& d : bad.checks)
        if (d.tick == 2000) d.bagHash ^= 1;
    TReplay drifted(S(), bad);
    drifted.Begin();
    while (drifted.Step()) {
    }
    ASSERT_TRUE(drifted.Failure());
    EXPECT_EQ(drifted.Failure()->tick, 2000u);
}

TEST_F(RecorderTest, AContinuedGameBeginsWithTheOldTicksAndReplaysToTheEnd) {
    TGameRecorder recorder(S());
    std::string error;
    ASSERT_TRUE(recorder.StartGame("c", "c", true, 9, controls.ControlFlags, Path("first"), error))
        << error;
    Play(recorder, 0, 3000);
    recorder.Stop();
    const TRecording first = Load(Path("first")).recording;

    FreshSession();
    TGameRecorder going(S()); // records the game the replay drives
    TReplay replay(S(), first);
    replay.Begin();
    replay.SeekTo(1234);
    const TSessionDigest checkAt1234 = S().Digest(TMapHashKind::Sum);
    // Held on from where the replay stands.
    controls.ControlFlags = FlagsOf(replay.Held());
    ASSERT_TRUE(going.Continue(RecordingUpTo(first, 1234), Path("second"), error)) << error;
    Play(going, 1234, 900);
    const TState live = State();
    going.Stop();
    EXPECT_FALSE(going.StartGame("c", "c", true, 9, controls.ControlFlags, Path("second"), error))
        << "a recording never replaces another";
    EXPECT_NE(error.find("second"), std::string::npos);

    const TRecordingParse second = Load(Path("second"));
    ASSERT_EQ(second.status, TRecordingRead::Whole) << second.reason;
    EXPECT_EQ(second.recording.ticks, 2134u);
    // The old records, and a check where the game went on: no stretch
    // without a check is longer than the reader allows.
    std::vector<TRecord> head = Records(RecordingUpTo(first, 1234));
    ASSERT_NE(head.back().at, 1234u);
    head.push_back({TRecordKind::Check, 1234, 0, 0, 0, checkAt1234});
    EXPECT_EQ(Records(RecordingUpTo(second.recording, 1234)), head);
    FreshSession();
    TReplay again(S(), second.recording);
    again.Begin();
    again.SeekTo(again.Ticks());
    EXPECT_FALSE(again.Failure());
    EXPECT_EQ(State(), live);
}

// A sprint plays as an ordinary game of the same seed up to its end; the
// tick that ends it ends its recording, and nothing held after it moves the
// hero or explores. Its replay stands still at the same tick, and a sprint
// continued from a tick before its end stays one and ends there too.
TEST_F(RecorderTest, ASprintEndsAtItsTickInPlayInReplayAndWhenContinued) {
    std::string error;
    TGameRecorder plain(S());
    ASSERT_TRUE(plain.StartGame("s", "s", true, 9, controls.ControlFlags, Path("plain"), error))
        << error;
    Play(plain, 0, int(SprintTicks));
    const TSessionDigest atEnd = S().Digest();
    const int explored = S().Explored().Count();
    plain.Stop();

    FreshSession();
    controls.ControlFlags = {};
    TGameRecorder recorder(S());
    ASSERT_TRUE(
        recorder.StartGame("s", "s", true, 9, controls.ControlFlags, Path("sprint"), error, true))
        << error;
    Play(recorder, 0, int(SprintTicks) - 1);
    EXPECT_TRUE(recorder.Recording());
    EXPECT_FALSE(S().SprintOver());
    Play(recorder, int(SprintTicks) - 1, 1);
    EXPECT_FALSE(recorder.Recording()) << "the tick that ends the sprint ends its recording";
    EXPECT_TRUE(S().SprintOver());
    EXPECT_EQ(S().Digest(), atEnd);
    const auto size = fs::file_size(Path("sprint"));
    // Keys held, ghost mode switched and the view resized after the end.
    Play(recorder, int(SprintTicks), 800);
    EXPECT_EQ(S().Digest(), atEnd);
    EXPECT_EQ(S().Explored().Count(), explored);
    EXPECT_EQ(fs::file_size(Path("sprint")), size);

    const TRecordingParse ordinary = Load(Path("plain"));
    const TRecordingParse sprint = Load(Path("sprint"));
    ASSERT_EQ(sprint.status, TRecordingRead::Whole) << sprint.reason << " at " << sprint.line;
    EXPECT_TRUE(sprint.recording.start.bSprint);
    EXPECT_FALSE(ordinary.recording.start.bSprint);
    EXPECT_EQ(sprint.recording.ticks, SprintTicks);
    EXPECT_EQ(Records(sprint.recording), Records(ordinary.recording)) << "held, views and checks";

    // Replayed, and played on from a tick before the end.
    for (const std::uint64_t from : {SprintTicks, std::uint64_t{12345}}) {
        SCOPED_TRACE(from);
        FreshSession();
        TReplay replay(S(), sprint.recording);
        replay.Begin();
        replay.SeekTo(from);
        EXPECT_EQ(replay.Tick(), from);
        EXPECT_FALSE(replay.Failure());
        if (from == SprintTicks) {
            EXPECT_EQ(S().Digest(), atEnd);
            EXPECT_TRUE(S().SprintOver());
        }
        controls.ControlFlags = FlagsOf(replay.Held());
        TGameRecorder going(S());
        ASSERT_TRUE(going.Continue(RecordingUpTo(sprint.recording, from), Path("more"), error))
            << error;
        EXPECT_EQ(going.Recording(), from < SprintTicks);
        Play(going, int(from), int(SprintTicks - from) + 300);
        EXPECT_FALSE(going.Recording());
        EXPECT_EQ(S().Digest(), atEnd);
        if (from == SprintTicks) {
            EXPECT_FALSE(fs::exists(Path("more"))) << "an ended sprint has nothing to record";
            continue;
        }
        const TRecordingParse more = Load(Path("more"));
        ASSERT_EQ(more.status, TRecordingRead::Whole) << more.reason;
        EXPECT_TRUE(more.recording.start.bSprint);
        EXPECT_EQ(more.recording.ticks, SprintTicks);
        // The checks count from where it went on; what was held and shown is the same.
        EXPECT_EQ(WithoutChecks(Records(more.recording)), WithoutChecks(Records(sprint.recording)));
        EXPECT_EQ(more.recording.events.back().At(), SprintTicks) << "its last check";
        FreshSession();
        TReplay again(S(), more.recording);
        again.Begin();
        again.SeekTo(~0ull);
        EXPECT_FALSE(again.Failure());
        EXPECT_EQ(S().Digest(), atEnd);
    }
}

// A game that outgrows its file: the file ends at a check, whole and proved on
// its own, and the game goes on in a continuation that names it, each time
// the size is reached. Read from its last file, the chain is the game as
// recorded straight, and it replays to the same state; continued again, a
// prefix longer than a file takes is written as a chain too. A chain with a
// file missing or of another game is damaged at its parent line.
TEST_F(RecorderTest, AGameThatOutgrowsItsFileGoesOnInContinuations) {
    constexpr std::size_t kLimit = 2000;
    constexpr int kTicks = 20000;
    const auto record = [&](const char* name, std::size_t limit, std::vector<std::string>& told) {
        FreshSession();
        S().ResizeView(50, 40);
        TGameRecorder recorder(S());
        recorder.SetRollOverBytes(limit);
        recorder.OnContinued = [&](const std::string& message) { told.push_back(message); };
        std::string error;
        EXPECT_TRUE(recorder.StartGame("s", "s", true, 5, controls.ControlFlags, Path(name), error))
            << error;
        controls.ControlFlags = {};
        Play(recorder, 0, kTicks);
        const std::string last = recorder.Path();
        recorder.Stop();
        return last;
    };
    std::vector<std::string> told;
    record("straight", RecordingRollOverBytes, told);
    EXPECT_TRUE(told.empty());
    const TRecordingParse straight = Load(Path("straight"));
    const std::string last = record("chain", kLimit, told);
    const TState live = State();

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir_))
        if (entry.path().filename().string().rfind("chain", 0) == 0) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 4u);
    EXPECT_EQ(told.size(), files.size() - 1);
    EXPECT_NE(told[0].find(Path("chain")), std::string::npos) << told[0];
    EXPECT_EQ(last, Path(("chain-" + std::to_string(files.size()) + ".trelsrec").c_str()));
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        EXPECT_LE(fs::file_size(file), kLimit + 1000);
        const TRecordingParse alone = Load(file.string());
        EXPECT_EQ(alone.status, TRecordingRead::Whole) << alone.reason;
        EXPECT_EQ(alone.recording.version, RecordingFormatVersion);
        // Each ends with a check at its last tick.
        ASSERT_FALSE(alone.recording.events.empty());
        EXPECT_EQ(alone.recording.events.back().Kind(), TRecordKind::Check);
        EXPECT_EQ(alone.recording.events.back().At(), alone.recording.ticks);
    }

    TRecordingParse chain;
    std::string reason;
    ASSERT_EQ(ReadRecordingFile(last, chain, reason), TFileRead::Read) << reason;
    ASSERT_EQ(chain.status, TRecordingRead::Whole) << chain.reason << " at " << chain.line;
    EXPECT_EQ(chain.recording.ticks, std::uint64_t{kTicks});
    // The same game, with a check at each file's end besides the straight
    // one's every thousand ticks.
    std::vector<TRecord> without;
    for (const TRecord& e : Records(chain.recording))
        if (e.kind != TRecordKind::Check || e.at % RecordingCheckEvery == 0 || e.at == kTicks)
            without.push_back(e);
    EXPECT_EQ(without, Records(straight.recording));
    FreshSession();
    TReplay replay(S(), chain.recording);
    replay.Begin();
    replay.SeekTo(replay.Ticks());
    EXPECT_FALSE(replay.Failure());
    EXPECT_EQ(State(), live);

    // Continued from the chain: its records are written again, as a chain.
    replay.SeekTo(15000);
    controls.ControlFlags = FlagsOf(replay.Held());
    TGameRecorder going(S());
    going.SetRollOverBytes(kLimit);
    std::string error;
    ASSERT_TRUE(going.Continue(RecordingUpTo(chain.recording, 15000), Path("again"), error))
        << error;
    Play(going, 15000, 1000);
    const std::string againLast = going.Path();
    going.Stop();
    EXPECT_NE(againLast, Path("again"));
    TRecordingParse again;
    ASSERT_EQ(ReadRecordingFile(againLast, again, reason), TFileRead::Read) << reason;
    ASSERT_EQ(again.status, TRecordingRead::Whole) << again.reason << " at " << again.line;
    EXPECT_EQ(again.recording.ticks, 16000u);
    FreshSession();
    TReplay againReplay(S(), again.recording);
    againReplay.Begin();
    againReplay.SeekTo(againReplay.Ticks());
    EXPECT_FALSE(againReplay.Failure());

    // A link of the chain gone, or one of another game.
    const fs::path middle = files[files.size() / 2];
    const std::string kept = Load(middle.string()).recording.start.seedUtf8;
    fs::rename(middle, dir_ / "away");
    TRecordingParse broken;
    ASSERT_EQ(ReadRecordingFile(last, broken, reason), TFileRead::Read);
    EXPECT_EQ(broken.status, TRecordingRead::Damaged);
    EXPECT_EQ(broken.line, 10u);
    EXPECT_NE(broken.reason.find("is missing"), std::string::npos) << broken.reason;
    EXPECT_NE(broken.reason.find(middle.filename().string()), std::string::npos);
    std::ifstream in(dir_ / "away", std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    text.replace(text.find("seed s\n"), 7, "seed t\n");
    std::ofstream(middle, std::ios::binary) << text;
    ASSERT_EQ(ReadRecordingFile(last, broken, reason), TFileRead::Read);
    EXPECT_EQ(broken.status, TRecordingRead::Damaged);
    EXPECT_NE(broken.reason.find("another game"), std::string::npos) << broken.reason;
    EXPECT_EQ(kept, "s");
}

// Continued from any tick of a file, the game goes on in a continuation that
// names the file and the tick and holds only what is played after it, so
// that it costs the same after a long game as after a short one. Read from
// it, the chain is the game up to that tick and then on, and replays with
// every check to where the live game came, wherever the tick fell: between
// two checks, on one, at the end, or in a file that was killed. The checks
// go on a thousand ticks apart across the two files.
TEST_F(RecorderTest, AGameContinuedFromAnyTickNamesItsFileAndWritesOnlyWhatFollows) {
    const auto record = [&](const char* name, int ticks) {
        FreshSession();
        TGameRecorder recorder(S());
        std::string error;
        EXPECT_TRUE(recorder.StartGame("k", "k", true, 4, controls.ControlFlags, Path(name), error))
            << error;
        Play(recorder, 0, ticks);
        recorder.Stop();
    };
    record("short", 3000);
    record("long", 15000);
    {
        // Killed before its last check: no end, and its last line cut.
        std::ifstream in(Path("short"), std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        text.resize(text.rfind('\n', text.rfind("\nend ") - 1) + 1);
        text += "k L";
        std::ofstream(Path("killed"), std::ios::binary) << text;
    }
    const struct {
        const char* parent;
        std::uint64_t tick;
        int played;
    } cases[] = {
        {"short", 1234, 900},  {"short", 3000, 900}, {"long", 2000, 900}, {"long", 12345, 900},
        {"killed", 2500, 900}, {"long", 12345, 0}, // left at once, where no check stands
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.parent) + " at " + std::to_string(c.tick));
        TRecordingParse parent;
        std::string reason, error;
        ASSERT_EQ(ReadRecordingFile(Path(c.parent), parent, reason), TFileRead::Read);
        ASSERT_NE(parent.status, TRecordingRead::Damaged);
        FreshSession();
        TReplay replay(S(), parent.recording);
        replay.Begin();
        replay.SeekTo(c.tick);
        controls.ControlFlags = FlagsOf(replay.Held());
        const std::string next = Path(("next-" + std::to_string(++n)).c_str());
        TGameRecorder going(S());
        ASSERT_TRUE(going.ContinueAfter(parent.recording, c.tick, c.parent, next, error)) << error;
        Play(going, static_cast<int>(c.tick), c.played);
        const TState live = State();
        going.Stop();

        // The file alone: its start, the parent, and the records from the tick on.
        const TRecordingParse alone = Load(next);
        ASSERT_EQ(alone.status, TRecordingRead::Whole) << alone.reason << " at " << alone.line;
        EXPECT_EQ(alone.recording.version, RecordingFormatVersion);
        EXPECT_EQ(alone.recording.parent, c.parent);
        EXPECT_EQ(alone.recording.firstTick, c.tick);
        EXPECT_EQ(alone.recording.start, parent.recording.start);
        for (const TRecordEvent& e : alone.recording.events)
            EXPECT_GE(e.At(), c.tick);
        EXPECT_LT(fs::file_size(next), 2000u);

        TRecordingParse chain;
        ASSERT_EQ(ReadRecordingFile(next, chain, reason), TFileRead::Read) << reason;
        ASSERT_EQ(chain.status, TRecordingRead::Whole) << chain.reason << " at " << chain.line;
        EXPECT_EQ(chain.files, 2);
        EXPECT_EQ(chain.parent, c.parent);
        EXPECT_EQ(chain.recording.ticks, c.tick + static_cast<std::uint64_t>(c.played));
        // The parent's records up to the tick, and a check there of a game
        // left at once (when the parent has none).
        const std::vector<TRecord> before = Records(RecordingUpTo(parent.recording, c.tick));
        std::vector<TRecord> head = Records(RecordingUpTo(chain.recording, c.tick));
        const auto checkedAt = [&](const std::vector<TRecord>& records) {
            return std::count_if(records.begin(), records.end(), [&](const TRecord& e) {
                return e.kind == TRecordKind::Check && e.at == c.tick;
            });
        };
        if (checkedAt(before) == 0)
            std::erase_if(head, [&](const TRecord& e) {
                return e.kind == TRecordKind::Check && e.at == c.tick;
            });
        EXPECT_EQ(head, before);
        std::uint64_t lastCheck = 0;
        for (const TSessionDigest& d : chain.recording.checks) {
            EXPECT_LE(d.tick - lastCheck, RecordingCheckEvery) << "after tick " << lastCheck;
            lastCheck = d.tick;
        }
        EXPECT_EQ(lastCheck, chain.recording.ticks);
        FreshSession();
        TReplay again(S(), chain.recording);
        again.Begin();
        again.SeekTo(~0ull);
        EXPECT_FALSE(again.Failure());
        EXPECT_EQ(again.ChecksPassed(), chain.recording.checks.size());
        EXPECT_EQ(State(), live);
    }
}

// A continuation whose parent cannot be this game's start is damaged at its
// parent line, at once, and nothing outside its folder is read for it: a
// parent that is missing, a loop, a link or a path that leads elsewhere, a
// folder, one that ends before the tick, another game's, and a chain longer
// than the game reads.
TEST_F(RecorderTest, AContinuationWhoseParentIsNotThisGamesIsDamagedAtItsParentLine) {
    {
        TGameRecorder recorder(S());
        std::string error;
        ASSERT_TRUE(recorder.StartGame("h", "h", true, 4, controls.ControlFlags, Path("a"), error));
        Play(recorder, 0, 2000);
        recorder.Stop();
        FreshSession();
        TGameRecorder other(S());
        ASSERT_TRUE(
            other.StartGame("o", "o", true, 4, controls.ControlFlags, Path("other"), error));
        Play(other, 0, 2000);
        other.Stop();
    }
    const TRecordingStart start = Load(Path("a")).recording.start;
    const auto put = [&](const std::string& name, const std::string& parent, std::uint64_t tick) {
        std::ofstream(Path(name.c_str()), std::ios::binary)
            << FormatContinuationStart(start, parent, tick) << "t 10\n"
            << FormatRecordingEnd(tick + 10);
    };
    const fs::path outside = dir_.string() + "-outside";
    fs::create_directories(outside);
    fs::copy_file(Path("a"), outside / "a", fs::copy_options::overwrite_existing);
    fs::create_symlink(outside / "a", Path("link"));
    fs::create_directories(Path("folder"));
    for (int i = 0; i < 70; ++i)
        put("long-" + std::to_string(i), i == 0 ? "a" : "long-" + std::to_string(i - 1),
            2000 + 10 * static_cast<std::uint64_t>(i));
    put("good", "a", 1500);
    put("loop-1", "loop-2", 1500);
    put("loop-2", "loop-1", 1500);
    put("self", "self", 1500);
    const struct {
        std::string parent;
        std::uint64_t tick;
        const char* why;
    } cases[] = {
        {"", 0, ""}, // the good one, through a chain as long as the game reads
        {"gone", 1500, "is missing"},
        {"loop-1", 1500, "goes on from this one"},
        {"self", 1500, "goes on from this one"},
        {"link", 1500, "is not a file beside it"},
        {"folder", 1500, "is not a file beside it"},
        {"../a", 1500, "not the name of a file beside this one"},
        {"a", 2001, "ends before tick 2001"},
        {"other", 1500, "another game"},
        {"long-69", 2700, "more recordings than the game reads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parent);
        if (c.parent.empty()) {
            TRecordingParse good;
            std::string reason;
            ASSERT_EQ(ReadRecordingFile(Path("long-62"), good, reason), TFileRead::Read);
            EXPECT_EQ(good.status, TRecordingRead::Whole) << good.reason;
            EXPECT_EQ(good.files, static_cast<int>(RecordingMaxChain));
            continue;
        }
        put("b", c.parent, c.tick);
        TRecordingParse p;
        std::string reason;
        ASSERT_EQ(ReadRecordingFile(Path("b"), p, reason), TFileRead::Read);
        EXPECT_EQ(p.status, TRecordingRead::Damaged);
        EXPECT_EQ(p.line, 10u);
        EXPECT_NE(p.reason.find(c.why), std::string::npos) << p.reason;
        EXPECT_LE(p.recording.ticks, c.tick) << "what the parent holds of the game, at most";
    }
    fs::remove_all(outside);
}

// A disk that fills: every file the process writes stops growing at its size
// limit, and the write past it fails.
TEST_F(RecorderTest, AFullDiskLeavesNoFileWithoutATickAndKeepsOneWithTicks) {
    const auto sizeAfter = [this](int ticks) {
        FreshSession();
        TGameRecorder recorder(S());
        std::string error;
        EXPECT_TRUE(
            recorder.StartGame("d", "d", true, 3, controls.ControlFlags, Path("measure"), error))
            << error;
        Play(recorder, 0, ticks);
        const auto size = fs::file_size(Path("measure"));
        recorder.Stop();
        fs::remove(Path("measure"));
        return size;
    };
    const struct {
        const char* what;
        std::uintmax_t limit;
        bool bKept;
    } cases[] = {
        {"nothing fits", 0, false},
        {"the start only fits", sizeAfter(0), false},
        {"the first second fits", sizeAfter(static_cast<int>(RecordingFlushEvery)), true},
    };
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const auto& c : cases) {
        FreshSession();
        TGameRecorder recorder(S());
        int failures = 0;
        recorder.OnWriteFailed = [&](const std::string&) { ++failures; };
        const rlimit limit{static_cast<rlim_t>(c.limit), before.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        std::string error;
        recorder.StartGame("d", "d", true, 3, controls.ControlFlags, Path("full"), error);
        Play(recorder, 0, 300);
        recorder.Stop();
        ::setrlimit(RLIMIT_FSIZE, &before);
        EXPECT_EQ(failures, 1) << c.what;
        EXPECT_EQ(fs::exists(Path("full")), c.bKept) << c.what;
        if (c.bKept) {
            const TRecordingParse p = Load(Path("full"));
            EXPECT_EQ(p.status, TRecordingRead::Cut) << c.what;
            EXPECT_EQ(p.recording.ticks, RecordingFlushEvery) << c.what;
        }
        fs::remove(Path("full"));
    }
    std::signal(SIGXFSZ, oldHandler);
}

} // namespace
} // namespace trels
