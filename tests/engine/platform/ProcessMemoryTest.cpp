#include "engine/platform/ProcessMemory.hpp"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define WRECKWAY_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WRECKWAY_OWN_ALLOCATOR 1
#endif
#endif

namespace {

// A level's teardown in small: many small blocks freed under one still in use, so the C library
// cannot give them back on its own by shrinking the heap's top.
TEST(ProcessMemory, FreedSmallBlocksGoBackToTheSystem) {
#if defined(WRECKWAY_OWN_ALLOCATOR)
    GTEST_SKIP() << "the address sanitizer's allocator keeps its own memory";
#else
    if (!Engine::ResidentMemoryBytes() || !Engine::HeapMemory()) GTEST_SKIP() << "no memory figures here";
    constexpr size_t kBlocks = 16 * 1024;
    constexpr size_t kBlock = 1024;  // well below the size the library maps on its own
    constexpr uint64_t kMB = 1024 * 1024;
    const uint64_t start = *Engine::ResidentMemoryBytes();
    std::vector<volatile char*> blocks(kBlocks);
    for (volatile char*& b : blocks) {
        b = static_cast<volatile char*>(std::malloc(kBlock));
        ASSERT_NE(b, nullptr);
        for (size_t i = 0; i < kBlock; i += 64) b[i] = 1;  // touched, so resident
    }
    volatile char* pin = static_cast<volatile char*>(std::malloc(kBlock));
    const uint64_t held = *Engine::ResidentMemoryBytes();
    ASSERT_GT(held, start + 12 * kMB) << "the blocks were not made";
    for (volatile char* b : blocks) std::free(const_cast<char*>(b));
    const uint64_t freed = *Engine::ResidentMemoryBytes();
    Engine::ReturnFreeMemory();
    const uint64_t returned = *Engine::ResidentMemoryBytes();
    std::free(const_cast<char*>(pin));
    // 16 MB were freed; most of them must leave the process.
    EXPECT_LT(returned + 8 * kMB, freed)
        << "resident with the blocks " << held << ", freed " << freed << ", given back " << returned;
#endif
}

// A frame-sized block freed stays in the heap for the next frame, instead of going back to the
// system and faulting its pages in again when it is taken once more.
TEST(ProcessMemory, FrameSizedBlocksStayInTheHeap) {
#if defined(WRECKWAY_OWN_ALLOCATOR)
    GTEST_SKIP() << "the address sanitizer's allocator keeps its own memory";
#else
    if (!Engine::HeapMemory()) GTEST_SKIP() << "no heap figures here";
    Engine::KeepFrameSizedBlocks();
    constexpr size_t kFrame = 540 * 960 * 4;
    auto* block = static_cast<volatile char*>(std::malloc(kFrame));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < kFrame; i += 4096) block[i] = 1;
    std::free(const_cast<char*>(block));
    EXPECT_GE(Engine::HeapMemory()->keptFree, kFrame) << "the freed block went back to the system";
#endif
}

}  // namespace
