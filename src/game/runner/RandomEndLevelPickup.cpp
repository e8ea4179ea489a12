/*
 * Draws one entry of instancePool by index and instantiates it under this object; when there is
 * nothing to copy it logs a warning and returns.
 */
#include "game/runner/RandomEndLevelPickup.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"

void RandomEndLevelPickup::DeclareFields(Engine::FieldDeclarer<RandomEndLevelPickup>& f) {
    f.Field("instancePool", &RandomEndLevelPickup::instancePool)
        .Operation("Spawn", &RandomEndLevelPickup::Spawn);
}

void RandomEndLevelPickup::Spawn() {
    // An empty pool has nothing to draw from.
    if (instancePool.empty()) {
        Engine::Log::Warning("RandomEndLevelPickup has an empty instancePool; nothing spawned", this);
        return;
    }
    const int index = Engine::Random::Range(0, static_cast<int>(instancePool.size()));
    const Engine::SceneObject* chosen = instancePool[static_cast<size_t>(index)].Get();
    // An empty slot still takes its share of the draws: with one empty slot among four, about a
    // quarter of the calls create nothing.
    if (chosen == nullptr) {
        Engine::Log::Warning("RandomEndLevelPickup drew an empty template; nothing spawned", this);
        return;
    }
    Engine::Instantiate(*chosen, GetSceneObject(), *GetWorld());
}
