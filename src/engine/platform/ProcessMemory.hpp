// The process's own memory use, as the operating system counts it (soak runs, tools).
#pragma once

#include <cstdint>
#include <optional>

namespace Engine {

// Bytes of the process resident in memory; none where the system does not tell.
std::optional<uint64_t> ResidentMemoryBytes();

}  // namespace Engine
