#include "game/core/TestTrack.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "game/core/CoreController.hpp"
#include "game/runner/AISpawner.hpp"
#include "game/runner/RandomEndLevelPickup.hpp"
#include "game/runner/SpawnVehicule.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

void TestTrack::DeclareFields(Engine::FieldDeclarer<TestTrack>& f) {
    f.Field("core", &TestTrack::core).Field("trackPrefab", &TestTrack::trackPrefab).Operation("Rebuild", &TestTrack::Rebuild);
}

void TestTrack::Awake() {
    if (CoreController* controller = core.Get()) controller->onWarmup.AddListener([this] { Rebuild(); }, this);
}

namespace {
// Vehicle spawn points and pickups of an object, then its children, active ones only.
void SetupVehicules(Engine::SceneObject& object, CoreController* core, AIManager* ai, Engine::SeededRandom* random) {
    if (!object.IsActiveInHierarchy()) return;
    for (SpawnVehicule* spawn : object.GetComponents<SpawnVehicule>()) spawn->Setup(core, ai, random);
    for (RandomEndLevelPickup* pickup : object.GetComponents<RandomEndLevelPickup>()) pickup->Spawn();
    Engine::Transform& t = object.GetTransform();
    for (size_t i = 0; i < t.ChildCount(); ++i) SetupVehicules(*t.GetChild(i)->GetSceneObject(), core, ai, random);
}
void SetupZombies(Engine::SceneObject& object, AIManager* ai, Engine::SeededRandom* random, int seed) {
    if (!object.IsActiveInHierarchy()) return;
    for (AISpawner* spawner : object.GetComponents<AISpawner>()) spawner->Spawn(ai, random, seed);
    Engine::Transform& t = object.GetTransform();
    for (size_t i = 0; i < t.ChildCount(); ++i) SetupZombies(*t.GetChild(i)->GetSceneObject(), ai, random, seed);
}
}  // namespace

void TestTrack::Rebuild() {
    CoreController* controller = core.Get();
    if (Engine::SceneObject* old = current.Get()) {
        // Pooled zombies and effects go back to their pools before the copy goes.
        QEL::Toolkit::Pooling::PoolsManager::ReleaseAllPooledChildren(&old->GetTransform());
        GetWorld()->Destroy(old);
    }
    current.Reset();
    if (controller == nullptr || !trackPrefab) {
        Engine::Log::Error("The test track needs its run controller and a track template", this);
        return;
    }
    Engine::SceneObject* copy = Engine::Instantiate(*trackPrefab.Get(), GetSceneObject(), *GetWorld());
    if (copy == nullptr) return;
    copy->SetActive(true);
    current = copy;
    random = std::make_unique<Engine::SeededRandom>(controller->currentSeed);
    AIManager* ai = controller->aIManager.Get();
    SetupVehicules(*copy, controller, ai, random.get());
    SetupZombies(*copy, ai, random.get(), controller->currentSeed);
}
