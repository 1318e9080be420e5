#include "random/random_test.h"

#include <algorithm>

#include "random/mt19937.h"

namespace trels {

namespace {
inline std::uint32_t Range13(std::uint32_t r) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(r) * RangeTestBuckets) >> 32);
}
} // namespace

void RunRangeTest(TGameRandom& r, std::uint32_t counts[RangeTestBuckets], std::uint64_t draws) {
    // Four sets of counters: two equal results in a row then touch different
    // memory, so the loop does not wait on its own last store.
    std::uint32_t lanes[4][16] = {};
    std::uint64_t done = 0;
    while (done < draws) {
        if (r.index >= MtN) GameRandomRegenerate(r);
        const int ready = MtN - r.index;
        const int chunk = static_cast<int>(std::min<std::uint64_t>(ready, draws - done));
        const std::uint32_t* p = r.tempered + r.index;
        int i = 0;
        for (; i + 4 <= chunk; i += 4) {
            ++lanes[0][Range13(p[i])];
            ++lanes[1][Range13(p[i + 1])];
            ++lanes[2][Range13(p[i + 2])];
            ++lanes[3][Range13(p[i + 3])];
        }
        for (; i < chunk; ++i)
            ++lanes[0][Range13(p[i])];
        r.index += chunk;
        done += static_cast<std::uint64_t>(chunk);
    }
    for (std::uint32_t b = 0; b < RangeTestBuckets; ++b)
        counts[b] += lanes[0][b] + lanes[1][b] + lanes[2][b] + lanes[3][b];
}

} // namespace trels
