// The progression: which levels have how many sections and with which weighted difficulties
// they are drawn, and the section templates the draws pick from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/Reflection.hpp"
#include "toolkit/random/RandomPool.hpp"

class Section;

// The most sections a level may have: the checker and the warm-up refuse a larger sectionCount.
inline constexpr int kMaxSectionCount = 500;
// The highest level index the game plays (shown as level 1,000,000,000): the next level's index
// and the level number shown stay far from the 64-bit range.
inline constexpr int64_t kMaxLevelIndex = 999'999'999;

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
    // Sections of such a level, the initial and final sections included.
    int sectionCount = 0;
    std::vector<DifficultyPoolElem> randomDiffPool;
    // For odd positions; randomDiffPool serves every position when this is empty.
    std::vector<DifficultyPoolElem> randomDiffPoolAlt;
    // When not empty, the level's middle as it stands: nothing is drawn.
    std::vector<Engine::Ref<Section>> forcedSections;

    static void DeclareFields(Engine::FieldDeclarer<LevelDef>& f);
};
ENGINE_REGISTER_RECORD(LevelDef);

class ProgressionDef : public Engine::Asset {
public:
    bool replaySameLevelsAfterGameOver = true;
    bool removePreviousSectionsForNextGame = false;
    std::vector<LevelDef> levels;
    // Put first and last in every level; may be empty.
    Engine::Ref<Section> initialSection;
    Engine::Ref<Section> finalSection;
    // Every template that may be drawn.
    std::vector<Engine::Ref<Section>> sections;
    // Asset folders holding section templates ("sections", "sections/desert"); drawn from only
    // while sections is empty (see LevelGenerator::AllSections).
    std::vector<std::string> sectionDirs{"Assets/Prefabs/Sections"};

    // An empty levels list, nothing to draw for a level that draws, or a sectionCount outside
    // [0, kMaxSectionCount] is a configuration error.
    void Validate(Engine::ReadContext& context) const override;

    static void DeclareFields(Engine::FieldDeclarer<ProgressionDef>& f);
};
ENGINE_REGISTER_ASSET(ProgressionDef, Engine::Asset);
