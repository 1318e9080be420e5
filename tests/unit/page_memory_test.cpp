// Page memory: every byte of a block is the block's, zeroed, and its 2 MB
// boundary falls where the caller asked, so that what comes before it stays
// out of the first huge page.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "world/page_memory.h"

using namespace trels;

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

} // namespace

TEST(PageMemory, TheBoundaryFallsAtTheLeadRoundedUpToAPageAndTheWholeBlockIsWritable) {
    struct TCase {
        std::size_t bytes;
        std::size_t lead;
        std::size_t boundaryAt; // bytes into the block
    };
    // The view's back buffer at the game's first size: 2.43 MB with its
    // reserve rows, 297 KB of them above.
    const TCase cases[] = {
        {3'088'384, 0, 0},
        {3'088'384, 1, kPage},
        {3'088'384, 297'472, 299'008},
        {3'088'384, 3 * kPage, 3 * kPage},
        {100, 5'000'000, kPage}, // never beyond the block
        {kHugePage + 1, kHugePage, kHugePage},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, lead " << c.lead);
        auto* memory = static_cast<unsigned char*>(AllocatePageMemory(c.bytes, c.lead));
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % kPage, 0u);
        EXPECT_EQ((reinterpret_cast<std::uintptr_t>(memory) + c.boundaryAt) % kHugePage, 0u);
        EXPECT_EQ(memory[0], 0);
        EXPECT_EQ(memory[c.bytes - 1], 0);
        std::memset(memory, 0x5a, c.bytes);
        FreePageMemory(memory, c.bytes);
    }
    EXPECT_EQ(AllocatePageMemory(0, kPage), nullptr);
}
