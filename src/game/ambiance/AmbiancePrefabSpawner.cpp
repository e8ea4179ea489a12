#include "game/ambiance/AmbiancePrefabSpawner.hpp"

#include "engine/core/Random.hpp"
#include "game/ambiance/AmbianceController.hpp"

namespace Ambiance {

void AmbiancePrefabSpawner::Awake() {
    AmbianceController* controller = AmbianceController::Instance();
    if (controller == nullptr) return;
    controller->OnAmbianceChange.AddListener([this] { OnAmbianceChange(); }, this);
    OnAmbianceChange();
}

void AmbiancePrefabSpawner::OnReset() {
    const Engine::Transform* held = Instance();
    if (held != nullptr && held->GetParent() == &GetTransform()) return;
    // What it held went back to its pool with the object.
    instance = nullptr;
    OnAmbianceChange();
}

void AmbiancePrefabSpawner::OnAmbianceChange() {
    // A spawner waiting in a pool takes nothing: it follows the theme when taken again.
    if (!GetSceneObject()->IsActiveInHierarchy()) return;
    AmbianceController* controller = AmbianceController::Instance();
    const AmbianceDef* ambiance = controller ? controller->CurrentAmbianceToUse() : nullptr;
    if (ambiance == nullptr) return;
    const SpecialPrefabDef* entry = ambiance->GetSpecialPrefab(prefabId);
    if (entry == nullptr) return;  // whatever the spawner holds stays
    if (instance && entry->prefab.Get() == prefab.Get()) return;
    Clean();
    prefab = entry->prefab;
    const float t = Engine::Random::Value();
    Spawn();
    if (Engine::Transform* copy = instance.Get())
        copy->SetLocalPosition(entry->offsetMin + t * (entry->offsetMax - entry->offsetMin));
}

}  // namespace Ambiance
