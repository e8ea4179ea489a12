// The process's own memory use, as the operating system counts it (soak runs, tools).
#pragma once

#include <cstdint>
#include <optional>

namespace Engine {

// Bytes of the process resident in memory; none where the system does not tell.
std::optional<uint64_t> ResidentMemoryBytes();

// The C library's heap: bytes handed out and bytes it keeps free for later (freed, not returned
// to the system). None where the library does not tell.
struct HeapUse {
    uint64_t inUse = 0;
    uint64_t keptFree = 0;
};
std::optional<HeapUse> HeapMemory();

// Hands the memory the C library keeps free back to the system, so that after a big teardown (a
// level's sections) the process does not keep the old level's pages. Nothing where the library
// cannot. Costs a walk of the heap: for state changes, not for every frame.
void ReturnFreeMemory();

// Keeps freed blocks of up to a few megabytes in the heap instead of handing them back to the
// system at once. A software GL driver frees and takes back a frame-sized buffer (about 2 MB at
// 540x960) once or twice a frame; by default each free returns the heap's top and the next frame
// faults every page of it in again, about a tenth of a windowed frame. ReturnFreeMemory still
// returns everything.
void KeepFrameSizedBlocks();

}  // namespace Engine
