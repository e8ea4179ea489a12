/*
 * Registers the spawner template's one instantiation, then the component that derives from it.
 */
#include "toolkit/spawners/SpawnersTypes.hpp"

#include "toolkit/spawners/PrefabSpawner.hpp"

namespace QEL::Toolkit {
void RegisterSpawnersTypes() {
    Engine::RegisterType<GenericPrefabSpawner<Engine::Transform>>();
    Engine::RegisterType<PrefabSpawner>();
}
}  // namespace QEL::Toolkit
