/*
 * Holds the steps shared by the level builders. GenerateLevel runs the derived builder's
 * GenerateLevelSteps, which can call DrawTemplates to get templates that respect the forced level
 * and the avoided ones. PrepareNewLevel chooses those avoided templates beforehand.
 */
#include "game/levelgen/LevelBuilderBase.hpp"

#include "engine/core/Log.hpp"
#include "game/core/CoreDef.hpp"
#include "game/levelgen/ProgressionDef.hpp"
#include "game/levelgen/Section.hpp"

void LevelBuilderBase::DeclareFields(Engine::FieldDeclarer<LevelBuilderBase>& f) {
    f.Field("debugForcedLevel", &LevelBuilderBase::debugForcedLevel);
}

void LevelBuilderBase::GenerateLevel(CoreController* core, Engine::Transform* container,
                                     Engine::SeededRandom& random, int currentSeed) {
    // Stored before the steps run, because they read the container from this member.
    dynamicCont = container;
    GenerateLevelSteps(core, random, currentSeed);
    // Cleared only after the steps: a builder may draw several times in one generation, and each
    // draw must see the forced level.
    debugForcedLevel.clear();
}

void LevelBuilderBase::PrepareNewLevel() {
    const CoreDef* def = GetCoreDef();
    const ProgressionDef* progression = def ? def->GetProgression() : nullptr;
    if (progression != nullptr && progression->removePreviousSectionsForNextGame &&
        !currentLevelPrefabs.empty()) {
        // The current list still holds the last generated level here, so this must run before the
        // next generation overwrites it.
        previousSectionsToRemove = currentLevelPrefabs;
    } else {
        previousSectionsToRemove.clear();
    }
}

SectionList LevelBuilderBase::DrawTemplates(int64_t levelIdx, Engine::SeededRandom& random) {
    CoreDef* def = GetCoreDef();
    if (def == nullptr) {
        Engine::Log::Error("The level builder has no gameplay configuration: no level can be generated",
                           this);
        return {};
    }
    return LevelGenerator::GenerateLevel(*def, levelIdx, random, debugForcedLevel, previousSectionsToRemove);
}
