/*
 * Creates one pooled vehicle from this point's unlocked entries. Setup stores the level's
 * generator before calling Spawn, because the draw reads it. Spawn then activates the instance,
 * gives it the stats of its definition and hands it to the AI manager when there is one. Without a
 * core, a drawn entry, a prefab or an instance it returns early and leaves spawned as it was.
 */
#include "game/runner/SpawnVehicule.hpp"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.hpp"
#include "game/core/CoreController.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "game/runner/AIManager.hpp"
#include "game/runner/Vehicule.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

void SpawnVehicule::VehiculeDataPoolElem::DeclareFields(Engine::FieldDeclarer<VehiculeDataPoolElem>& f) {
    f.Field("element", &VehiculeDataPoolElem::element).Field("weight", &VehiculeDataPoolElem::weight);
}

void SpawnVehicule::DeclareFields(Engine::FieldDeclarer<SpawnVehicule>& f) {
    f.Field("listDataPrefab", &SpawnVehicule::listDataPrefab);
}

// The level's generator comes first, so the draw follows the level's seed. The clock-seeded one is
// built on first need and kept, so later draws continue its sequence instead of restarting it.
Engine::SeededRandom& SpawnVehicule::Random() {
    if (random != nullptr) return *random;
    if (!clockRandom) {
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        // The mask keeps the low 31 bits, so the seed is never negative and fits int32_t.
        clockRandom = std::make_unique<Engine::SeededRandom>(static_cast<int32_t>(ticks & 0x7fffffff));
    }
    return *clockRandom;
}

void SpawnVehicule::Setup(CoreController* core, AIManager* aiManager, Engine::SeededRandom* levelRandom) {
    random = levelRandom;
    Spawn(core, aiManager);
}

VehicleDataDef* SpawnVehicule::GetDataPrefab(
    const std::vector<Engine::Ref<VehicleDataDef>>& unlockedVehiclesDef) {
    std::vector<VehiculeDataPoolElem> unlocked;
    for (const VehiculeDataPoolElem& entry : listDataPrefab) {
        // Testing v first keeps an entry without a vehicle from matching an empty reference in the
        // unlocked list.
        const bool isUnlocked =
            std::any_of(unlockedVehiclesDef.begin(), unlockedVehiclesDef.end(),
                        [&](const Engine::Ref<VehicleDataDef>& v) { return v && v == entry.element; });
        if (isUnlocked) unlocked.push_back(entry);
    }
    return QEL::Toolkit::RandomPoolUtils::DrawElementFromPool(Random(), unlocked).Get();
}

void SpawnVehicule::Spawn(CoreController* core, AIManager* aiManager) {
    if (core == nullptr) return;
    VehicleDataDef* data = GetDataPrefab(core->unlockedVehiclesDef());
    if (data == nullptr) return;  // none of this point's vehicles is unlocked
    Vehicule* prefab = data->prefab.Get();
    if (prefab == nullptr) {
        Engine::Log::Error("vehicle '" + data->Name() + "' has no prefab; spawn skipped", GetSceneObject());
        return;
    }
    Vehicule* vehicule = QEL::Toolkit::Pooling::PoolsManager::InstantiatePrefab(
        prefab, &GetTransform(), glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
    if (vehicule == nullptr) return;
    vehicule->GetSceneObject()->SetActive(true);
    const VehicleStatDef& s = data->stats;
    // The stats are set before AddVehicule, so the manager receives a vehicle that is already
    // configured.
    vehicule->Setup(s.life, s.speed, s.rotationSpeed, s.timeInvuStart, s.timerFuel);
    spawned = vehicule;
    if (aiManager != nullptr) aiManager->AddVehicule(vehicule);
}
