#include "world/page_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace trels {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23; // the value since Linux 5.14
#endif

constexpr std::size_t RoundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}
} // namespace

void* AllocatePageMemory(std::size_t bytes, std::size_t lead) {
    if (bytes == 0) return nullptr;
    const std::size_t length = RoundUp(bytes, kPage);
    const std::size_t before = std::min(RoundUp(lead, kPage), length);
    // Reserve enough to find a 2 MB boundary inside, then give back the
    // parts before and after the block around it.
    void* reserved = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(reserved);
    const std::uintptr_t first = RoundUp(start + before, kHugePage) - before;
    if (first > start) munmap(reserved, first - start);
    const std::uintptr_t end = start + length + kHugePage;
    if (end > first + length) munmap(reinterpret_cast<void*>(first + length), end - first - length);
    void* memory = reinterpret_cast<void*>(first);
    // Only a hint: where huge pages are off, the memory works the same.
    madvise(memory, length, MADV_HUGEPAGE);
    return memory;
}

void FreePageMemory(void* memory, std::size_t bytes) {
    if (memory) munmap(memory, RoundUp(bytes, kPage));
}

void PopulateForWriting(void* memory, std::size_t bytes) {
    if (!memory || bytes == 0) return;
    // The advice takes whole pages: from the page that holds the first byte.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t start = first / page * page;
    madvise(reinterpret_cast<void*>(start), bytes + (first - start), kPopulateWrite);
}

} // namespace trels
