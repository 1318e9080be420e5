/*
 * Wraps a block of page memory in a QImage that frees the block itself when its last copy goes.
 */
#include "shell/page_image.h"

#include "world/page_memory.h"

namespace trels {

QImage NewPageImage(QSize size) {
    struct TBlock {
        void* memory;
        std::size_t bytes;
    };
    // The cast comes first so that the product is computed in size_t, not int.
    const std::size_t bytes = static_cast<std::size_t>(size.width()) * 4 * size.height();
    void* memory = bytes ? AllocatePageMemory(bytes) : nullptr;
    if (!memory) return QImage();
    // The drawing that follows writes every page.
    PopulateForWriting(memory, bytes);
    // Freeing needs the size as well as the address, so both travel in a heap block that is
    // deleted here.
    const auto release = [](void* info) {
        const auto* block = static_cast<TBlock*>(info);
        FreePageMemory(block->memory, block->bytes);
        delete block;
    };
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), size.width() * 4,
                  QImage::Format_RGB32, release, new TBlock{memory, bytes});
}

} // namespace trels
