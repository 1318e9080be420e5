// Speed of the seeded world, each case beside its peer in the same run.
#include <benchmark/benchmark.h>

#include <random>

#include "game/level.h"
#include "random/game_random.h"
#include "random/random_test.h"
#include "world/char_map.h"
#include "world/host.h"
#include "world/maze.h"
#include "world/maze_drawing.h"

namespace {

using namespace trels;

// One level for the whole run, as the game keeps one.
TLevelState& BenchLevel() {
    static TLevelState level;
    return level;
}

struct BenchOptions : GameOptions {
    bool rooms = true;
    bool MazeRooms() const override { return rooms; }
    bool GhostMode() const override { return false; }
};

void BuildDefaultLevel(benchmark::State& state, bool rooms, THuntMethod method) {
    TLevelState& L = BenchLevel();
    BenchOptions options;
    options.rooms = rooms;
    L.Options = &options;
    for (auto _ : state) {
        SeedGameFromText(L.GameRandom, "Case Nightmare Green");
        BuildLevel(L, method);
        benchmark::DoNotOptimize(L.CharMap[3][3]);
    }
    L.Options = nullptr;
}

// The level build as the game runs it.
void BM_BuildLevel(benchmark::State& state, bool rooms) {
    BuildDefaultLevel(state, rooms, THuntMethod::Incremental);
}
// Peer: the same build with the hunt rescanning every cell after each walk.
void BM_BuildLevelDirectHunt(benchmark::State& state, bool rooms) {
    BuildDefaultLevel(state, rooms, THuntMethod::DirectScan);
}
// The floor under a level build: clearing the map, and a walk over all 25,600
// cells that takes the carving's two draws per step (a direction among up to
// four, then a side kind) and stores a side. No build can do less.
void BM_LevelFloor(benchmark::State& state) {
    TLevelState& L = BenchLevel();
    static TSideKind sides[MazeSize * MazeSize];
    for (auto _ : state) {
        SeedGameFromText(L.GameRandom, "Case Nightmare Green");
        ClearCharMap(L.CharMap);
        for (int step = 0; step < MazeSize * MazeSize; ++step) {
            const std::uint32_t direction =
                GameRandomRange(L.GameRandom, static_cast<std::uint32_t>(step % 4) + 1);
            const std::uint32_t kind = GameRandomRange(L.GameRandom, 100);
            sides[step] = static_cast<TSideKind>((direction + kind) & 3);
        }
        benchmark::DoNotOptimize(L.CharMap[3][3]);
        benchmark::DoNotOptimize(sides[MazeSize]);
    }
}
BENCHMARK(BM_LevelFloor)->Unit(benchmark::kMillisecond);

// The drawing of a carved maze into the map, a part of the level build.
void BM_DrawJoinedMaze(benchmark::State& state) {
    TLevelState& L = BenchLevel();
    BenchOptions options;
    L.Options = &options;
    SeedGameFromText(L.GameRandom, "Case Nightmare Green");
    GenerateMaze(L);
    for (auto _ : state) {
        DrawJoinedMaze(L);
        benchmark::DoNotOptimize(L.CharMap[3][3]);
    }
    L.Options = nullptr;
}
BENCHMARK(BM_DrawJoinedMaze)->Unit(benchmark::kMicrosecond);
// Peer: clearing the map, which the drawing does as it goes.
void BM_ClearMap(benchmark::State& state) {
    TLevelState& L = BenchLevel();
    for (auto _ : state) {
        ClearCharMap(L.CharMap);
        benchmark::DoNotOptimize(L.CharMap[3][3]);
    }
}
BENCHMARK(BM_ClearMap)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(BM_BuildLevel, rooms, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildLevel, norooms, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildLevelDirectHunt, rooms, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildLevelDirectHunt, norooms, false)->Unit(benchmark::kMillisecond);

// A write of the map as the player makes it, a few positions over and over,
// with the map's sum kept (1) or not (0): what keeping it costs a write.
void BM_SetMapChar(benchmark::State& state) {
    TLevelState& L = BenchLevel();
    SeedGameFromText(L.GameRandom, "Case Nightmare Green");
    BuildLevel(L);
    L.MapSum = MapSumOf(L.CharMap);
    L.bMapSumKept = state.range(0) != 0;
    std::uint32_t i = 0;
    for (auto _ : state) {
        SetMapChar(L, 100 + static_cast<int>(i & 7), 200 + static_cast<int>(i >> 3 & 3),
                   glyph::PlayerFirst + (i & 7));
        ++i;
    }
    benchmark::DoNotOptimize(L.MapSum);
    L.bMapSumKept = false;
}
BENCHMARK(BM_SetMapChar)->Arg(0)->Arg(1);

// The map's sum from every position of a built level: once a game, at its
// first check.
void BM_MapSumOf(benchmark::State& state) {
    TLevelState& L = BenchLevel();
    SeedGameFromText(L.GameRandom, "Case Nightmare Green");
    BuildLevel(L);
    for (auto _ : state)
        benchmark::DoNotOptimize(MapSumOf(L.CharMap));
}
BENCHMARK(BM_MapSumOf)->Unit(benchmark::kMicrosecond);

void BM_GameRandomNext(benchmark::State& state) {
    TLevelState& L = BenchLevel();
    SeedGameFromValue(L.GameRandom, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(GameRandomNext(L.GameRandom));
}
BENCHMARK(BM_GameRandomNext);

// Peer: the standard library's engine.
void BM_StdMt19937(benchmark::State& state) {
    std::mt19937 engine(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine());
}
BENCHMARK(BM_StdMt19937);

// The debug page's test: 100,000,000 draws of GameRandomRange(L.GameRandom, 13) into 13 counters.
void BM_RandomTest(benchmark::State& state) {
    TLevelState& L = BenchLevel();
    SeedGameFromValue(L.GameRandom, 1);
    for (auto _ : state) {
        std::uint32_t counts[RangeTestBuckets] = {};
        RunRangeTest(L.GameRandom, counts, RangeTestDraws);
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(BM_RandomTest)->Unit(benchmark::kMillisecond);

// Peer: the same loop over the standard engine with the same multiply-high.
void BM_StdRandomTest(benchmark::State& state) {
    std::mt19937 engine(1);
    for (auto _ : state) {
        std::uint32_t counts[RangeTestBuckets] = {};
        for (std::uint64_t i = 0; i < RangeTestDraws; ++i)
            ++counts[(static_cast<std::uint64_t>(engine()) * RangeTestBuckets) >> 32];
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(BM_StdRandomTest)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
