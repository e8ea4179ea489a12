#include "game/levelgen/Section.hpp"

#include "engine/core/World.hpp"
#include "game/ambiance/AmbianceSpecialBase.hpp"
#include "game/runner/AIManager.hpp"
#include "game/runner/AISpawner.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/PathToRun.hpp"
#include "game/runner/RandomEndLevelPickup.hpp"
#include "game/runner/SpawnVehicule.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

void Section::DeclareFields(Engine::FieldDeclarer<Section>& f) {
    f.Field("difficulty", &Section::difficulty)
        .Field("pathToRun", &Section::pathToRun)
        .Field("testRepeatCount", &Section::testRepeatCount)
        .Operation("Test", &Section::Test);
}

void Section::Setup(CoreController* core, CoreDef* def, Engine::SeededRandom& random, int currentSeed) {
    // The stored path is in world coordinates of the template: recompute it where the section
    // now lies.
    if (PathToRun* path = pathToRun.Get()) path->Setup(def);
    Engine::World* world = GetWorld();
    AIManager* aiManager = world ? world->FindObjectOfType<AIManager>() : nullptr;
    SetupSpawners(*GetSceneObject(), core, aiManager, random, currentSeed);
}

void Section::SetupSpawners(Engine::SceneObject& root, CoreController* core, AIManager* aiManager,
                            Engine::SeededRandom& random, int currentSeed) {
    // Each list is taken before its spawners run, so what they create is not visited.
    for (SpawnVehicule* spawner : root.GetComponentsInChildren<SpawnVehicule>())
        spawner->Setup(core, aiManager, &random);
    for (RandomEndLevelPickup* pickup : root.GetComponentsInChildren<RandomEndLevelPickup>()) pickup->Spawn();
    for (AISpawner* spawner : root.GetComponentsInChildren<AISpawner>())
        spawner->Spawn(aiManager, &random, currentSeed);
}

void Section::OnRelease() {
    using QEL::Toolkit::Pooling::PooledObject;
    using QEL::Toolkit::Pooling::PoolsManager;
    const PooledObject* self = GetComponent<PooledObject>();
    const PooledObject* original = self ? PoolsManager::TemplateOf(*self) : nullptr;
    if (original != nullptr) PoolsManager::RestoreLayout(*GetSceneObject(), *original->GetSceneObject());
}

void Section::ApplyAmbiance() {
    for (Ambiance::AmbianceSpecialBase* applier :
         GetSceneObject()->GetComponentsInChildren<Ambiance::AmbianceSpecialBase>(true)) {
        if (applier->AutoApply()) applier->Apply();
    }
    // The theme's materials are what a smashed obstacle recolours: their tints are made now.
    for (DamageScript* damage : GetSceneObject()->GetComponentsInChildren<DamageScript>(true))
        damage->PrepareColors();
}

void Section::TestSection(Section* s, int count) {
    // The forced level goes through the application controller, which restarts the run with
    // it; this build has no application controller yet, so there is nobody to restart.
    (void)s;
    (void)count;
}

void Section::Test() {
    TestSection(this, 1);
}
