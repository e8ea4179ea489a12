// Heap allocations as counted by a program that replaces the global operator new (the game in
// development builds, the allocation tests): the replacement notes each one here. Programs without
// a replacement count nothing, and say so.
#pragma once

#include <cstdint>

namespace Engine::Allocations {

// Called by the replaced operator new; allocates nothing itself.
void Note() noexcept;
// Marks the program as counting (its replacement is linked in).
void SetCounted() noexcept;
bool Counted() noexcept;
// Allocations noted since the program started.
uint64_t Total() noexcept;

}  // namespace Engine::Allocations
