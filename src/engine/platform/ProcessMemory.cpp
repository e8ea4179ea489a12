#include "engine/platform/ProcessMemory.hpp"

#include <cstdio>

#if defined(__linux__)
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Engine {

std::optional<uint64_t> ResidentMemoryBytes() {
#if defined(__linux__)
    // The second field of statm: resident pages.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return std::nullopt;
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(f, "%llu %llu", &size, &resident);
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    if (read != 2 || page <= 0) return std::nullopt;
    return static_cast<uint64_t>(resident) * static_cast<uint64_t>(page);
#else
    return std::nullopt;
#endif
}

std::optional<HeapUse> HeapMemory() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    // Small blocks sit in the arenas; large ones are mapped on their own.
    return HeapUse{static_cast<uint64_t>(info.uordblks) + static_cast<uint64_t>(info.hblkhd),
                   static_cast<uint64_t>(info.fordblks)};
#else
    return std::nullopt;
#endif
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void KeepFrameSizedBlocks() {
#if defined(__GLIBC__)
    // Blocks under 4 MB come from the heap rather than a mapping of their own, and up to 16 MB
    // free at its top stays there.
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
#endif
}

}  // namespace Engine
