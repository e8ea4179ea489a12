// A hand-made track for trying vehicles and obstacles in a scene: at each warm-up it replaces
// its copy of the track template and sets up the copy's spawners as a level's sections do, with
// a generator seeded from the run's seed.
#pragma once

#include <memory>

#include "engine/core/Random.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/data/Reflection.hpp"

class CoreController;

class TestTrack : public Engine::Component {
public:
    Engine::Ref<CoreController> core;
    // The track's contents: obstacles, vehicle spawn points, zombie spawners.
    Engine::Ref<Engine::SceneObject> trackPrefab;

    Engine::SceneObject* CurrentTrack() const { return current.Get(); }
    // Replaces the copy and sets up its spawners; called at each warm-up.
    void Rebuild();

    static void DeclareFields(Engine::FieldDeclarer<TestTrack>& f);

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::SceneObject> current;
    std::unique_ptr<Engine::SeededRandom> random;
};
ENGINE_REGISTER_COMPONENT(TestTrack, Engine::Component);
