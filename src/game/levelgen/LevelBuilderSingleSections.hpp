// A level builder that keeps only the current section in the scene and creates the next one on
// request, at the origin, without mirroring or overlap tests.
#pragma once

#include "game/levelgen/LevelBuilderBase.hpp"

class LevelBuilderSingleSections : public LevelBuilderBase {
public:
    Section* CurrentSection() override { return _CurrentSection.Get(); }
    bool NextSection(CoreController* core, int currentSeed) override;
    int CurrentSectionIndex() const { return currentSectionIndex_; }

    static void DeclareFields(Engine::FieldDeclarer<LevelBuilderSingleSections>& f);

protected:
    void GenerateLevelSteps(CoreController* core, Engine::SeededRandom& random, int currentSeed) override;
    void SetCurrentSectionIndex(int index) { currentSectionIndex_ = index; }

private:
    void CreateSection(CoreController* core, int currentSeed);

    // The level's generator, kept for the sections created later; owned by the run controller.
    Engine::SeededRandom* random = nullptr;
    Engine::Ref<Section> _CurrentSection;
    int currentSectionIndex_ = 0;
};
ENGINE_REGISTER_COMPONENT(LevelBuilderSingleSections, LevelBuilderBase);
