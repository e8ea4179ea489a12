// Puts its object midway between two others, when told (by the editor or scene bindings).
#pragma once

#include "engine/data/Reflection.hpp"

class PlaceBetween : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> obj1;
    Engine::Ref<Engine::Transform> obj2;

    // Moves to the midpoint of the two world positions; nothing unless both are set.
    void Place();

    static void DeclareFields(Engine::FieldDeclarer<PlaceBetween>& f);
};
ENGINE_REGISTER_COMPONENT(PlaceBetween, Engine::Component);
