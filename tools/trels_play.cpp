// trels-play: replays a game without a window. One line of the script is one
// tick: the controls held during it, as letters. After each tick it prints the
// tick number, the player's position, facing, magic and number of kept items.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "actors/player.h"
#include "controls/key_bindings.h"
#include "world/char_map.h"
#include "world/host.h"
#include "world/level.h"

#include "tool_support.h"

namespace {

using namespace trels;
using namespace trels::tools;

const char* const kUsage = "usage: trels-play [--no-rooms] [--ghost] [--map FILE] SEED SCRIPT\n";

// A view of fixed size that jumps straight to where the game's view would ease to.
class FixedView : public MapView {
  public:
    static constexpr int Width = 50;
    static constexpr int Height = 40;

    int ViewXStart() const override { return xStart; }
    int ViewYStart() const override { return yStart; }
    int ViewWidth() const override { return Width; }
    int ViewHeight() const override { return Height; }
    void DrawChar(int, int, unsigned) override {}
    void RecentreView(bool bInX, bool bInY) override {
        if (!Player) return;
        if (bInX) xStart = RecentredViewStart(Player->FposX, Width);
        if (bInY) yStart = RecentredViewStart(Player->FposY, Height);
    }

  private:
    int xStart = 0;
    int yStart = 0;
};

using HeldControls = std::vector<TControl>;

std::optional<TControl> ControlOfLetter(char letter) {
    switch (letter) {
    case 'L':
        return TControl::Left;
    case 'R':
        return TControl::Right;
    case 'U':
        return TControl::Up;
    case 'D':
        return TControl::Down;
    case 'A':
        return TControl::Align;
    case 'P':
        return TControl::Drop;
    default:
        return std::nullopt;
    }
}

// Reads the whole script before anything runs, so that a bad line stops the
// replay before it prints a tick.
bool ReadScript(const char* path, std::vector<HeldControls>& ticks) {
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "trels-play: %s: cannot read: %s\n", path, std::strerror(errno));
        return false;
    }
    std::string line;
    int lineNo = 0;
    bool ok = true;
    const auto endLine = [&]() {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back(); // written on Windows
        if (line.empty() || line.front() != '#') {
            HeldControls held;
            for (const char letter : line) {
                const auto control = ControlOfLetter(letter);
                if (!control) {
                    const auto byte = static_cast<unsigned char>(letter);
                    std::fprintf(stderr,
                                 std::isprint(byte)
                                     ? "trels-play: %s:%d: '%c' is not one of L R U D A P\n"
                                     : "trels-play: %s:%d: byte 0x%02X is not one of L R U D A P\n",
                                 path, lineNo, byte);
                    return false;
                }
                held.push_back(*control);
            }
            ticks.push_back(held);
        }
        line.clear();
        return true;
    };
    int ch = 0;
    while (ok && (ch = std::fgetc(file)) != EOF) {
        if (ch == '\n')
            ok = endLine();
        else
            line += static_cast<char>(ch);
    }
    if (ok && std::ferror(file)) {
        std::fprintf(stderr, "trels-play: %s:%d: cannot read: %s\n", path, lineNo + 1,
                     std::strerror(errno));
        ok = false;
    }
    if (ok && !line.empty()) ok = endLine(); // a last line without a newline
    std::fclose(file);
    return ok;
}

int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    ToolOptions options;
    const char* mapPath = nullptr;
    std::vector<const char*> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--no-rooms") {
            options.rooms = false;
        } else if (arg == "--ghost") {
            options.ghost = true;
        } else if (arg == "--map" && i + 1 < argc) {
            mapPath = argv[++i];
        } else if (arg.size() > 1 && arg.front() == '-') {
            return Usage();
        } else {
            operands.push_back(argv[i]);
        }
    }
    if (operands.size() != 2) return Usage();
    const char* seed = operands[0];
    const char* scriptPath = operands[1];

    std::vector<HeldControls> ticks;
    if (!ReadScript(scriptPath, ticks)) return 2;

    FixedView view;
    AttachGameOptions(&options);
    BuildSeedLevel(seed);
    // The level was stored without drawing; the view starts around the player.
    AttachMapView(&view);
    view.RecentreView(true, true);

    for (std::size_t t = 0; t < ticks.size(); ++t) {
        ControlFlags = {};
        for (const TControl c : ticks[t])
            ControlFlags[c] = true;
        if (Player->Delay > 0)
            --Player->Delay;
        else
            Player->Move();
        std::printf("%zu %d %d %d %d %d\n", t + 1, Player->FposX, Player->FposY,
                    static_cast<int>(Player->Facing()), Player->Magic(), Player->SwagCount());
    }
    if (std::fflush(stdout) != 0) {
        std::fputs("trels-play: cannot write to standard output\n", stderr);
        return 1;
    }

    if (mapPath && !ReplaceFile(mapPath, WriteMapRows)) {
        std::fprintf(stderr, "trels-play: cannot write %s: %s\n", mapPath, std::strerror(errno));
        return 1;
    }
    return 0;
}
