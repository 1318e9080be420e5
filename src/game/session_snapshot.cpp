// Snapshots of a game, their restoring, and the digest that runs compare.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "game/session.h"
#include "world/page_memory.h"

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

// Fresh pages cost a fault each on a virtual machine, more than the copy
// itself; the copy's memory comes in one call, once.
TMapCopy* NewMapCopy() {
    if (void* memory = AllocatePageMemory(sizeof(TMapCopy))) {
        PopulateForWriting(memory, sizeof(TMapCopy));
        TMapCopy* copy = new (memory) TMapCopy;
        copy->bPageMemory = true;
        return copy;
    }
    return new TMapCopy;
}

void DeleteMapCopy(TMapCopy* copy) {
    if (!copy->bPageMemory) {
        delete copy;
        return;
    }
    copy->~TMapCopy();
    FreePageMemory(copy, sizeof(TMapCopy));
}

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

const TMapCopy& TGameSession::BuiltMap() {
    if (FbBuiltMapValid) return *FBuiltMap;
    if (!FBuiltMap) FBuiltMap = NewMapCopy();
    // The level is built again from the same seeds, and what was played is
    // put back around it. The things come out as they were: only the player
    // changes after the build. Nothing of the rebuild reaches the window.
    TCharMap& CharMap = FLevel.CharMap;
    std::memcpy(FBuiltMap->cells, CharMap, sizeof(TCharMap));
    const TThingState player = FLevel.Player->State();
    const bool bDropHandled = FLevel.Player->DropHandled();
    const TGameRandom random = FLevel.GameRandom;
    TGameObserver* const observer = std::exchange(FObserver, &FNullObserver);

    BuildGame();
    // The built level into the copy, the played one back into the map.
    std::swap_ranges(&CharMap[0][0], &CharMap[0][0] + MapSize * MapSize, &FBuiltMap->cells[0][0]);
    FLevel.Player->SetState(player);
    FLevel.Player->SetDropHandled(bDropHandled);
    FLevel.GameRandom = random;
    FObserver = observer;
    FbBuiltMapValid = true;
    return *FBuiltMap;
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
    s.random = FLevel.GameRandom;
    s.prevAlign = FLevel.PrevAlign;
    if (!Player) return s;
    s.bHasPlayer = true;
    s.player = Player->State();
    s.playerDropHandled = Player->DropHandled();
    const TMapCopy& built = BuiltMap();
    for (int x = 0; x < MapSize; ++x) {
        if (std::memcmp(CharMap[x], built.cells[x], sizeof(CharMap[x])) == 0) continue;
        for (int y = 0; y < MapSize; ++y)
            if (CharMap[x][y] != built.cells[x][y])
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
        std::memcpy(CharMap, FBuiltMap->cells, sizeof(TCharMap));
    } else {
        FSeedBytes = s.seedBytes;
        FbRooms = s.bRooms;
        FLooksSeed = s.looksSeed;
        BuildGame();
        if (!FBuiltMap) FBuiltMap = NewMapCopy();
        std::memcpy(FBuiltMap->cells, CharMap, sizeof(TCharMap));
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
    View = s.view;
    FExplored = s.explored;
    FLevel.GameRandom = s.random;
    FLevel.PrevAlign = s.prevAlign;
    FObserver->ViewMoved();
}

} // namespace trels
