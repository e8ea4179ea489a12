// Places a grid of zombies when its section is set up, each a little off its grid point and
// turned at random, and hands them to the zombie manager.
#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/Random.hpp"
#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"

class AIManager;
class AIZombie;

class AISpawner : public CoreBehaviour {
public:
    // Template; when empty the configuration's zombie template is used.
    Engine::Ref<AIZombie> prefabSpawn;
    // Editor only.
    Engine::Color gizmoColor{0.0f, 1.0f, 0.0f, 1.0f};
    float spacing = 0.0f;
    float randomOffset = 0.2f;
    int xCount = 0;
    int zCount = 0;

    // random is the level's seeded generator; curSeed its seed, which reseeds the engine's
    // shared generator so placement repeats for a level.
    void Spawn(AIManager* aiManager, Engine::SeededRandom* random, int curSeed);

    static void DeclareFields(Engine::FieldDeclarer<AISpawner>& f);

private:
    AIZombie* GetPrefab();
    // Calls action with each grid position, x rows outside, z inside, along the world axes.
    void ForeachSpawnPos(const std::function<void(glm::vec3)>& action) const;

    Engine::SeededRandom* random = nullptr;
};
ENGINE_REGISTER_COMPONENT(AISpawner, CoreBehaviour);
