/*
 * Looks up an ambiance's special entries by id and lets designer tools apply the asset to the
 * running game. The three getters share one linear search, and both operations go through the
 * AmbianceController instance, doing nothing when there is none.
 */
#include "game/ambiance/AmbianceDef.hpp"

#include "game/ambiance/AmbianceController.hpp"

namespace Ambiance {

namespace {
template <typename Entry>
const Entry* FirstWithId(const std::vector<Entry>& entries, std::string_view id) {
    for (const Entry& e : entries) {
        // Points into the asset's own vector, so changing that list can invalidate the result.
        if (e.id == id) return &e;
    }
    return nullptr;
}
}  // namespace

const SpecialColorDef* AmbianceDef::GetSpecialColor(std::string_view id) const {
    return FirstWithId(specialColors, id);
}

const SpecialPrefabDef* AmbianceDef::GetSpecialPrefab(std::string_view id) const {
    return FirstWithId(specialPrefabs, id);
}

const SpecialMeshDef* AmbianceDef::GetSpecialMesh(std::string_view id) const {
    return FirstWithId(specialMeshes, id);
}

void AmbianceDef::Try() {
    if (AmbianceController* controller = AmbianceController::Instance()) controller->TryAmbiance(this, false);
}

void AmbianceDef::TryFire() {
    if (AmbianceController* controller = AmbianceController::Instance()) controller->TryAmbiance(this, true);
}

}  // namespace Ambiance
