// The strip of section markers: one per section of the level, the current one and those behind
// it lit, between a start marker with the level number and an end marker with the next one.
#pragma once

#include <vector>

#include "engine/data/Reflection.hpp"
#include "game/ui/UISection.hpp"

class AppController;

class UILevelSectionsProgression : public Engine::Component {
public:
    Engine::Ref<UISection> startSection;
    Engine::Ref<UISection> sectionPrefab;
    Engine::Ref<Engine::Transform> sectionsCont;
    std::vector<Engine::Ref<UISection>> sections;
    Engine::Ref<AppController> appController;

    void Setup(AppController* app);
    void InitSections();

    static void DeclareFields(Engine::FieldDeclarer<UILevelSectionsProgression>& f);

private:
    void RefreshSections(bool currentComplete);
};
ENGINE_REGISTER_COMPONENT(UILevelSectionsProgression, Engine::Component);
