/*
 * Works through the overrides on a local copy of the renderer's material list and hands the copy
 * back once at the end. A material that cannot be found abandons the whole set, while a bad slot
 * index costs only its own entry.
 */
#include "game/ambiance/AmbianceSpecialColorArray.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/Renderer.hpp"
#include "game/ambiance/AmbianceController.hpp"

namespace Ambiance {

void AmbianceSpecialColorArray::Apply() {
    Engine::Renderer* renderer = GetComponent<Engine::Renderer>();
    if (renderer == nullptr) return;
    std::vector<Engine::Material*> materials = renderer->GetSharedMaterials();
    AmbianceController* controller = AmbianceController::Instance();
    for (const MaterialOverride& o : ids) {
        // Passes false for the flip, so entries here cannot ask for a mirrored material as
        // AmbianceSpecialColor can.
        Engine::Material* material = controller ? controller->GetSpecialMat(o.specialMatId, false) : nullptr;
        if (material == nullptr) {
            // The renderer keeps its old list, slots filled so far in the copy included.
            Engine::Log::Error(fmt::format("AmbianceSpecialColorArray failed to find special material id {}",
                                           o.specialMatId),
                               this);
            return;
        }
        if (o.rendererIdx >= 0 && static_cast<size_t>(o.rendererIdx) < materials.size()) {
            materials[static_cast<size_t>(o.rendererIdx)] = material;
        } else {
            // No return here: with two slots, an entry for slot 2 is logged and the entries after
            // it still apply.
            Engine::Log::Error(
                fmt::format("AmbianceSpecialColorArray failed to set material at index {}, renderer "
                            "max index is {}",
                            o.rendererIdx, static_cast<int>(materials.size()) - 1),
                this);
        }
    }
    renderer->SetSharedMaterials(materials);
}

}  // namespace Ambiance
