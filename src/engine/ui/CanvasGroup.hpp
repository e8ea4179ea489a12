// A canvas group: alpha, interactable and raycast blocking for the element and everything below
// it. Nested groups multiply their alpha and combine their flags, unless a group ignores the
// groups above it.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

// What the groups from the canvas down to an element leave it with.
struct CanvasGroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class CanvasGroup final : public Component {
public:
    CanvasGroup() : Component(ComponentKind::CanvasGroup) {}
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The state below this group, given the state above it.
    CanvasGroupState Apply(const CanvasGroupState& above) const;
    // The state at an object from the enabled groups on it and its ancestors.
    static CanvasGroupState StateAt(const SceneObject& object);

    static void DeclareFields(FieldDeclarer<CanvasGroup>& f) {
        f.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
};
ENGINE_REGISTER_COMPONENT(CanvasGroup, Component);

}  // namespace Engine
