/*
 * Counts heap allocations in one relaxed atomic shared by all threads, with a per-thread depth
 * that suspends counting; a relaxed total orders no other memory.
 */
#include "engine/core/Allocations.hpp"

#include <atomic>

namespace Engine::Allocations {

namespace {
std::atomic<uint64_t> gTotal{0};
std::atomic<bool> gCounted{false};
// A depth, not a flag: after nested Apart objects, counting resumes only when the outermost
// closes.
thread_local int tApartDepth = 0;
}  // namespace

void Note() noexcept {
    if (tApartDepth > 0) return;
    gTotal.fetch_add(1, std::memory_order_relaxed);
}

Apart::Apart() noexcept {
    ++tApartDepth;
}

Apart::~Apart() {
    --tApartDepth;
}

void SetCounted() noexcept {
    gCounted.store(true, std::memory_order_relaxed);
}

bool Counted() noexcept {
    return gCounted.load(std::memory_order_relaxed);
}

uint64_t Total() noexcept {
    return gTotal.load(std::memory_order_relaxed);
}

}  // namespace Engine::Allocations
