/*
 * Checks the ambiance list and the special materials, reporting each problem to the read context
 * with the path of the entry at fault.
 */
#include "game/ambiance/AmbiancesDef.hpp"

#include <fmt/format.h>

#include "engine/data/DataContext.hpp"

namespace Ambiance {

void AmbiancesDef::Validate(Engine::ReadContext& context) const {
    if (ambiances.empty()) context.Error("the ambiance list is empty: no level has a look");
    for (size_t i = 0; i < ambiances.size(); ++i) {
        // Indices count from zero, so an empty third entry is reported at /ambiances/2.
        if (!ambiances[i]) context.ErrorAt(fmt::format("/ambiances/{}", i), "the ambiance is empty");
    }
    for (size_t i = 0; i < specialsMatRef.size(); ++i) {
        if (specialsMatRef[i].id.empty())
            context.ErrorAt(fmt::format("/specialsMatRef/{}/id", i), "a special material needs an id");
        // Tested apart from the id, so an entry lacking both gets two errors.
        if (!specialsMatRef[i].materialRef)
            context.ErrorAt(fmt::format("/specialsMatRef/{}/materialRef", i),
                            "the special material names no material");
    }
}

}  // namespace Ambiance
