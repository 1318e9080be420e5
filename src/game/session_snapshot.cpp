// Snapshots of a game, their restoring, and the digest that runs compare.
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <utility>

#include "game/session.h"
#include "random/game_random.h"
#include "random/general_random.h"

namespace trels {

namespace {

// Ends a word's run through the hash so that nearby inputs spread apart.
constexpr std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 31;
    h *= 0x7FB5D329728EA185ull;
    h ^= h >> 27;
    return h;
}

constexpr std::uint64_t kHashStart = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t kHashStep = 0xBF58476D1CE4E5B9ull;

} // namespace

namespace {

// The hash reads every code as 16 bits, four to a word, as it did when the
// map held two bytes a position: recordings carry it, and their checks must
// keep passing. Word i goes to lane i % 4, where it is xor-ed in and the lane
// multiplied; the four lanes' multiplications overlap. A column is 280 words,
// so each column starts at lane 0.
constexpr std::size_t kCodesPerWord = 4;
constexpr std::size_t kColumnWords = MapSize / kCodesPerWord;
static_assert(sizeof(TMapCode) == 1 && MapSize % (4 * kCodesPerWord) == 0);

// Runs the lanes through the columns from..to-1, keeping where they stand at
// each column's start in lanes[from + 1..to] when given.
void RunColumns(const TCharMap& map, int from, int to, std::uint64_t lane[4],
                std::uint64_t (*kept)[4]) {
    std::uint64_t a = lane[0], b = lane[1], c = lane[2], d = lane[3];
    for (int x = from; x < to; ++x) {
        const TMapCode* codes = map[x];
        for (std::size_t i = 0; i < kColumnWords; i += 4, codes += 4 * kCodesPerWord) {
#if defined(__SSE2__)
            // Sixteen codes widened to 16 bits at once: a byte at a time, the
            // widening costs more than the multiplications.
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes));
            const __m128i low = _mm_unpacklo_epi8(sixteen, _mm_setzero_si128());
            const __m128i high = _mm_unpackhi_epi8(sixteen, _mm_setzero_si128());
            const auto word = [](__m128i v) {
                return static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
            };
            a = (a ^ word(low)) * kHashStep;
            b = (b ^ word(_mm_unpackhi_epi64(low, low))) * kHashStep;
            c = (c ^ word(high)) * kHashStep;
            d = (d ^ word(_mm_unpackhi_epi64(high, high))) * kHashStep;
#else
            const auto word = [codes](std::size_t k) {
                const TMapCode* q = codes + k * kCodesPerWord;
                return std::uint64_t{q[0]} | std::uint64_t{q[1]} << 16 | std::uint64_t{q[2]} << 32 |
                       std::uint64_t{q[3]} << 48;
            };
            a = (a ^ word(0)) * kHashStep;
            b = (b ^ word(1)) * kHashStep;
            c = (c ^ word(2)) * kHashStep;
            d = (d ^ word(3)) * kHashStep;
#endif
        }
        if (kept) {
            kept[x + 1][0] = a;
            kept[x + 1][1] = b;
            kept[x + 1][2] = c;
            kept[x + 1][3] = d;
        }
    }
    lane[0] = a;
    lane[1] = b;
    lane[2] = c;
    lane[3] = d;
}

constexpr std::uint64_t Finish(const std::uint64_t lane[4]) {
    return Mix(Mix(Mix(Mix(lane[0]) ^ lane[1]) ^ lane[2]) ^ lane[3]);
}

} // namespace

std::uint64_t CharMapHash(const TCharMap& map) {
    std::uint64_t lane[4] = {kHashStart, kHashStart + 1, kHashStart + 2, kHashStart + 3};
    RunColumns(map, 0, MapSize, lane, nullptr);
    return Finish(lane);
}

std::uint64_t TCharMapHash::Of(const TCharMap& map, int changedFrom) {
    const int from = std::clamp(std::min(changedFrom, FKnownTo), 0, MapSize);
    if (from == 0)
        for (int k = 0; k < 4; ++k)
            FLanes[0][k] = kHashStart + static_cast<std::uint64_t>(k);
    std::uint64_t lane[4] = {FLanes[from][0], FLanes[from][1], FLanes[from][2], FLanes[from][3]};
    RunColumns(map, from, MapSize, lane, FLanes);
    FKnownTo = MapSize;
    return Finish(lane);
}

TSessionDigest TGameSession::Digest(TMapHashKind kind) const {
    const TPlayer* const Player = FLevel.Player.get();
    TSessionDigest d;
    d.tick = FTick;
    if (Player) {
        d.x = Player->FposX;
        d.y = Player->FposY;
        d.facing = Player->Facing();
        d.magic = Player->Magic();
        d.swagCount = Player->SwagCount();
        std::uint64_t h = kHashStart;
        for (int i = 0; i < d.swagCount; ++i)
            h = Mix(h ^ static_cast<std::uint32_t>(Player->SwagAt(i)));
        d.bagHash = h;
    }
    d.mapKind = kind;
    if (kind == TMapHashKind::Sum) {
        if (!FLevel.bMapSumKept) {
            FLevel.MapSum = MapSumOf(FLevel.CharMap);
            FLevel.bMapSumKept = true;
        }
        d.mapHash = FLevel.MapSum;
        return d;
    }
    d.mapHash = FMapHash->Of(FLevel.CharMap, FLevel.MapChangedFrom);
    FLevel.MapChangedFrom = MapSize;
    return d;
}

TLevelState& TGameSession::BuiltLevel() {
    if (!FBuiltLevel) {
        FBuiltLevel = std::make_unique<TLevelState>();
        // Rooms as this game has them; no view, no gauge.
        FBuiltLevel->Options = this;
    }
    return *FBuiltLevel;
}

const TCharMap& TGameSession::BuiltMap() {
    TLevelState& built = BuiltLevel();
    if (!FbBuiltMapValid) {
        // The same seeds build the same level; only the player changes the
        // map once it is built, so what differs from it is what was played.
        // Before the first tick the map is still the level as built.
        if (FTick == 0 && FLevel.Player)
            std::memcpy(built.CharMap, FLevel.CharMap, sizeof(TCharMap));
        else
            BuildGame(built);
        FbBuiltMapValid = true;
    }
    return built.CharMap;
}

std::uint64_t TGameSession::BuiltMapSum() {
    const TCharMap& built = BuiltMap();
    TLevelState& level = *FBuiltLevel;
    if (!level.bMapSumKept) {
        level.MapSum = MapSumOf(built);
        level.bMapSumKept = true;
    }
    return level.MapSum;
}

TSessionSnapshot TGameSession::Snapshot(bool bExplored) {
    const TPlayer* const Player = FLevel.Player.get();
    const TCharMap& CharMap = FLevel.CharMap;
    TSessionSnapshot s;
    s.seedBytes = FSeedBytes;
    s.bRooms = FbRooms;
    s.looksSeed = FLooksSeed;
    s.tick = FTick;
    s.view = View;
    if (bExplored) s.explored = FExplored.Pack();
    s.tally = FTally;
    s.random = FLevel.GameRandom;
    s.prevAlign = FLevel.PrevAlign;
    s.bSprint = FbSprint;
    if (!Player) return s;
    s.bHasPlayer = true;
    s.player = Player->State();
    s.playerDropHandled = Player->DropHandled();
    const TCharMap& built = BuiltMap();
    for (int x = 0; x < MapSize; ++x) {
        if (std::memcmp(CharMap[x], built[x], sizeof(CharMap[x])) == 0) continue;
        for (int y = 0; y < MapSize; ++y)
            if (CharMap[x][y] != built[x][y])
                s.mapChanges.push_back(
                    {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), CharMap[x][y]});
    }
    return s;
}

void TGameSession::Restore(const TSessionSnapshot& s) {
    TCharMap& CharMap = FLevel.CharMap;
    TGameObserver* const observer = std::exchange(FObserver, &FNullObserver);
    // The map's sum comes back with the map: the sum of the map it starts
    // from, and each change's difference.
    if (!s.bHasPlayer) {
        ReleaseLevel(FLevel);
        ClearCharMap(CharMap);
        FbBuiltMapValid = false;
        FLevel.MapSum = 0;
    } else if (FLevel.Player && FbBuiltMapValid && s.seedBytes == FSeedBytes &&
               s.bRooms == FbRooms && s.looksSeed == FLooksSeed) {
        // The same game: its things stand as built; only the map goes back.
        std::memcpy(CharMap, FBuiltLevel->CharMap, sizeof(TCharMap));
        FLevel.MapSum = BuiltMapSum();
    } else {
        FSeedBytes = s.seedBytes;
        FbRooms = s.bRooms;
        FLooksSeed = s.looksSeed;
        BuildGame(FLevel);
        // The level as built is this one, before the snapshot's changes.
        TLevelState& built = BuiltLevel();
        std::memcpy(built.CharMap, CharMap, sizeof(TCharMap));
        FbBuiltMapValid = true;
        built.MapSum = FLevel.MapSum = MapSumOf(CharMap);
        built.bMapSumKept = true;
    }
    FLevel.bMapSumKept = true;
    FSeedBytes = s.seedBytes;
    FbRooms = s.bRooms;
    FLooksSeed = s.looksSeed;
    for (const TMapChange& c : s.mapChanges) {
        TMapCode& at = CharMap[c.x][c.y];
        FLevel.MapSum += MapSumTerm(c.x, c.y, c.code) - MapSumTerm(c.x, c.y, at);
        at = c.code;
    }
    FLevel.MapChangedFrom = 0;
    FObserver = observer;
    if (TPlayer* player = FLevel.Player.get()) {
        player->SetState(s.player);
        player->SetDropHandled(s.playerDropHandled);
        ShowMagicOnGauge(FLevel, player->Magic());
    }
    FTick = s.tick;
    FbSprint = s.bSprint;
    FbSprintOver = FbSprint && FTick >= SprintTicks;
    View = s.view;
    FExplored.Unpack(s.explored);
    FTally = s.tally;
    FLevel.GameRandom = s.random;
    FLevel.PrevAlign = s.prevAlign;
    FObserver->ViewMoved();
}

} // namespace trels
