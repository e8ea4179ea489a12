/*
 * Fetches a material from the controller by id and swaps it into one slot of the renderer's
 * material list. A missing controller, an unknown id or a bad slot logs an error and leaves the
 * renderer as it was.
 */
#include "game/ambiance/AmbianceSpecialColor.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/Renderer.hpp"
#include "game/ambiance/AmbianceController.hpp"

namespace Ambiance {

void AmbianceSpecialColor::Apply() {
    Engine::Renderer* renderer = GetComponent<Engine::Renderer>();
    if (renderer == nullptr) return;
    AmbianceController* controller = AmbianceController::Instance();
    Engine::Material* material = controller ? controller->GetSpecialMat(id, allowFlip) : nullptr;
    if (material == nullptr) {
        Engine::Log::Error(fmt::format("AmbianceSpecialColor failed to find special material id {}", id),
                           this);
        return;
    }
    std::vector<Engine::Material*> materials = renderer->GetSharedMaterials();
    // The sign is tested before the cast, which would turn -1 into a huge size_t; with two slots,
    // 0 and 1 pass and 2 is refused.
    if (matIdx < 0 || static_cast<size_t>(matIdx) >= materials.size()) {
        Engine::Log::Error(
            fmt::format("AmbianceSpecialColor material index {} is outside the renderer's {} slots", matIdx,
                        materials.size()),
            this);
        return;
    }
    materials[static_cast<size_t>(matIdx)] = material;
    renderer->SetSharedMaterials(materials);
}

}  // namespace Ambiance
