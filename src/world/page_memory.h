#pragma once
// Memory for large buffers that are written whole soon after they are made:
// the map, the view's back buffer. It is aligned to 2 MB and offered to the
// kernel for transparent huge pages, so that its first use costs a fault per
// 2 MB instead of one per 4 KB page, which on a virtual machine is most of
// the time a fresh buffer takes. It comes zeroed, like any new page.
#include <cstddef>

namespace trels {

// nullptr when the system has no memory to give. With lead, the 2 MB
// boundary falls lead bytes into the block (rounded up to a whole page), so
// that rows kept in reserve before the part written first stay out of its
// first huge page and cost nothing until they are used.
void* AllocatePageMemory(std::size_t bytes, std::size_t lead = 0);
// Takes back what AllocatePageMemory gave for the same number of bytes.
void FreePageMemory(void* memory, std::size_t bytes);

// Supplies the pages of a range that is about to be written now, in one call
// instead of one fault per page, which on a virtual machine costs far more;
// their contents stay as they are. Kernels before 5.14 refuse the advice, and
// the pages then come by faults when first written, as without it.
void PopulateForWriting(void* memory, std::size_t bytes);

} // namespace trels
