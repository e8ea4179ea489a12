/*
 * Ties a hand-made track to the run controller's warm-up event. Rebuild works in a fixed order:
 * the old copy is emptied and destroyed, the new one is instantiated and activated, and its
 * spawners are set up last.
 */
#include "game/core/TestTrack.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "game/core/CoreController.hpp"
#include "game/levelgen/Section.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

void TestTrack::DeclareFields(Engine::FieldDeclarer<TestTrack>& f) {
    f.Field("core", &TestTrack::core)
        .Field("trackPrefab", &TestTrack::trackPrefab)
        .Operation("Rebuild", &TestTrack::Rebuild);
}

void TestTrack::Awake() {
    if (CoreController* controller = core.Get())
        controller->onWarmup.AddListener([this] { Rebuild(); }, this);
}

void TestTrack::Rebuild() {
    CoreController* controller = core.Get();
    if (Engine::SceneObject* old = current.Get()) {
        // Pooled zombies and effects go back to their pools before the copy goes.
        QEL::Toolkit::Pooling::PoolsManager::ReleaseAllPooledChildren(&old->GetTransform());
        GetWorld()->Destroy(old);
    }
    // Cleared before the checks below, so a rebuild that stops early leaves CurrentTrack() null
    // and not pointing at the destroyed copy.
    current.Reset();
    if (controller == nullptr || !trackPrefab) {
        Engine::Log::Error("The test track needs its run controller and a track template", this);
        return;
    }
    Engine::SceneObject* copy = Engine::Instantiate(*trackPrefab.Get(), GetSceneObject(), *GetWorld());
    if (copy == nullptr) return;
    copy->SetActive(true);
    current = copy;
    // A new generator at each rebuild: the same run seed starts the same sequence of draws.
    random = std::make_unique<Engine::SeededRandom>(controller->currentSeed);
    Section::SetupSpawners(*copy, controller, controller->aIManager.Get(), *random, controller->currentSeed);
}
