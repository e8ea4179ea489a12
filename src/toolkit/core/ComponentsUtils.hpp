// Lookups of required components: fill a slot when it does not already hold a live component.
// None of them logs; the caller decides what a missing component means.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"

namespace QEL::Toolkit {

class ComponentsUtils {
public:
    template <typename ComponentToFind>
    static ComponentToFind* GetRequiredComponent(const Engine::Component& parent) {
        return parent.GetComponent<ComponentToFind>();
    }

    template <typename ComponentToFind>
    static bool GetRequiredComponent(const Engine::Component& parent, Engine::Ref<ComponentToFind>& slot) {
        if (slot) return true;
        slot = parent.GetComponent<ComponentToFind>();
        return static_cast<bool>(slot);
    }

    template <typename ComponentToFind>
    static bool GetRequiredComponentInChildren(const Engine::Component& parent,
                                               Engine::Ref<ComponentToFind>& slot) {
        if (slot) return true;
        slot = parent.GetComponentInChildren<ComponentToFind>();
        return static_cast<bool>(slot);
    }

    template <typename ComponentToFind>
    static bool GetRequiredComponentInParent(const Engine::Component& parent,
                                             Engine::Ref<ComponentToFind>& slot) {
        if (slot) return true;
        slot = parent.GetComponentInParent<ComponentToFind>();
        return static_cast<bool>(slot);
    }
};

}  // namespace QEL::Toolkit
