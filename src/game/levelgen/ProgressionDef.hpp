// The progression: which levels have how many sections and with which weighted difficulties
// they are drawn.
#pragma once

#include <string>
#include <vector>

#include "engine/data/Reflection.hpp"
#include "toolkit/random/RandomPool.hpp"

// A weighted section difficulty.
struct DifficultyPoolElem : QEL::Toolkit::RandomPoolElement<int> {
    static void DeclareFields(Engine::FieldDeclarer<DifficultyPoolElem>& f) {
        f.Field("element", &DifficultyPoolElem::element).Field("weight", &DifficultyPoolElem::weight);
    }
};
ENGINE_REGISTER_RECORD(DifficultyPoolElem);

// The levels of one stretch of the progression.
struct LevelDef {
    int levelCount = 0;
    int sectionCount = 0;
    std::vector<DifficultyPoolElem> randomDiffPool;
    std::vector<DifficultyPoolElem> randomDiffPoolAlt;

    static void DeclareFields(Engine::FieldDeclarer<LevelDef>& f) {
        f.Field("levelCount", &LevelDef::levelCount)
            .Field("sectionCount", &LevelDef::sectionCount)
            .Field("randomDiffPool", &LevelDef::randomDiffPool)
            .Field("randomDiffPoolAlt", &LevelDef::randomDiffPoolAlt);
    }
};
ENGINE_REGISTER_RECORD(LevelDef);

class ProgressionDef : public Engine::Asset {
public:
    bool replaySameLevelsAfterGameOver = true;
    bool removePreviousSectionsForNextGame = false;
    std::vector<LevelDef> levels;
    std::vector<std::string> sectionDirs{"Assets/Prefabs/Sections"};

    static void DeclareFields(Engine::FieldDeclarer<ProgressionDef>& f) {
        f.Field("replaySameLevelsAfterGameOver", &ProgressionDef::replaySameLevelsAfterGameOver)
            .Field("removePreviousSectionsForNextGame", &ProgressionDef::removePreviousSectionsForNextGame)
            .Field("levels", &ProgressionDef::levels)
            .Field("sectionDirs", &ProgressionDef::sectionDirs);
    }
};
ENGINE_REGISTER_ASSET(ProgressionDef, Engine::Asset);
