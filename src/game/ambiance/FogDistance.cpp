/*
 * Reports a fog range with no depth: equal values fail too, so 240 to 240 is an error.
 */
#include "game/ambiance/FogDistance.hpp"

#include <fmt/format.h>

#include "engine/data/DataContext.hpp"

namespace Ambiance {

void FogDistance::Validate(Engine::ReadContext& context) const {
    if (end <= start)
        context.Error(fmt::format(
            "the fog ends at {} before it starts at {}: the end must lie beyond the start", end, start));
}

}  // namespace Ambiance
