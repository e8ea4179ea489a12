/*
 * Gathers the registrations of the level generation records, assets and components in one
 * function, so a new type of this kind needs its header included and a line added here to be
 * covered by the same call.
 */
#include "game/levelgen/LevelgenTypes.hpp"

#include "game/levelgen/BuildInfo.hpp"
#include "game/levelgen/CheckOptionalsHelper.hpp"
#include "game/levelgen/LevelBuilderBase.hpp"
#include "game/levelgen/LevelBuilderMultipleSections.hpp"
#include "game/levelgen/LevelBuilderSingleSections.hpp"
#include "game/levelgen/OptionalElement.hpp"
#include "game/levelgen/ProgressionDef.hpp"
#include "game/levelgen/Section.hpp"
#include "game/levelgen/SectionsBuilderAvoidIntersection.hpp"
#include "game/levelgen/StartSection.hpp"

void RegisterLevelgenTypes() {
    // Records come before the types that hold them by value, as with LevelDef before
    // ProgressionDef, and LevelBuilderBase before the two builders derived from it.
    Engine::RegisterType<DifficultyPoolElem>();
    Engine::RegisterType<LevelDef>();
    Engine::RegisterType<ProgressionDef>();
    Engine::RegisterType<Section>();
    Engine::RegisterType<BuildInfo>();
    Engine::RegisterType<SectionsBuilderAvoidIntersection>();
    Engine::RegisterType<StartSection>();
    Engine::RegisterType<OptionalElement::ElementPoolElem>();
    Engine::RegisterType<OptionalElement::CountPoolElem>();
    Engine::RegisterType<OptionalElement>();
    Engine::RegisterType<CheckOptionalsHelper>();
    Engine::RegisterType<LevelBuilderBase>();
    Engine::RegisterType<LevelBuilderMultipleSections>();
    Engine::RegisterType<LevelBuilderSingleSections>();
}
