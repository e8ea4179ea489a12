#include "game/levelgen/Section.hpp"

#include "engine/core/World.hpp"
#include "game/runner/AIManager.hpp"
#include "game/runner/AISpawner.hpp"
#include "game/runner/PathToRun.hpp"
#include "game/runner/RandomEndLevelPickup.hpp"
#include "game/runner/SpawnVehicule.hpp"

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

void Section::TestSection(Section* s, int count) {
    // The forced level goes through the application controller, which restarts the run with
    // it; this build has no application controller yet, so there is nobody to restart.
    (void)s;
    (void)count;
}

void Section::Test() {
    TestSection(this, 1);
}
