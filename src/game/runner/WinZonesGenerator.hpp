// The runway of multiplier zones at the end of a level; the farthest zone passed gives the
// run's currency multiplier.
#pragma once

#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"

class WinZone;

class WinZonesGenerator : public CoreBehaviour {
public:
    // The farthest zone passed so far, or none.
    Engine::Ref<WinZone> bestZone;

    // Builds the runway; called by the level builder when it lays the section.
    void Setup();

    static void DeclareFields(Engine::FieldDeclarer<WinZonesGenerator>& f);
};
ENGINE_REGISTER_COMPONENT(WinZonesGenerator, CoreBehaviour);
