// The golden levels: every saved seed depends on them, so a change here
// changes every level ever played and needs a reason on record. Beside each
// hash, tests/unit/data/golden_levels.txt shows the level's top-left corner
// as text, so that a failure says where the level changed and a change shows
// in review. Run with TRELS_WRITE_LEVEL_CATALOGUE=<file> to write the
// catalogue of the levels as they are now.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/level.h"
#include "world_fixture.h"

namespace trels {
namespace {

class GoldenLevels : public test::LevelTest {};

using test::LevelHash;
using test::ScopedOptions;
using test::SeedAsTheGameDoes;

constexpr int kCatalogueColumns = 120;
constexpr int kCatalogueRows = 36;

struct GoldenLevel {
    const char* seed; // UTF-8, as typed
    bool rooms;
    std::uint64_t hash;
};

const GoldenLevel kGoldenLevels[] = {
    {"Case Nightmare Green", true, 9464046926110202496ull},
    {"Case Nightmare Green", false, 15872419803039645742ull},
    {"", true, 10144652394748657296ull},
    {"", false, 17299552239686154901ull},
    {"caf\xC3\xA9 \xE2\x82\xAC", true, 15034279865742310850ull},  // café € : bytes E9 and 80
    {"\xE6\x97\xA5\xE6\x9C\xAC", false, 10135452206933486807ull}, // outside the code page
    {"Pain Scent Gold (3J9C-2B7F)", true, 7744601055400606553ull},
};

// One character a position: '.' floor, '=' door, '-' '|' '+' walls by their
// joins, '@' the player, '$' treasure, '!' magic, 'M' a thing, '?' any other.
char Shown(std::uint32_t c) {
    if (c == glyph::Floor) return '.';
    if (c == glyph::Door) return '=';
    if (c > glyph::Door && c <= glyph::WallLast) {
        const std::uint32_t joins = c - glyph::Door;
        const std::uint32_t across = glyph::JoinEast | glyph::JoinWest;
        const std::uint32_t down = glyph::JoinNorth | glyph::JoinSouth;
        if ((joins & down) == 0) return '-';
        if ((joins & across) == 0) return '|';
        return '+';
    }
    if (IsPlayerGlyph(c)) return '@';
    if (IsTreasureGlyph(c)) return '$';
    if (IsMagicGlyph(c)) return '!';
    if (IsThingGlyph(c)) return 'M';
    return '?';
}

std::vector<std::string> CornerOfTheMap(const TCharMap& CharMap) {
    std::vector<std::string> rows;
    for (int y = 0; y < kCatalogueRows; ++y) {
        std::string row;
        for (int x = 0; x < kCatalogueColumns; ++x)
            row += Shown(CharMap[x][y]);
        rows.push_back(row);
    }
    return rows;
}

std::string Heading(const GoldenLevel& level) {
    return std::string("level \"") + level.seed + "\" " + (level.rooms ? "rooms" : "no-rooms");
}

// The catalogue: each heading line followed by its rows.
std::map<std::string, std::vector<std::string>> ReadCatalogue() {
    std::map<std::string, std::vector<std::string>> catalogue;
    std::ifstream in(TRELS_LEVEL_CATALOGUE);
    std::string line;
    std::vector<std::string>* rows = nullptr;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("level ", 0) == 0)
            rows = &catalogue[line];
        else if (rows)
            rows->push_back(line);
    }
    return catalogue;
}

// Where the built level's corner first differs from the catalogue's.
std::string FirstDifference(const std::map<std::string, std::vector<std::string>>& catalogue,
                            const std::string& heading, const std::vector<std::string>& actual,
                            const TCharMap& CharMap) {
    const auto found = catalogue.find(heading);
    if (found == catalogue.end()) return "the level is not in " TRELS_LEVEL_CATALOGUE;
    const std::vector<std::string>& expected = found->second;
    for (int y = 0; y < kCatalogueRows; ++y) {
        const std::string want = y < static_cast<int>(expected.size()) ? expected[y] : "";
        for (int x = 0; x < kCatalogueColumns; ++x) {
            const char w = x < static_cast<int>(want.size()) ? want[x] : ' ';
            if (w == actual[y][x]) continue;
            std::ostringstream out;
            out << "first differing position (" << x << ", " << y << "): '" << w
                << "' in the catalogue, '" << actual[y][x] << "' now (code " << CharMap[x][y]
                << ")\n  row " << y << " was: " << want << "\n  row " << y << " now: " << actual[y];
            return out.str();
        }
    }
    return "the first " + std::to_string(kCatalogueRows) + " rows of the first " +
           std::to_string(kCatalogueColumns) + " columns are as catalogued; the change lies " +
           "further in";
}

TEST_F(GoldenLevels, HashesAndTheirCatalogue) {
    auto catalogue = ReadCatalogue();
    std::ostringstream written;
    written
        << "# The top-left corner (" << kCatalogueColumns << " columns, " << kCatalogueRows
        << " rows) of each golden level, one character a position:\n"
           "# '.' floor, '=' door, '-' '|' '+' walls by their joins, '@' the player,\n"
           "# '$' treasure, '!' magic, 'M' a thing. Written by golden_levels_test.cpp:\n"
           "# TRELS_WRITE_LEVEL_CATALOGUE=<file> trels_unit_tests --gtest_filter=GoldenLevels.*\n";
    for (const GoldenLevel& level : kGoldenLevels) {
        const std::string heading = Heading(level);
        SCOPED_TRACE(heading);
        ScopedOptions options(W, level.rooms);
        SeedAsTheGameDoes(W, level.seed);
        BuildLevel(W);
        const std::vector<std::string> corner = CornerOfTheMap(CharMap);
        written << "\n" << heading << "\n";
        for (const std::string& row : corner)
            written << row << "\n";

        EXPECT_EQ(LevelHash(CharMap), level.hash)
            << FirstDifference(catalogue, heading, corner, CharMap);
        EXPECT_TRUE(catalogue[heading] == corner)
            << FirstDifference(catalogue, heading, corner, CharMap);
    }
    if (const char* path = std::getenv("TRELS_WRITE_LEVEL_CATALOGUE")) {
        std::ofstream(path) << written.str();
    }
}

} // namespace
} // namespace trels
