// One stretch of track: a section template carries it with its difficulty class and run path,
// and the built copy prepares its vehicle spawners, pickups and zombie spawners.
#pragma once

#include "engine/core/Random.hpp"
#include "engine/data/Reflection.hpp"
#include "toolkit/pooling/PooledObjectListener.hpp"

class AIManager;
class CoreController;
class CoreDef;
class PathToRun;

// A drawn section is pooled: a copy given back at the next warm-up is put back as its template
// made it, and a copy taken again looks as a fresh one would.
class Section : public Engine::Component, public QEL::Toolkit::Pooling::PooledObjectListener {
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

    // Given back: the run's and the build's changes are undone (placement and mirror, smashed
    // obstacles switched off, optional elements shown or hidden, renderers a blink or a theme
    // switched off).
    void OnRelease() override;
    // Taken: what the pool's listeners below it reset (obstacles' colours and bodies, decoration
    // spawners) is left to them; the theme is applied again by ApplyAmbiance once they have.
    void OnReset() override {}
    // Applies the current theme to every applier of the copy, hidden ones included: a reused copy
    // does not run their first-run calls again, and an obstacle's reset puts its base material back.
    void ApplyAmbiance();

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
