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
// Allocations noted since the program started, less those made apart.
uint64_t Total() noexcept;

// While one is open, the thread's allocations are left out of the total: the work of a stand-in
// for the player (the bot) is not the game's frame.
class Apart {
public:
    Apart() noexcept;
    ~Apart();
    Apart(const Apart&) = delete;
    Apart& operator=(const Apart&) = delete;
};

}  // namespace Engine::Allocations
