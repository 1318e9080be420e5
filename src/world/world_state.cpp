#include "world/world_state.h"

#include <iterator>

#include "world/page_memory.h"

namespace trels {

namespace {
TCharMap& MakeCharMap(bool& bPageMemory) {
    // Drawing the map is the first thing every level build does, and at
    // start-up that first touch of fresh pages is most of the build's time;
    // huge pages, asked for in one call, make it a handful of faults.
    if (void* memory = AllocatePageMemory(sizeof(TCharMap))) {
        PopulateForWriting(memory, sizeof(TCharMap));
        bPageMemory = true;
        return *static_cast<TCharMap*>(memory);
    }
    return *reinterpret_cast<TCharMap*>(new TCharMap{});
}
} // namespace

TWorldState::TWorldState() : CharMap(MakeCharMap(bPageMemory_)), MazeCells{}, GameRandom{} {
    // Every build writes all the cells; their pages come in one call.
    PopulateForWriting(MazeCells, sizeof(MazeCells));
}

TWorldState::~TWorldState() {
    if (bPageMemory_)
        FreePageMemory(&CharMap, sizeof(TCharMap));
    else
        delete[] std::data(CharMap); // the rows that new TCharMap{} gave
}

} // namespace trels
