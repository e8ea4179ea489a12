#include "engine/core/Allocations.hpp"

#include <atomic>

namespace Engine::Allocations {

namespace {
std::atomic<uint64_t> gTotal{0};
std::atomic<bool> gCounted{false};
}  // namespace

void Note() noexcept {
    gTotal.fetch_add(1, std::memory_order_relaxed);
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
