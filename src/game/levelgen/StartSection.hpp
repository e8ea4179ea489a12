// On the first section of a level: the parent of the runner's start points.
#pragma once

#include "engine/data/Reflection.hpp"
#include "game/levelgen/Section.hpp"

class StartSection : public Engine::Component {
public:
    // Its active descendants are the start points.
    Engine::Ref<Engine::Transform> startPositions;
    Engine::Ref<Section> section;

    static void DeclareFields(Engine::FieldDeclarer<StartSection>& f) {
        f.Field("startPositions", &StartSection::startPositions).Field("section", &StartSection::section);
    }
};
ENGINE_REGISTER_COMPONENT(StartSection, Engine::Component);
