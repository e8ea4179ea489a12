// What the event system tells UI components: the pointer's state, the handler interfaces a
// component implements to hear presses, releases, clicks, entering and leaving, selection, and
// the helpers that find a handler on an object or up its parents and call it.
#pragma once

#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/SceneObject.hpp"

namespace Engine {

// The first touch (or the mouse standing for it) as the event system sees it this frame.
// Object pointers are valid during the call that receives them.
struct PointerEventData {
    int pointerId = 0;
    // Screen pixels, origin at the bottom left.
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    glm::vec2 pressPosition{0.0f};
    // The topmost object under the pointer, or nullptr.
    SceneObject* pointerCurrentRaycast = nullptr;
    // The object that took the current press, or nullptr.
    SceneObject* pointerPress = nullptr;
    // A press is down.
    bool pressed = false;
    // Unscaled time of the press.
    float pressTime = 0.0f;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

// Sent to the object that took the press, wherever the release happens.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

// A press and a release on the same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

// The event system's selection (the focused input field): a press selects the pressed object's
// select handler and deselects the previous one.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

namespace UIEvents {

// The active, enabled components of an object implementing H.
template <typename H>
std::vector<std::pair<Ref<Component>, H*>> Handlers(const SceneObject& object) {
    std::vector<std::pair<Ref<Component>, H*>> out;
    if (!object.IsActiveInHierarchy()) return out;
    for (const auto& c : object.Components()) {
        if (!c->IsActiveAndEnabled() || c->IsBeingDestroyed()) continue;
        if (H* h = dynamic_cast<H*>(c.get())) out.emplace_back(Ref<Component>(c.get()), h);
    }
    return out;
}

template <typename H>
bool HasHandler(const SceneObject& object) {
    return !Handlers<H>(object).empty();
}

// The object or its nearest ancestor with an H, or nullptr.
template <typename H>
SceneObject* GetEventHandler(SceneObject* start) {
    for (SceneObject* o = start; o != nullptr; o = o->GetParent()) {
        if (HasHandler<H>(*o)) return o;
    }
    return nullptr;
}

// Calls fn on every H of the object (skipping any destroyed by an earlier call); whether there
// was one.
template <typename H, typename Fn>
bool Execute(SceneObject* object, Fn&& fn) {
    if (object == nullptr) return false;
    auto handlers = Handlers<H>(*object);
    for (auto& [ref, handler] : handlers) {
        if (ref) fn(*handler);
    }
    return !handlers.empty();
}

// Execute on GetEventHandler(start); returns the object that handled it.
template <typename H, typename Fn>
SceneObject* ExecuteHierarchy(SceneObject* start, Fn&& fn) {
    SceneObject* target = GetEventHandler<H>(start);
    Execute<H>(target, std::forward<Fn>(fn));
    return target;
}

}  // namespace UIEvents

}  // namespace Engine
