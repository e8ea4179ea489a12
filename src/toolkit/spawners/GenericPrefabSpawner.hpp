// A stand-in for an object template: takes a copy of it through the pools when created and holds
// it as its child at its own placement. As a pool listener, a spawner on a pooled object gives
// its copy back with that object and takes a fresh one when the object is reused.
#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/SceneObject.hpp"
#include "engine/data/Reflection.hpp"
#include "toolkit/pooling/PooledObjectListener.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

namespace QEL::Toolkit {

namespace detail {
// Spawns root's PrefabSpawner, then recurses into the PrefabSpawners of its active descendants.
void RecursiveSpawnPrefabSpawners(Engine::SceneObject* root);
}  // namespace detail

template <typename T>
class GenericPrefabSpawner : public Engine::Component, public Pooling::PooledObjectListener {
public:
    // The template; when empty the spawner does nothing.
    Engine::Ref<T> prefab;

    void OnRelease() override { Clean(); }
    void OnReset() override { Spawn(); }

    // Replaces the held copy (and any other child) with a fresh copy of the template.
    void Spawn() {
        T* templateComponent = prefab.Get();
        if (templateComponent == nullptr) return;
        Clean();
        Engine::Transform* self = &GetTransform();
        T* copy = Pooling::PoolsManager::InstantiatePrefab(templateComponent, self, glm::vec3(0.0f),
                                                           glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
        instance = copy;
        if (copy != nullptr) {
            Engine::Transform& t = copy->GetTransform();
            t.SetLocalPosition(glm::vec3(0.0f));
            t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            t.SetLocalScale(glm::vec3(1.0f));
            copy->GetSceneObject()->SetActive(true);
        }
        OnSpawned();
    }

    // Re-spawns every PrefabSpawner under this object (nested ones after their parents').
    void RecursiveSpawn() { RecursiveSpawn(GetSceneObject()); }
    static void RecursiveSpawn(Engine::SceneObject* root) { detail::RecursiveSpawnPrefabSpawners(root); }

    // The copy currently held, or none.
    T* Instance() const { return instance.Get(); }

    static void DeclareFields(Engine::FieldDeclarer<GenericPrefabSpawner>& f) {
        f.Field("prefab", &GenericPrefabSpawner::prefab);
    }

protected:
    void Awake() override { Spawn(); }

    // After each spawn.
    virtual void OnSpawned() {}

    // Gives back the held copy, unless a script moved it elsewhere, and every child of the spawner.
    void Clean() {
        Engine::Transform* self = &GetTransform();
        if (T* held = instance.Get(); held != nullptr && held->GetTransform().GetParent() == self) {
            Pooling::PoolsManager::ReleaseObject(held->GetSceneObject());
            instance = nullptr;
        }
        std::vector<Engine::Ref<Engine::SceneObject>> children;
        for (const auto& child : GetSceneObject()->Children()) children.emplace_back(child.get());
        for (const auto& child : children) {
            if (Engine::SceneObject* c = child.Get()) Pooling::PoolsManager::ReleaseObject(c);
        }
    }

    Engine::Ref<T> instance;
};

}  // namespace QEL::Toolkit
