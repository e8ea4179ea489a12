#include "engine/ui/CanvasGroup.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"

namespace Engine {

CanvasGroupState CanvasGroup::Apply(const CanvasGroupState& above) const {
    float own = std::clamp(alpha, 0.0f, 1.0f);
    if (ignoreParentGroups) return {own, interactable, blocksRaycasts};
    return {above.alpha * own, above.interactable && interactable, above.blocksRaycasts && blocksRaycasts};
}

namespace {
// The enabled groups of one object (component order), to a callable.
template <typename Fn>
void ForEachGroup(const SceneObject& object, Fn&& fn) {
    for (const auto& c : object.Components()) {
        if (c->Kind() != ComponentKind::CanvasGroup) continue;
        const auto* group = static_cast<const CanvasGroup*>(c.get());
        if (group->IsEnabled() && !group->IsBeingDestroyed()) fn(*group);
    }
}
}  // namespace

CanvasGroupState CanvasGroup::StateAt(const SceneObject& object) {
    // Groups count from the object up to the nearest one with a group that ignores its parents;
    // they apply from the outermost down (within an object, last first). Walked up again per level
    // rather than gathered, so that the per-frame lookups allocate nothing.
    int levels = 0;
    for (const SceneObject* o = &object; o != nullptr; o = o->GetParent()) {
        ++levels;
        bool ignores = false;
        ForEachGroup(*o, [&](const CanvasGroup& g) { ignores = ignores || g.ignoreParentGroups; });
        if (ignores) break;
    }
    CanvasGroupState state;
    for (int level = levels - 1; level >= 0; --level) {
        const SceneObject* o = &object;
        for (int i = 0; i < level; ++i) o = o->GetParent();
        const auto& components = o->Components();
        for (auto it = components.rbegin(); it != components.rend(); ++it) {
            if ((*it)->Kind() != ComponentKind::CanvasGroup) continue;
            const auto* group = static_cast<const CanvasGroup*>(it->get());
            if (group->IsEnabled() && !group->IsBeingDestroyed()) state = group->Apply(state);
        }
    }
    return state;
}

}  // namespace Engine
