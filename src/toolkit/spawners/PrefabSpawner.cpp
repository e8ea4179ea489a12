#include "toolkit/spawners/PrefabSpawner.hpp"

#include <vector>

namespace QEL::Toolkit::detail {

void RecursiveSpawnPrefabSpawners(Engine::SceneObject* root) {
    if (root == nullptr) return;
    if (PrefabSpawner* own = root->GetComponent<PrefabSpawner>()) own->Spawn();
    std::vector<Engine::Ref<PrefabSpawner>> nested;
    for (PrefabSpawner* s : root->GetComponentsInChildren<PrefabSpawner>()) {
        if (s->GetSceneObject() != root) nested.emplace_back(s);
    }
    for (const auto& ref : nested) {
        // A spawn above may have given this one's object back to its pool (or doomed it).
        PrefabSpawner* s = ref.Get();
        if (s == nullptr || !s->GetSceneObject()->IsActiveInHierarchy()) continue;
        RecursiveSpawnPrefabSpawners(s->GetSceneObject());
    }
}

}  // namespace QEL::Toolkit::detail
