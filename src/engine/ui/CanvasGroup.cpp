#include "engine/ui/CanvasGroup.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.hpp"

namespace Engine {

CanvasGroupState CanvasGroup::Apply(const CanvasGroupState& above) const {
    float own = std::clamp(alpha, 0.0f, 1.0f);
    if (ignoreParentGroups) return {own, interactable, blocksRaycasts};
    return {above.alpha * own, above.interactable && interactable, above.blocksRaycasts && blocksRaycasts};
}

CanvasGroupState CanvasGroup::StateAt(const SceneObject& object) {
    // Groups nearest first; applied from the outermost down, stopping above a group that ignores
    // its parents.
    std::vector<const CanvasGroup*> groups;
    for (const SceneObject* o = &object; o != nullptr; o = o->GetParent()) {
        bool ignores = false;
        for (const auto& c : o->Components()) {
            if (c->Kind() != ComponentKind::CanvasGroup) continue;
            const auto* group = static_cast<const CanvasGroup*>(c.get());
            if (!group->IsEnabled() || group->IsBeingDestroyed()) continue;
            groups.push_back(group);
            ignores = ignores || group->ignoreParentGroups;
        }
        if (ignores) break;
    }
    CanvasGroupState state;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) state = (*it)->Apply(state);
    return state;
}

}  // namespace Engine
