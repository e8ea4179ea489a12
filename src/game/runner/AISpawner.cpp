/*
 * Walks a grid from the spawner's position, takes a pooled zombie for each point, shifts and turns
 * it at random, then activates it and registers it with the manager. Placement draws from the
 * engine's shared generator, reseeded at the start of each Spawn.
 */
#include "game/runner/AISpawner.hpp"

#include <cstdint>

#include "engine/core/MathUtil.hpp"
#include "game/runner/AIManager.hpp"
#include "game/runner/AIZombie.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

void AISpawner::DeclareFields(Engine::FieldDeclarer<AISpawner>& f) {
    f.Field("prefabSpawn", &AISpawner::prefabSpawn)
        .Field("gizmoColor", &AISpawner::gizmoColor)
        .Field("spacing", &AISpawner::spacing)
        .Field("randomOffset", &AISpawner::randomOffset)
        .Field("xCount", &AISpawner::xCount, {0, 20})
        .Field("zCount", &AISpawner::zCount, {0, 20});
}

AIZombie* AISpawner::GetPrefab() {
    // The spawner's own template, else the configuration's.
    if (AIZombie* own = prefabSpawn.Get()) return own;
    CoreDef* config = GetCoreDef();
    return config ? config->ai.prefab.Get() : nullptr;
}

void AISpawner::ForeachSpawnPos(const std::function<void(glm::vec3)>& action) const {
    // The spawner stands at the grid's corner, not its centre. With xCount 2, zCount 3 and spacing
    // 1.5 there are six points, the last offset by (1.5, 0, 3). A count of zero gives none.
    const glm::vec3 origin = GetTransform().GetPosition();
    for (int i = 0; i < xCount; ++i) {
        for (int j = 0; j < zCount; ++j) {
            action(origin +
                   glm::vec3(spacing * static_cast<float>(i), 0.0f, spacing * static_cast<float>(j)));
        }
    }
}

void AISpawner::Spawn(AIManager* aiManager, Engine::SeededRandom* levelRandom, int curSeed) {
    random = levelRandom;
    // Must precede the first draw. The draws then follow grid order, offset before angle, so
    // adding or reordering one changes the placements after it for the same seed.
    Engine::Random::InitState(static_cast<uint32_t>(curSeed));
    AIZombie* prefab = GetPrefab();
    ForeachSpawnPos([&](glm::vec3 position) {
        AIZombie* zombie = QEL::Toolkit::Pooling::PoolsManager::InstantiatePrefab(
            prefab, &GetTransform(), glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
        if (zombie == nullptr) return;
        const glm::vec2 offset = Engine::Random::InsideUnitCircle() * randomOffset;
        Engine::Transform& t = zombie->GetTransform();
        t.SetPosition(position + glm::vec3(offset.x, 0.0f, offset.y));
        t.SetRotation(Engine::Math::Euler(0.0f, Engine::Random::Range(0.0f, 360.0f), 0.0f));
        // Activated after it is placed, then set to waiting before the manager can wake it.
        zombie->GetSceneObject()->SetActive(true);
        zombie->Setup();
        if (aiManager != nullptr) aiManager->AddAI(zombie);
    });
}
