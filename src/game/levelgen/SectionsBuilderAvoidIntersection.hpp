// An overlap marker of a section: a vertical cylinder given by its own transform (centre at the
// world position, radius |world scale x|, height |world scale y|).
#pragma once

#include "engine/data/Reflection.hpp"

class SectionsBuilderAvoidIntersection : public Engine::Component {
public:
    // Whether this marker's cylinder overlaps the one of the marker at other.
    bool IsIntersecting(const Engine::Transform& other) const;

    static void DeclareFields(Engine::FieldDeclarer<SectionsBuilderAvoidIntersection>& f) {
        f.Field("toCheck", &SectionsBuilderAvoidIntersection::toCheck);
    }

private:
    // Not read by the game.
    Engine::Ref<Engine::Transform> toCheck;
};
ENGINE_REGISTER_COMPONENT(SectionsBuilderAvoidIntersection, Engine::Component);
