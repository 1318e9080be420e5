#pragma once
// Pages that are about to be written, asked of the kernel in one call instead
// of one fault per page, which on a virtual machine costs far more.
#include <cstddef>

namespace trels {

// Supplies the pages of the range now; their contents stay as they are.
// Kernels before 5.14 refuse the advice, and the pages then come by faults
// when first written, as without it.
void PopulateForWriting(void* memory, std::size_t bytes);

} // namespace trels
