// The level builder the game uses: lays every section of the level end to end under a new
// "level root" at warm-up, mirroring sections at random and rebuilding with new draws when
// sections overlap, then shows optional elements and sets up each section's spawners.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "game/levelgen/LevelBuilderBase.hpp"

class BuildInfo;
class StartSection;

class LevelBuilderMultipleSections : public LevelBuilderBase {
public:
    // Attempts before the fallback to the first level.
    static constexpr int kMaxAttempts = 12;
    // Failures after which the previous level's templates may come back.
    static constexpr int kFailuresBeforeAllowingPrevious = 8;

    // Created by each build under the run's container.
    Engine::Ref<Engine::Transform> root;
    // Optional template placed under the root after a successful build.
    Engine::Ref<Engine::Transform> levelContainerPrefab;
    // The built sections, in level order.
    std::vector<Engine::Ref<Section>> sectionInstances;

    // The runner's start points: the active descendants of the first section's start points.
    std::vector<Engine::Transform*> GetStartPositions() const;
    // The first of them (nullptr when there is none), found without building the list: asked
    // every frame by the run's progress.
    Engine::Transform* GetFirstStartPosition() const;
    // The world position of the last section's end marker (the origin when nothing is built).
    glm::vec3 GetEndPosition() const;

    // Lays the templates out under a new root; false (and nothing left behind) when they overlap.
    bool Build(Engine::SeededRandom& random, const SectionList& sectionPrefabs,
               Engine::Transform* dynamicCont);
    void Setup(Engine::Transform* root);
    Section* CurrentSection() override;
    bool NextSection(CoreController* core, int currentSeed) override;
    int CurrentSectionIndex() const { return currentSectionIndex_; }

    // What the last generation did, for tools: layout attempts made (the fallback's included),
    // whether it fell back to the first level, and whether a level was laid out at all.
    int LastAttempts() const { return lastAttempts_; }
    bool UsedFallback() const { return usedFallback_; }
    bool Built() const { return built_; }

    static void DeclareFields(Engine::FieldDeclarer<LevelBuilderMultipleSections>& f);

protected:
    void GenerateLevelSteps(CoreController* core, Engine::SeededRandom& random, int currentSeed) override;
    void SetCurrentSectionIndex(int index) { currentSectionIndex_ = index; }

private:
    static bool Overlaps(const std::vector<BuildInfo*>& accepted, const BuildInfo& info);

    Engine::Ref<StartSection> startSectionInstance;
    Engine::Ref<Engine::Transform> endTransform;
    int currentSectionIndex_ = 0;
    int lastAttempts_ = 0;
    bool usedFallback_ = false;
    bool built_ = false;
};
ENGINE_REGISTER_COMPONENT(LevelBuilderMultipleSections, LevelBuilderBase);
