// A section decoration: creates one copy of a template drawn uniformly from its pool.
#pragma once

#include <vector>

#include "engine/data/Reflection.hpp"

class RandomEndLevelPickup : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::SceneObject>> instancePool;

    // Called by the section's set-up; draws with the engine's shared generator.
    void Spawn();

    static void DeclareFields(Engine::FieldDeclarer<RandomEndLevelPickup>& f);
};
ENGINE_REGISTER_COMPONENT(RandomEndLevelPickup, Engine::Component);
