// The scene's pool service: one pool of reusable copies per poolable template, preloaded from
// configuration, and the static operations that create and give back objects whether or not a
// manager exists and whether or not the template is poolable (plain copies and destroys then).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Routine.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/data/Reflection.hpp"
#include "toolkit/core/UniqueInstance.hpp"
#include "toolkit/pooling/PooledObject.hpp"

namespace QEL::Toolkit::Pooling {

class PoolsManager : public UniqueInstance<PoolsManager> {
public:
    // A template to preload and how many copies of it to create with the manager; maxCount > 0
    // bounds the pool (for short-lived effects): once it holds that many copies and none waits,
    // the copy handed out longest ago is taken back and handed out again.
    struct PreloadPrefab {
        Engine::Ref<PooledObject> prefab;
        int preloadCount = 0;
        int maxCount = 0;

        static void DeclareFields(Engine::FieldDeclarer<PreloadPrefab>& f);
    };

    // The copies of one template.
    struct Pool {
        int id = -1;
        Engine::Ref<PooledObject> prefab;
        // Waiting in the pool, oldest first. Vectors keep their storage, so taking and giving
        // back copies allocates nothing once a pool has been as large.
        std::vector<Engine::Ref<PooledObject>> freeObjects;
        // Handed out, oldest first.
        std::vector<Engine::Ref<PooledObject>> usedObjets;
        // Copies created since the pool was last cleared; numbers the copies' names.
        int totalObjectsCount = 0;
        // The most copies the pool creates; 0 for no limit.
        int maxCount = 0;
    };

    // A copy of prefab under parent at the local position and rotation, active as asked: taken
    // from the template's pool when the template is poolable and a manager exists, else a plain copy.
    template <typename T>
    static T* InstantiatePrefab(T* prefab, Engine::Transform* parent, glm::vec3 position = glm::vec3(0.0f),
                                glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                bool startActive = true);
    // Gives obj back to its pool, or destroys it at the end of the frame when it belongs to none.
    static void ReleaseObject(Engine::SceneObject* obj);
    static void ReleasePooledObject(PooledObject* pooledObject);
    // Gives back every in-use pooled object on parent and its descendants, inactive ones included,
    // the deepest first: a pooled copy goes back after the copies its spawners took.
    static void ReleaseAllPooledChildren(Engine::Transform* parent);
    // True when obj is part of a pooled copy without being a copy itself (an obstacle in a
    // pooled section): such a part is switched off rather than destroyed, and the copy's
    // restore brings it back.
    static bool IsPartOfPooledCopy(const Engine::SceneObject& obj);
    // The template a pooled copy was made from; nullptr when it belongs to no pool.
    static PooledObject* TemplateOf(const PooledObject& copy);
    // Puts copy back as original (its template) made it: every object's local placement and own
    // active flag and every component's enabled flag. The copy's root keeps its active flag, and
    // objects that are not the template's (copies spawned under it) are passed over.
    static void RestoreLayout(Engine::SceneObject& copy, const Engine::SceneObject& original);
    // Waits delay seconds of game time, gives go back, then waits one more frame; the caller starts it.
    static Engine::Routine DelayReleaseObject(Engine::SceneObject* go, float delay);

    // Turns the pool sizes reached so far into the preload configuration.
    void SaveCurrentToPreloading();
    // Drops the pools whose template is gone (a content reload replaced it), so that no copy of
    // an old version comes back: their waiting copies are destroyed and the handed-out ones leave
    // the pool, to be destroyed when given back. Returns how many pools were dropped.
    int DropPoolsWithoutTemplate();

    // Read-only views for tools and tests.
    const std::map<int, Pool>& Pools() const { return pools; }
    const std::vector<PreloadPrefab>& PreloadPrefabs() const { return preloadPrefabs; }

    static void DeclareFields(Engine::FieldDeclarer<PoolsManager>& f);

protected:
    void AwakeInstance() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    static int GetPrefabPoolId(const PooledObject& prefab);
    Pool& GetPoolFromPrefab(PooledObject& prefab);
    Pool* GetPoolId(int id);
    PooledObject* GetObjectFromPrefab(PooledObject& prefab, Engine::Transform* parent, glm::vec3 position,
                                      glm::quat rotation, bool startActive);
    PooledObject* InstantiateObjectForPool(Pool& pool, PooledObject& prefab, Engine::Transform* parent,
                                           bool startActive);
    void GrowPool(Pool& pool, PooledObject& prefab, int num);
    // The pool-side release.
    void ReleaseObject(PooledObject& pooledObject);
    void Clear();

    static Engine::Routine DelayRelease(Engine::Ref<Engine::SceneObject> go, float delay);
    // Destroys at the end of the frame.
    static void DestroyObject(Engine::SceneObject& obj);
    // Destroys a copy that left its pool, after giving back the pooled copies it holds.
    static void DestroyDetached(Engine::SceneObject& obj);

    Engine::Ref<Engine::Transform> poolsContainer;
    std::vector<PreloadPrefab> preloadPrefabs;
    std::map<int, Pool> pools;
};
ENGINE_REGISTER_COMPONENT(PoolsManager, Engine::Component);

template <typename T>
T* PoolsManager::InstantiatePrefab(T* prefab, Engine::Transform* parent, glm::vec3 position,
                                   glm::quat rotation, bool startActive) {
    static_assert(std::is_base_of_v<Engine::Component, T>, "InstantiatePrefab copies a component's object");
    if (prefab == nullptr) {
        Engine::Log::Error("InstantiatePrefab was given no template");
        return nullptr;
    }
    Engine::SceneObject* templateObject = prefab->GetSceneObject();
    if (PooledObject* pooled = templateObject->GetComponent<PooledObject>()) {
        if (PoolsManager* manager = Instance()) {
            PooledObject* copy =
                manager->GetObjectFromPrefab(*pooled, parent, position, rotation, startActive);
            if constexpr (std::is_same_v<T, PooledObject>) {
                return copy;
            } else {
                return copy ? copy->GetSceneObject()->GetComponent<T>() : nullptr;
            }
        }
        Engine::Log::Warning(
            "Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene", prefab);
    }
    Engine::SceneObject* parentObject = parent ? parent->GetSceneObject() : nullptr;
    Engine::World* world =
        parentObject && parentObject->GetWorld() ? parentObject->GetWorld() : Engine::World::Current();
    if (world == nullptr) {
        Engine::Log::Error("InstantiatePrefab needs a world", prefab);
        return nullptr;
    }
    T* copy = Engine::Instantiate(*prefab, parentObject, *world);
    if (copy == nullptr) return nullptr;
    Engine::Transform& t = copy->GetTransform();
    t.SetLocalPositionAndRotation(position, rotation);
    copy->GetSceneObject()->SetActive(startActive);
    return copy;
}

}  // namespace QEL::Toolkit::Pooling
