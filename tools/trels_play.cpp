// trels-play: replays a game without a window. One line of the script is one
// tick: the controls held during it, as letters. After each tick it prints the
// tick number, the player's position, facing, magic and number of kept items;
// for a recording, only after the last unless asked. With --map FILE it then
// writes the final level as trels-map does.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "controls/control_letters.h"
#include "controls/key_bindings.h"
#include "files/replace_file.h"
#include "game/session.h"
#include "record/recording.h"

#include "figures_text.h"
#include "play_recording.h"
#include "tool_support.h"

namespace {

using namespace trels;
using namespace trels::tools;

#define TRELS_PLAY_USAGE                                                                           \
    "usage: trels-play [--no-rooms] [--ghost] [--figures] [--map FILE] [--] SEED SCRIPT\n"         \
    "       trels-play [--ticks | --figures] [--map FILE] [--script FILE] [--] RECORDING\n"
const char* const kUsage = TRELS_PLAY_USAGE;
const char* const kHelp = TRELS_PLAY_USAGE
    "Replays a game of SEED without a window. Each line of SCRIPT is one tick and\n"
    "lists the controls held during it: L, R, U, D (walk), A (align), P (drop);\n"
    "an empty line holds nothing, a line starting with # is skipped. After each\n"
    "tick it prints: tick x y facing magic kept-items.\n"
    "\n"
    "Given a RECORDING of a game instead, it replays that and compares every check\n"
    "the recording holds, then prints the same line for the last tick and\n"
    "\"checks N of M held\" (with --ticks, the line of every tick in place of both):\n"
    "exit status 0 when all hold, 3 when one does not, 4 for a damaged recording,\n"
    "5 for one of another format version.\n"
    "\n"
    "With --figures it prints, in place of the ticks, the run's figures once at\n"
    "the end, one \"key value\" line each, in this order:\n"
    "  trels-figures 1      the form and its version\n"
    "  proof WORD           a recording only: proved (every check held, the last\n"
    "                       at its last tick), check-failed TICK, damaged, cut,\n"
    "                       no-last-check; the figures count only when proved\n"
    "  seed TEXT            the seed as typed (\\\\ a backslash, \\xHH a control byte)\n"
    "  bytes HEX            the bytes the level was built from\n"
    "  rooms 0|1\n"
    "  ticks N              ticks played, 100 a second\n"
    "  seconds S.CC         the same as time\n"
    "  treasures N          treasures taken from where the level put them\n"
    "  potions N            potions of the level drunk up or kept\n"
    "  bag N                items carried at the end\n"
    "  explored N           map positions that have been in view\n"
    "  map N                the map's positions (1254400)\n"
    "  explored-share F     explored over map, 4 decimals, rounded down\n"
    "  sprint 0|1           1 for a sprint, a run that ends at tick 18000\n"
    "  last-treasure-tick N the tick that took the last treasure, 0 when none\n"
    "What was put down and taken again counts once. For a recording the exit\n"
    "status is then 0 only when the figures are proved; 6 when every check held\n"
    "but the recording is cut or no check covers its last ticks.\n"
    "\n"
    "  --no-rooms  build the maze without rooms\n"
    "  --ghost     walk through walls\n"
    "  --map FILE  write the map after the last tick to FILE (as trels-map does)\n"
    "  --script FILE  write the recording's ticks to FILE as a key script\n"
    "  --ticks     a recording: print every tick, as for a key script\n"
    "  --figures   print the run's figures at the end, not every tick\n"
    "  --          what follows is an operand, even if it starts with -\n"
    "  --help      show this help\n"
    "  --version   show the version\n";

// The view of a window of the game's usual first size.
constexpr int kViewWidth = 50;
constexpr int kViewHeight = 40;

// The letters a script may hold, as the message about any other names them.
std::string ScriptLetterList() {
    std::string list;
    for (const TControl control : ScriptControls)
        list += std::string(list.empty() ? "" : " ") + LetterOf(control);
    return list;
}

// Reads a script a tick at a time, in constant memory however long the
// script or its lines are: each byte is checked as it comes, so a stream of
// anything but letters (a link to /dev/zero, say) stops at its first byte.
class ScriptReader {
  public:
    ScriptReader(FILE* file, const char* path) : file_(file), path_(path) {}

    enum class Next { Tick, End, Bad };

    // The next tick's controls, the end of the script, or a bad line or a
    // failed read (reported on standard error).
    Next NextTick(THeld& held) {
        for (;;) {
            int ch = std::fgetc(file_);
            if (ch == EOF) return ReadFailed() ? Next::Bad : Next::End;
            ++lineNo_;
            if (ch == '#') { // a comment runs to the end of its line
                while ((ch = std::fgetc(file_)) != EOF && ch != '\n') {
                }
                if (ch == EOF && ReadFailed()) return Next::Bad;
                continue;
            }
            held = 0;
            for (; ch != EOF && ch != '\n'; ch = std::fgetc(file_)) {
                if (ch == '\r') { // a line written on Windows ends in CR LF
                    const int after = std::fgetc(file_);
                    if (after == '\n' || after == EOF) {
                        ch = after;
                        break;
                    }
                    std::ungetc(after, file_);
                }
                const auto control = ScriptControlOfLetter(static_cast<char>(ch));
                if (!control) {
                    const auto byte = static_cast<unsigned char>(ch);
                    std::fprintf(stderr,
                                 std::isprint(byte)
                                     ? "trels-play: %s:%llu: '%c' is not one of %s\n"
                                     : "trels-play: %s:%llu: byte 0x%02X is not one of %s\n",
                                 path_, lineNo_, byte, ScriptLetterList().c_str());
                    return Next::Bad;
                }
                held = static_cast<THeld>(held | 1u << static_cast<unsigned>(*control));
            }
            if (ch == EOF && ReadFailed()) return Next::Bad;
            return Next::Tick;
        }
    }

  private:
    bool ReadFailed() {
        if (!std::ferror(file_)) return false;
        std::fprintf(stderr, "trels-play: %s:%llu: cannot read: %s\n", path_, lineNo_ + 1,
                     std::strerror(errno));
        return true;
    }

    FILE* file_;
    const char* path_;
    unsigned long long lineNo_ = 0; // 64 bits: a script may run past 2^31 lines
};

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    FailWritesOverSizeLimit();
    ToolOptions options;
    const char* mapPath = nullptr;
    const char* scriptOut = nullptr;
    bool bFigures = false;
    bool bTicks = false;
    std::vector<const char*> operands;
    bool bOptions = true; // until "--": whatever follows it is an operand
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (bOptions && PrintedHelpOrVersion(arg, "trels-play", kHelp)) return 0;
        if (!bOptions || arg.size() <= 1 || arg.front() != '-') {
            operands.push_back(argv[i]);
        } else if (arg == "--") {
            bOptions = false;
        } else if (arg == "--no-rooms") {
            options.rooms = false;
        } else if (arg == "--ghost") {
            options.ghost = true;
        } else if (arg == "--figures") {
            bFigures = true;
        } else if (arg == "--ticks") {
            bTicks = true;
        } else if (arg == "--map" && i + 1 < argc) {
            mapPath = argv[++i];
        } else if (arg == "--script" && i + 1 < argc) {
            scriptOut = argv[++i];
        } else {
            return Usage();
        }
    }
    if (bTicks && bFigures) return Usage();
    struct stat operandInfo = {};
    if (operands.size() == 1 && options.rooms && !options.ghost &&
        ::stat(operands[0], &operandInfo) == 0)
        return PlayRecording(operands[0], mapPath, scriptOut,
                             bFigures ? TPlayOutput::Figures
                             : bTicks ? TPlayOutput::Ticks
                                      : TPlayOutput::Final);
    if (operands.size() != 2 || scriptOut) return Usage();
    const char* seed = operands[0];
    const char* scriptPath = operands[1];

    FILE* script = std::fopen(scriptPath, "rb");
    if (!script) {
        std::fprintf(stderr, "trels-play: %s: cannot read: %s\n", scriptPath, std::strerror(errno));
        return 2;
    }
    struct stat scriptInfo = {};
    const bool bKnownScript = ::fstat(fileno(script), &scriptInfo) == 0;
    const bool bRegularScript = bKnownScript && S_ISREG(scriptInfo.st_mode);
    // The same file under any name: a link, a second hard link, "./" in front.
    struct stat mapInfo = {};
    if (mapPath && bKnownScript && ::stat(mapPath, &mapInfo) == 0 &&
        mapInfo.st_dev == scriptInfo.st_dev && mapInfo.st_ino == scriptInfo.st_ino) {
        std::fprintf(stderr, "trels-play: --map %s is the script itself; it is not overwritten\n",
                     mapPath);
        std::fclose(script);
        return 2;
    }
    // A script in a file is read through once before anything runs, so that
    // a bad line stops the replay before it prints a tick; a pipe can be read
    // only once, so it is replayed as it comes.
    THeld held = 0;
    if (bRegularScript) {
        ScriptReader check(script, scriptPath);
        ScriptReader::Next next;
        while ((next = check.NextTick(held)) == ScriptReader::Next::Tick) {
        }
        if (next == ScriptReader::Next::Bad || std::fseek(script, 0, SEEK_SET) != 0) {
            std::fclose(script);
            return 2;
        }
    }

    TGameSession session;
    BuildSeedLevel(session, seed, options);
    session.ResizeView(kViewWidth, kViewHeight);
    const TPlayer* const Player = session.Player();

    ScriptReader reader(script, scriptPath);
    ScriptReader::Next next;
    unsigned long long tick = 0;
    while ((next = reader.NextTick(held)) == ScriptReader::Next::Tick) {
        session.Tick(FlagsOf(held));
        ++tick;
        if (!bFigures)
            std::printf("%llu %d %d %d %d %d\n", tick, Player->FposX, Player->FposY,
                        static_cast<int>(Player->Facing()), Player->Magic(), Player->SwagCount());
    }
    std::fclose(script);
    if (next == ScriptReader::Next::Bad) return 2;
    const bool bPrinted = !bFigures || PrintRunFigures(stdout, session.Figures(), seed, nullptr);
    const bool bWritten =
        StandardOutputWritten("trels-play", bPrinted) &&
        (!mapPath || WriteMapFile(session.Level().CharMap, "trels-play", mapPath));
    return bWritten ? 0 : 1;
}
