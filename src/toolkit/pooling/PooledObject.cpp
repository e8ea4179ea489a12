#include "toolkit/pooling/PooledObject.hpp"

#include <utility>
#include <vector>

#include "engine/core/Log.hpp"

namespace QEL::Toolkit::Pooling {

template <typename Fn>
void PooledObject::NotifyListeners(Fn&& notify) {
    Engine::SceneObject* self = GetSceneObject();
    if (self == nullptr) return;
    // Held by reference: a listener may destroy another one while it is told.
    std::vector<std::pair<Engine::Ref<Engine::Component>, PooledObjectListener*>> listeners;
    auto collect = [&listeners](const std::vector<PooledObjectListener*>& found) {
        for (PooledObjectListener* l : found) {
            listeners.emplace_back(dynamic_cast<Engine::Component*>(l), l);
        }
    };
    collect(self->GetComponents<PooledObjectListener>());
    for (const auto& child : self->Children())
        collect(child->GetComponentsInChildren<PooledObjectListener>(false));
    for (auto& [component, listener] : listeners) {
        if (component) notify(*listener);
    }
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
