// A vehicle spawn point: when its section is set up, creates one vehicle drawn among the
// unlocked ones and registers it with the zombie manager.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"
#include "toolkit/random/RandomPool.hpp"

class AIManager;
class CoreController;
class Vehicule;
class VehicleDataDef;

class SpawnVehicule : public CoreBehaviour {
public:
    struct VehiculeDataPoolElem : QEL::Toolkit::RandomPoolElement<Engine::Ref<VehicleDataDef>> {
        static void DeclareFields(Engine::FieldDeclarer<VehiculeDataPoolElem>& f);
    };

    std::vector<VehiculeDataPoolElem> listDataPrefab;

    // random: the level's seeded generator. Skips the spawn when none of the point's vehicles is
    // unlocked.
    void Setup(CoreController* core, AIManager* aiManager, Engine::SeededRandom* random);
    // The vehicle this point created, if any.
    Vehicule* Spawned() const { return spawned.Get(); }

    static void DeclareFields(Engine::FieldDeclarer<SpawnVehicule>& f);

private:
    VehicleDataDef* GetDataPrefab(const std::vector<Engine::Ref<VehicleDataDef>>& unlockedVehiclesDef);
    void Spawn(CoreController* core, AIManager* aiManager);
    Engine::SeededRandom& Random();

    Engine::SeededRandom* random = nullptr;
    // Until a level's generator is given.
    std::unique_ptr<Engine::SeededRandom> clockRandom;
    Engine::Ref<Vehicule> spawned;
};
ENGINE_REGISTER_RECORD(SpawnVehicule::VehiculeDataPoolElem);
ENGINE_REGISTER_COMPONENT(SpawnVehicule, CoreBehaviour);
