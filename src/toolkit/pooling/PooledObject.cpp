#include "toolkit/pooling/PooledObject.hpp"

#include <array>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"

namespace QEL::Toolkit::Pooling {

template <typename Fn>
void PooledObject::NotifyListeners(Fn&& notify) {
    Engine::SceneObject* self = GetSceneObject();
    if (self == nullptr) return;
    // Held by reference: a listener may destroy another one while it is told. The lists keep
    // their storage between calls (a reused copy allocates nothing); a call made while one runs
    // gets lists of its own.
    struct Lists {
        std::vector<PooledObjectListener*> found;
        std::vector<std::pair<Engine::Ref<Engine::Component>, PooledObjectListener*>> held;
    };
    static thread_local int depth = 0;
    static thread_local std::array<Lists, 4> kept;
    Lists deeper;
    Lists& lists = depth < static_cast<int>(kept.size()) ? kept[static_cast<size_t>(depth)] : deeper;
    lists.found.clear();
    lists.held.clear();
    self->GetComponents(lists.found);
    for (const auto& child : self->Children()) child->GetComponentsInChildren(lists.found, false);
    for (PooledObjectListener* l : lists.found)
        lists.held.emplace_back(dynamic_cast<Engine::Component*>(l), l);
    struct Nested {
        Nested() { ++depth; }
        ~Nested() { --depth; }
    };
    {
        Nested nested;
        for (auto& [component, listener] : lists.held) {
            if (component) notify(*listener);
        }
    }
    lists.held.clear();
}

void PooledObject::Use() {
    used = true;
    NotifyListeners([](PooledObjectListener& l) { l.OnReset(); });
}

void PooledObject::Release() {
    used = false;
    NotifyListeners([](PooledObjectListener& l) { l.OnRelease(); });
}

void PooledObject::OnDestroy() {
    if (poolId == -1) return;
    Engine::Log::Warning(
        "Pooled object " + GetSceneObject()->Name() +
            "destroyed whereas not ready. You should not destroy a pooled , but use the PoolsManager",
        this);
}

}  // namespace QEL::Toolkit::Pooling
