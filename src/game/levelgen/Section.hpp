// One stretch of track: a section template carries it with its difficulty class and run path,
// and the built copy prepares its vehicle spawners, pickups and zombie spawners.
#pragma once

#include "engine/core/Random.hpp"
#include "engine/data/Reflection.hpp"

class AIManager;
class CoreController;
class CoreDef;
class PathToRun;

class Section : public Engine::Component {
public:
    // Difficulty class the level draws on.
    int difficulty = 0;
    Engine::Ref<PathToRun> pathToRun;

    // Recomputes the run path where the section lies, then sets up the spawners on this object
    // and its active descendants, in hierarchy order: vehicles, then end-of-level pickups, then
    // zombies.
    void Setup(CoreController* core, CoreDef* def, Engine::SeededRandom& random, int currentSeed);
    // The spawner set-up alone, on root and its active descendants in that order; also serves
    // hand-made tracks.
    static void SetupSpawners(Engine::SceneObject& root, CoreController* core, AIManager* aiManager,
                              Engine::SeededRandom& random, int currentSeed);

    // Debug: restarts the run with a level made of s, count times. Needs the scene's application
    // controller; without one nothing happens.
    static void TestSection(Section* s, int count);
    void Test();

    static void DeclareFields(Engine::FieldDeclarer<Section>& f);

private:
    // Editor testing only.
    int testRepeatCount = 5;
};
ENGINE_REGISTER_COMPONENT(Section, Engine::Component);
