/*
 * Plays a level one section at a time: generation draws the whole list of templates up front but
 * instantiates just the first, and NextSection later destroys the current copy and builds the one
 * at the next index. CreateSection works from the index, the template list and the generator
 * pointer that GenerateLevelSteps leaves behind, so generation has to run before NextSection can
 * advance.
 */
#include "game/levelgen/LevelBuilderSingleSections.hpp"

#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "game/core/CoreController.hpp"
#include "game/levelgen/OptionalElement.hpp"
#include "game/levelgen/Section.hpp"

void LevelBuilderSingleSections::DeclareFields(Engine::FieldDeclarer<LevelBuilderSingleSections>& f) {
    f.Field("_CurrentSection", &LevelBuilderSingleSections::_CurrentSection);
}

void LevelBuilderSingleSections::GenerateLevelSteps(CoreController* core, Engine::SeededRandom& levelRandom,
                                                    int currentSeed) {
    // Kept as a pointer, so the generator has to outlive every later CreateSection call.
    random = &levelRandom;
    currentLevelPrefabs = DrawTemplates(core ? core->CurrentLevelIdx() : 0, levelRandom);
    currentSectionIndex_ = 0;
    CreateSection(core, currentSeed);
}

void LevelBuilderSingleSections::CreateSection(CoreController* core, int currentSeed) {
    _CurrentSection.Reset();
    if (static_cast<size_t>(currentSectionIndex_) >= currentLevelPrefabs.size() || random == nullptr) return;
    const Section* prefab = currentLevelPrefabs[static_cast<size_t>(currentSectionIndex_)].Get();
    Engine::World* world = GetWorld();
    if (prefab == nullptr || world == nullptr) return;
    Engine::Transform* container = dynamicCont.Get();
    Section* copy = Engine::Instantiate(*prefab, container ? container->GetSceneObject() : nullptr, *world);
    if (copy == nullptr) return;
    _CurrentSection = copy;
    copy->Setup(core, GetCoreDef(), *random, currentSeed);
    copy->GetTransform().SetPosition(glm::vec3(0.0f));
    OptionalElement::CheckChildrenAppearance(copy->GetTransform(), *random);
}

bool LevelBuilderSingleSections::NextSection(CoreController* core, int currentSeed) {
    // With 3 templates, index 1 gives 2 >= 3 and moves on, while index 2 gives 3 >= 3 and leaves
    // the last section in place.
    if (currentLevelPrefabs.empty() ||
        static_cast<size_t>(currentSectionIndex_) + 1 >= currentLevelPrefabs.size())
        return false;
    ++currentSectionIndex_;
    if (Section* current = _CurrentSection.Get()) GetWorld()->Destroy(current->GetSceneObject());
    CreateSection(core, currentSeed);
    return true;
}
