/*
 * Looks its id up in the hidden list of the ambiance in force and switches the renderer off on a
 * match, on otherwise.
 */
#include "game/ambiance/AmbianceHide.hpp"

#include <algorithm>

#include "engine/render/Renderer.hpp"
#include "game/ambiance/AmbianceController.hpp"

namespace Ambiance {

void AmbianceHide::OnStart() {
    if (AutoApply()) Apply();
    // Subscribes even when auto-apply is off, so that flag skips only the first pass.
    if (AmbianceController* controller = AmbianceController::Instance())
        controller->OnAmbianceChange.AddListener([this] { Apply(); }, this);
}

void AmbianceHide::Apply() {
    Engine::Renderer* renderer = GetComponent<Engine::Renderer>();
    AmbianceController* controller = AmbianceController::Instance();
    const AmbianceDef* ambiance = controller ? controller->CurrentAmbianceToUse() : nullptr;
    // Without an ambiance the renderer keeps its present state.
    if (renderer == nullptr || ambiance == nullptr) return;
    const auto& hidden = ambiance->hiddenElementsIds;
    renderer->SetEnabled(std::find(hidden.begin(), hidden.end(), id) == hidden.end());
}

}  // namespace Ambiance
