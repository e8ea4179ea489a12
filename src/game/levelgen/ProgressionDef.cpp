#include "game/levelgen/ProgressionDef.hpp"

#include "game/levelgen/Section.hpp"

void LevelDef::DeclareFields(Engine::FieldDeclarer<LevelDef>& f) {
    f.Field("levelCount", &LevelDef::levelCount)
        .Field("sectionCount", &LevelDef::sectionCount)
        .Field("randomDiffPool", &LevelDef::randomDiffPool)
        .Field("randomDiffPoolAlt", &LevelDef::randomDiffPoolAlt)
        .Field("forcedSections", &LevelDef::forcedSections);
}

void ProgressionDef::DeclareFields(Engine::FieldDeclarer<ProgressionDef>& f) {
    f.Field("replaySameLevelsAfterGameOver", &ProgressionDef::replaySameLevelsAfterGameOver)
        .Field("removePreviousSectionsForNextGame", &ProgressionDef::removePreviousSectionsForNextGame)
        .Field("levels", &ProgressionDef::levels)
        .Field("initialSection", &ProgressionDef::initialSection)
        .Field("finalSection", &ProgressionDef::finalSection)
        .Field("sections", &ProgressionDef::sections)
        .Field("sectionDirs", &ProgressionDef::sectionDirs);
}
