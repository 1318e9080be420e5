#pragma once
// The range test of the debug page: many draws of GameRandomRange(13) counted
// into 13 buckets, continuing from the generator's present state.
#include <cstdint>

#include "random/mt19937.h"

namespace trels {

constexpr std::uint32_t RangeTestBuckets = 13;
constexpr std::uint64_t RangeTestDraws = 100000000;

// Adds the counts of `draws` draws of GameRandomRange(13) to counts[0..12].
void RunRangeTest(TGameRandom& r, std::uint32_t counts[RangeTestBuckets], std::uint64_t draws);

} // namespace trels
