// The base of the level builders: asks the progression for the level's templates and lays them
// into the run's container; a forced level is used by one generation only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"
#include "game/levelgen/LevelGenerator.hpp"

class CoreController;
class Section;

class LevelBuilderBase : public CoreBehaviour {
public:
    // When not empty, the middle of the next level; cleared after every generation.
    SectionList debugForcedLevel;

    // Builds the level of core's current index; random is the level's generator, currentSeed its
    // seed (handed on to the zombie spawners).
    void GenerateLevel(CoreController* core, Engine::Transform* dynamicCont, Engine::SeededRandom& random,
                       int currentSeed);
    // Called when a level index other than the previous one is warmed up.
    virtual void PrepareNewLevel();

    virtual Section* CurrentSection() = 0;
    virtual bool NextSection(CoreController* core, int currentSeed) = 0;

    // The templates of the level last generated, initial and final sections included.
    const SectionList& CurrentLevelPrefabs() const { return currentLevelPrefabs; }
    const SectionList& PreviousSectionsToRemove() const { return previousSectionsToRemove; }

    static void DeclareFields(Engine::FieldDeclarer<LevelBuilderBase>& f);

protected:
    virtual void GenerateLevelSteps(CoreController* core, Engine::SeededRandom& random, int currentSeed) = 0;
    // The level's templates from the progression, with this builder's forced level and avoided
    // templates.
    SectionList DrawTemplates(int64_t levelIdx, Engine::SeededRandom& random);

    Engine::Ref<Engine::Transform> dynamicCont;
    SectionList currentLevelPrefabs;
    SectionList previousSectionsToRemove;
};
ENGINE_REGISTER_COMPONENT(LevelBuilderBase, CoreBehaviour);
