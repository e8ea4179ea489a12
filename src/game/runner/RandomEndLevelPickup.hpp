// A section decoration: creates one copy of a template drawn uniformly from its pool.
#pragma once

#include "engine/data/Reflection.hpp"

class RandomEndLevelPickup : public Engine::Component {
public:
    // Called by the section's set-up.
    void Spawn();

    static void DeclareFields(Engine::FieldDeclarer<RandomEndLevelPickup>& f);
};
ENGINE_REGISTER_COMPONENT(RandomEndLevelPickup, Engine::Component);
