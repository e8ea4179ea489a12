/*
 * Copies the colour entry matching its id into the particle system's start colour, through one
 * handler used both at start and on later changes.
 */
#include "game/ambiance/AmbiantParticleColor.hpp"

#include "game/ambiance/AmbianceController.hpp"

namespace Ambiance {

void AmbiantParticleColor::Start() {
    part = GetComponent<Engine::ParticleSystem>();
    if (AmbianceController* controller = AmbianceController::Instance())
        controller->OnAmbianceChange.AddListener([this] { onAmbianceChange(); }, this);
    // Takes the ambiance already in force instead of waiting for the next change.
    onAmbianceChange();
}

void AmbiantParticleColor::onAmbianceChange() {
    Engine::ParticleSystem* system = part.Get();
    if (system == nullptr) return;
    AmbianceController* controller = AmbianceController::Instance();
    const AmbianceDef* ambiance = controller ? controller->CurrentAmbiance() : nullptr;
    if (ambiance == nullptr) return;
    // An id the ambiance does not list leaves the previous colour in place.
    if (const SpecialColorDef* entry = ambiance->GetSpecialColor(id)) system->main.startColor = entry->color;
}

}  // namespace Ambiance
