/*
 * Keeps a pool per prefab, with its copies in two lists: those waiting and those handed out.
 * Taking moves a copy from the first to the second, or makes one when none waits; releasing moves
 * it back, inactive and under poolsContainer. A copy finds its pool by the id it carries, and the
 * id -1 marks it as detached, to be destroyed on release. The static release functions make that
 * choice, and destroy the object directly when there is no manager.
 */
#include "toolkit/pooling/PoolsManager.hpp"

#include <algorithm>
#include <typeinfo>

#include <fmt/format.h>

namespace QEL::Toolkit::Pooling {

void PoolsManager::PreloadPrefab::DeclareFields(Engine::FieldDeclarer<PreloadPrefab>& f) {
    f.Field("prefab", &PreloadPrefab::prefab)
        .Field("preloadCount", &PreloadPrefab::preloadCount)
        .Field("maxCount", &PreloadPrefab::maxCount);
}

void PoolsManager::DeclareFields(Engine::FieldDeclarer<PoolsManager>& f) {
    f.Field("poolsContainer", &PoolsManager::poolsContainer)
        .Field("preloadPrefabs", &PoolsManager::preloadPrefabs);
}

// ---- lifecycle ----

void PoolsManager::AwakeInstance() {
    pools.clear();
    for (const PreloadPrefab& preload : preloadPrefabs) {
        PooledObject* prefab = preload.prefab.Get();
        if (prefab == nullptr) continue;
        Pool& pool = GetPoolFromPrefab(*prefab);
        // A bound of 0 means no limit, and negative values become 0. With preloadCount 10, a
        // maxCount of 4 preloads four copies and a maxCount of 0 all ten.
        pool.maxCount = std::max(preload.maxCount, 0);
        const int count =
            pool.maxCount > 0 ? std::min(preload.preloadCount, pool.maxCount) : preload.preloadCount;
        GrowPool(pool, *prefab, count);
    }
}

void PoolsManager::OnApplicationQuit() {
    Clear();
}

// May follow OnApplicationQuit, in which case the second Clear finds empty lists and destroys
// nothing.
void PoolsManager::OnDestroy() {
    Clear();
}

// ---- static operations ----

void PoolsManager::ReleaseObject(Engine::SceneObject* obj) {
    if (obj == nullptr) return;
    PooledObject* pooled = obj->GetComponent<PooledObject>();
    PoolsManager* manager = Instance();
    if (pooled != nullptr && manager != nullptr && pooled->PoolId() != -1) {
        manager->ReleaseObject(*pooled);
    } else if (pooled != nullptr && manager != nullptr) {
        // Has the marker but no pool: the copies of other pools below it are given back before it
        // is destroyed.
        DestroyDetached(*obj);
    } else {
        DestroyObject(*obj);
    }
}

void PoolsManager::ReleasePooledObject(PooledObject* pooledObject) {
    if (pooledObject == nullptr) return;
    PoolsManager* manager = Instance();
    if (manager != nullptr && pooledObject->PoolId() != -1) {
        manager->ReleaseObject(*pooledObject);
    } else if (manager != nullptr) {
        DestroyDetached(*pooledObject->GetSceneObject());
    } else {
        DestroyObject(*pooledObject->GetSceneObject());
    }
}

void PoolsManager::ReleaseAllPooledChildren(Engine::Transform* parent) {
    if (parent == nullptr) return;
    std::vector<Engine::Ref<PooledObject>> found;
    for (PooledObject* p : parent->GetSceneObject()->GetComponentsInChildren<PooledObject>(true))
        found.emplace_back(p);
    // Each one is tested when its turn comes: releasing one may change the others. Hierarchy
    // order puts parents first, so walking it backwards gives the nested copies back first.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if (*it && (*it)->Used()) ReleasePooledObject(it->Get());
    }
}

// The nearest ancestor with a PooledObject decides alone: if that one is detached the answer is
// false, even when a pooled copy lies further up. An object carrying the marker itself is the root
// of a copy, not a part of one.
bool PoolsManager::IsPartOfPooledCopy(const Engine::SceneObject& obj) {
    if (obj.GetComponent<PooledObject>() != nullptr) return false;
    for (const Engine::Transform* t = obj.GetTransform().GetParent(); t != nullptr; t = t->GetParent()) {
        if (const PooledObject* pooled = t->GetSceneObject()->GetComponent<PooledObject>())
            return pooled->PoolId() != -1;
    }
    return false;
}

// Null without a manager, when no pool has the copy's id, or when the pool's prefab is gone.
PooledObject* PoolsManager::TemplateOf(const PooledObject& copy) {
    PoolsManager* manager = Instance();
    Pool* pool = manager != nullptr ? manager->GetPoolId(copy.PoolId()) : nullptr;
    return pool != nullptr ? pool->prefab.Get() : nullptr;
}

namespace {

// Deeper than any template goes; a bound all the same.
constexpr int kMaxRestoreDepth = 64;

void RestoreObject(Engine::SceneObject& copy, const Engine::SceneObject& original, int depth) {
    const Engine::Transform& from = original.GetTransform();
    Engine::Transform& to = copy.GetTransform();
    to.SetLocalPositionAndRotation(from.GetLocalPosition(), from.GetLocalRotation());
    to.SetLocalScale(from.GetLocalScale());
    // The root keeps its own active state, which taking and releasing control; only the objects
    // below it follow the template.
    if (depth > 0 && copy.IsActiveSelf() != original.IsActiveSelf()) copy.SetActive(original.IsActiveSelf());

    // Components pair up in order while their types agree (the copy was made from the template).
    const auto& own = copy.Components();
    const auto& theirs = original.Components();
    for (size_t i = 0; i < own.size() && i < theirs.size(); ++i) {
        Engine::Component& mine = *own[i];
        const Engine::Component& model = *theirs[i];
        // After the first difference in type the positions no longer correspond, so pairing stops
        // there instead of skipping one.
        if (typeid(mine) != typeid(model)) break;
        if (mine.IsEnabled() != model.IsEnabled()) mine.SetEnabled(model.IsEnabled());
    }
    if (depth >= kMaxRestoreDepth) return;

    // Children pair up in order by name; children the template does not have are skipped.
    const auto& children = copy.Children();
    // Where the search for the next name starts. Template children Icon, Icon, Label against Icon,
    // Extra, Icon, Label in the copy pair with positions 0, 2 and 3, so equal names do not share a
    // partner. A name that is not found leaves the position alone, and later children can still
    // match.
    size_t next = 0;
    for (const auto& child : original.Children()) {
        if (child->IsBeingDestroyed()) continue;
        size_t k = next;
        while (k < children.size() &&
               (children[k]->IsBeingDestroyed() || children[k]->Name() != child->Name()))
            ++k;
        if (k == children.size()) continue;  // gone from the copy: nothing to put back
        RestoreObject(*children[k], *child, depth + 1);
        next = k + 1;
    }
}

}  // namespace

void PoolsManager::RestoreLayout(Engine::SceneObject& copy, const Engine::SceneObject& original) {
    RestoreObject(copy, original, 0);
}

Engine::Routine PoolsManager::DelayReleaseObject(Engine::SceneObject* go, float delay) {
    return DelayRelease(Engine::Ref<Engine::SceneObject>(go), delay);
}

// Holds a reference across the wait, not a pointer: if the object is destroyed meanwhile,
// ReleaseObject gets null and returns.
Engine::Routine PoolsManager::DelayRelease(Engine::Ref<Engine::SceneObject> go, float delay) {
    co_await Engine::WaitSeconds{delay};
    ReleaseObject(go.Get());
    co_await Engine::NextFrame{};
}

void PoolsManager::DestroyObject(Engine::SceneObject& obj) {
    // An object outside every world belongs to its holder (a template): nothing to destroy here.
    if (Engine::World* world = obj.GetWorld()) world->Destroy(&obj);
}

void PoolsManager::DestroyDetached(Engine::SceneObject& obj) {
    // The copies of other pools its spawners took would die with it.
    std::vector<Engine::Ref<PooledObject>> held;
    // Starts at the children, leaving obj out: it is detached, so releasing it would lead straight
    // back into this method.
    for (const auto& child : obj.Children()) {
        for (PooledObject* p : child->GetComponentsInChildren<PooledObject>(true)) held.emplace_back(p);
    }
    for (const Engine::Ref<PooledObject>& p : held) {
        // Each release moves a copy, with everything below it, to poolsContainer. The parent test
        // therefore skips copies that already left along with another one and no longer die with
        // obj.
        if (p && p->Used() && p->GetTransform().IsChildOf(obj.GetTransform())) ReleasePooledObject(p.Get());
    }
    DestroyObject(obj);
}

// ---- pools ----

void PoolsManager::SaveCurrentToPreloading() {
    preloadPrefabs.clear();
    // totalObjectsCount includes the copies in use, so a later preload makes as many as the pool
    // has created, within its maxCount.
    for (const auto& [id, pool] : pools)
        preloadPrefabs.push_back({pool.prefab, pool.totalObjectsCount, pool.maxCount});
}

int PoolsManager::DropPoolsWithoutTemplate() {
    std::vector<Engine::Ref<PooledObject>> waiting;
    int dropped = 0;
    for (auto it = pools.begin(); it != pools.end();) {
        Pool& pool = it->second;
        if (pool.prefab) {
            ++it;
            continue;
        }
        // Copies in use live on without a pool and are destroyed when they are given back; the
        // waiting ones are collected and destroyed below.
        for (const auto& p : pool.usedObjets) {
            if (p) p->RemoveFromPool();
        }
        for (const auto& p : pool.freeObjects) {
            if (p) p->RemoveFromPool();
            waiting.push_back(p);
        }
        it = pools.erase(it);
        ++dropped;
    }
    // Every dropped copy is detached before any dies: one may hold another.
    for (const Engine::Ref<PooledObject>& p : waiting) {
        if (p) DestroyDetached(*p->GetSceneObject());
    }
    return dropped;
}

// The instance id of the prefab's object, so prefabs with equal names still get separate pools.
// Passing a copy in place of its prefab would give another id, and with it another pool.
int PoolsManager::GetPrefabPoolId(const PooledObject& prefab) {
    return static_cast<int>(prefab.GetSceneObject()->GetInstanceID());
}

PoolsManager::Pool& PoolsManager::GetPoolFromPrefab(PooledObject& prefab) {
    const int id = GetPrefabPoolId(prefab);
    auto [it, created] = pools.try_emplace(id);
    // Only a new pool is filled in; an existing one keeps its lists and its bound.
    if (created) {
        it->second.id = id;
        it->second.prefab = &prefab;
    }
    return it->second;
}

PoolsManager::Pool* PoolsManager::GetPoolId(int id) {
    auto it = pools.find(id);
    return it == pools.end() ? nullptr : &it->second;
}

PooledObject* PoolsManager::GetObjectFromPrefab(PooledObject& prefab, Engine::Transform* parent,
                                                glm::vec3 position, glm::quat rotation, bool startActive) {
    Pool& pool = GetPoolFromPrefab(prefab);
    PooledObject* obj = nullptr;
    // At its bound, a pool with none waiting takes back the copy handed out longest ago.
    if (pool.freeObjects.empty() && pool.maxCount > 0 && pool.totalObjectsCount >= pool.maxCount) {
        // Drops references to destroyed copies until a live one is in front. With maxCount 3 and
        // three live copies out, the fourth request releases the first copy, and the loop below
        // takes it again at once. If none of them is alive any more, a new copy is made in spite
        // of the bound.
        while (!pool.usedObjets.empty() && !pool.usedObjets.front())
            pool.usedObjets.erase(pool.usedObjets.begin());
        if (!pool.usedObjets.empty()) ReleaseObject(*pool.usedObjets.front());
    }
    // Copies destroyed behind the pool's back are dropped on the way.
    while (obj == nullptr && !pool.freeObjects.empty()) {
        obj = pool.freeObjects.front().Get();
        pool.freeObjects.erase(pool.freeObjects.begin());
    }
    if (obj == nullptr) {
        obj = InstantiateObjectForPool(pool, prefab, parent, startActive);
        if (obj == nullptr) return nullptr;
    } else {
        // A reused copy has to be listed and given its parent here; for a new one
        // InstantiateObjectForPool has done both.
        pool.usedObjets.emplace_back(obj);
        obj->GetTransform().SetParent(parent, false);
    }
    obj->GetTransform().SetLocalPositionAndRotation(position, rotation);
    // Activation comes before Use, because listeners on descendants are told only while active.
    // With startActive false, only those on the object itself hear OnReset.
    obj->GetSceneObject()->SetActive(startActive);
    obj->Use();
    return obj;
}

PooledObject* PoolsManager::InstantiateObjectForPool(Pool& pool, PooledObject& prefab,
                                                     Engine::Transform* parent, bool startActive) {
    Engine::World* world = GetWorld() ? GetWorld() : Engine::World::Current();
    if (world == nullptr) return nullptr;
    // The copy is born in the requested state: an inactive copy runs none of its creation-time code.
    Engine::SceneObject& templateObject = *prefab.GetSceneObject();
    const bool flip = templateObject.IsActiveSelf() != startActive;
    if (flip) templateObject.SetActive(startActive);
    PooledObject* copy = Engine::Instantiate(prefab, parent ? parent->GetSceneObject() : nullptr, *world);
    // Undone before the null check, so that the template gets its own state back even when no copy
    // was made.
    if (flip) templateObject.SetActive(!startActive);
    if (copy == nullptr) return nullptr;

    copy->AddToPool(pool.id);
    // Numbered by the count before it is raised: the third copy of "Coin" is named "Coin_2".
    copy->GetSceneObject()->SetName(fmt::format("{}_{}", templateObject.Name(), pool.totalObjectsCount));
    pool.usedObjets.emplace_back(copy);
    ++pool.totalObjectsCount;
    // Room for every copy on either side, so that taking and giving back never grows a list.
    const auto all = static_cast<size_t>(pool.totalObjectsCount);
    // Doubling spaces the reallocations out: freeObjects asks for room for 2 at the first copy,
    // for 6 at the third and for 14 at the seventh.
    if (pool.usedObjets.capacity() < all) pool.usedObjets.reserve(all * 2);
    if (pool.freeObjects.capacity() < all) pool.freeObjects.reserve(all * 2);
    return copy;
}

// Each copy is born inactive and in use, then released at once, which moves it to the waiting list
// and tells its listeners OnRelease. A num of zero or less makes none.
void PoolsManager::GrowPool(Pool& pool, PooledObject& prefab, int num) {
    for (int i = 0; i < num; ++i) {
        if (PooledObject* copy = InstantiateObjectForPool(pool, prefab, poolsContainer.Get(), false)) {
            ReleaseObject(*copy);
        }
    }
}

void PoolsManager::ReleaseObject(PooledObject& pooledObject) {
    // Stops a second release, which would list the copy twice in freeObjects and later hand it to
    // two takers.
    if (!pooledObject.Used()) {
        Engine::Log::Warning("Releasing a non used object", &pooledObject);
        return;
    }
    Pool* pool = GetPoolId(pooledObject.PoolId());
    // The copy is left as it was: still marked in use, active and under its parent.
    if (pool == nullptr) {
        Engine::Log::Warning("Releasing used object but no pool found", &pooledObject);
        return;
    }
    auto& used = pool->usedObjets;
    auto it = std::find_if(used.begin(), used.end(), [&](const auto& r) { return r.Get() == &pooledObject; });
    if (it != used.end()) used.erase(it);  // in order: the oldest stays first
    pool->freeObjects.emplace_back(&pooledObject);
    pooledObject.GetSceneObject()->SetActive(false);
    pooledObject.GetTransform().SetParent(poolsContainer.Get(), false);
    // Told last, when the object is already inactive and under the container, so only the
    // listeners on the object itself hear OnRelease.
    pooledObject.Release();
}

void PoolsManager::Clear() {
    // Detached first, so that their destruction logs no warning.
    auto destroy = [](const Engine::Ref<PooledObject>& p) {
        if (!p) return;
        p->RemoveFromPool();
        DestroyObject(*p->GetSceneObject());
    };
    for (auto& [id, pool] : pools) {
        for (const auto& p : pool.freeObjects) destroy(p);
        for (const auto& p : pool.usedObjets) destroy(p);
        // The pools stay, with their id, prefab and maxCount, and can be used again; copies are
        // then numbered from 0 once more.
        pool.totalObjectsCount = 0;
        pool.freeObjects.clear();
        pool.usedObjets.clear();
    }
}

}  // namespace QEL::Toolkit::Pooling
