#include "storage/page_populate.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace trels {

namespace {
#ifdef MADV_POPULATE_WRITE
constexpr int PopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int PopulateWrite = 23; // the value since Linux 5.14
#endif
} // namespace

void PopulateForWriting(void* memory, std::size_t bytes) {
    if (!memory || bytes == 0) return;
    // The advice takes whole pages: from the page that holds the first byte.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t start = first / page * page;
    madvise(reinterpret_cast<void*>(start), bytes + (first - start), PopulateWrite);
}

} // namespace trels
