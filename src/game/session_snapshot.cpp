// Snapshots of a game, their restoring, and the digest that runs compare.
#include <cstring>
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

std::uint64_t CharMapHash(const TCharMap& map) {
    // The hash reads every code as 16 bits, four to a word, as it did when
    // the map held two bytes a position: recordings carry it, and their
    // checks must keep passing. Four words at a time in four lanes: the
    // multiplications overlap.
    constexpr std::size_t kCodesPerWord = 4;
    constexpr std::size_t kWords = sizeof(TCharMap) / sizeof(TMapCode) / kCodesPerWord;
    static_assert(sizeof(TMapCode) == 1 && kWords % 4 == 0);
    const TMapCode* codes = &map[0][0];
    std::uint64_t lane[4] = {kHashStart, kHashStart + 1, kHashStart + 2, kHashStart + 3};
    for (std::size_t i = 0; i < kWords; i += 4) {
        for (int k = 0; k < 4; ++k) {
            const TMapCode* c = codes + (i + k) * kCodesPerWord;
            const std::uint64_t w = std::uint64_t{c[0]} | std::uint64_t{c[1]} << 16 |
                                    std::uint64_t{c[2]} << 32 | std::uint64_t{c[3]} << 48;
            lane[k] = (lane[k] ^ w) * kHashStep;
        }
    }
    return Mix(Mix(Mix(Mix(lane[0]) ^ lane[1]) ^ lane[2]) ^ lane[3]);
}

TSessionDigest TGameSession::Digest() const {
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
    d.mapHash = CharMapHash(FLevel.CharMap);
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
        BuildGame(built);
        FbBuiltMapValid = true;
    }
    return built.CharMap;
}

TSessionSnapshot TGameSession::Snapshot() {
    const TPlayer* const Player = FLevel.Player.get();
    const TCharMap& CharMap = FLevel.CharMap;
    TSessionSnapshot s;
    s.seedBytes = FSeedBytes;
    s.bRooms = FbRooms;
    s.looksSeed = FLooksSeed;
    s.tick = FTick;
    s.view = View;
    s.explored = FExplored;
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
    if (!s.bHasPlayer) {
        ReleaseLevel(FLevel);
        ClearCharMap(CharMap);
        FbBuiltMapValid = false;
    } else if (FLevel.Player && FbBuiltMapValid && s.seedBytes == FSeedBytes &&
               s.bRooms == FbRooms && s.looksSeed == FLooksSeed) {
        // The same game: its things stand as built; only the map goes back.
        std::memcpy(CharMap, FBuiltLevel->CharMap, sizeof(TCharMap));
    } else {
        FSeedBytes = s.seedBytes;
        FbRooms = s.bRooms;
        FLooksSeed = s.looksSeed;
        BuildGame(FLevel);
        // The level as built is this one, before the snapshot's changes.
        std::memcpy(BuiltLevel().CharMap, CharMap, sizeof(TCharMap));
        FbBuiltMapValid = true;
    }
    FSeedBytes = s.seedBytes;
    FbRooms = s.bRooms;
    FLooksSeed = s.looksSeed;
    for (const TMapChange& c : s.mapChanges)
        CharMap[c.x][c.y] = c.code;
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
    FExplored = s.explored;
    FTally = s.tally;
    FLevel.GameRandom = s.random;
    FLevel.PrevAlign = s.prevAlign;
    FObserver->ViewMoved();
}

} // namespace trels
