// The runway of multiplier zones at the end of a level; the farthest zone passed gives the
// run's currency multiplier.
#pragma once

#include <vector>

#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"

class ChestEndLevel;
class WinZone;

class WinZonesGenerator : public CoreBehaviour {
public:
    // The farthest zone passed so far, or none.
    Engine::Ref<WinZone> bestZone;

    // The zones built, in order.
    const std::vector<Engine::Ref<WinZone>>& zones() const { return zones_; }

    // Builds the runway; called by the level builder when it lays the section.
    void Setup();

    static void DeclareFields(Engine::FieldDeclarer<WinZonesGenerator>& f);

private:
    // Lights zone when it lies beyond the current best one.
    void ActiveZone(WinZone* zone);

    Engine::Ref<WinZone> prefab;
    // Placed in the last zone.
    Engine::Ref<ChestEndLevel> prefabChest;
    // Placed at the last zone.
    Engine::Ref<Engine::SceneObject> prefabEnd;
    // Distance between consecutive zones along the local z axis.
    float delta = 0.0f;
    int count = 0;
    float multLastZone = 0.0f;

    std::vector<Engine::Ref<WinZone>> zones_;
};
ENGINE_REGISTER_COMPONENT(WinZonesGenerator, CoreBehaviour);
