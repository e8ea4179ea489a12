// What clips reach on scene objects: animatable float properties registered per component type
// (the UI registers its own), and the operations clip events call by name on components.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Event.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

// A constant argument as clip events write it: null, a bool, a number or a text.
template <>
struct ValueCodec<EventArgument> {
    static void Read(EventArgument& value, const Json& json, ReadContext& context);
    static Json Write(const EventArgument& value, WriteContext& context);
    static void Copy(EventArgument& destination, const EventArgument& source, CopyContext&) {
        destination = source;
    }
    static std::string Name() { return "argument"; }
};

// A clip event: at `time` seconds into the clip, call `functionName` on the animated object's
// components, with an optional argument written in data.
struct AnimationEvent {
    float time = 0.0f;
    std::string functionName;
    EventArgument argument;

    static void DeclareFields(FieldDeclarer<AnimationEvent>& f) {
        f.Field("time", &AnimationEvent::time)
            .Field("functionName", &AnimationEvent::functionName)
            .Field("argument", &AnimationEvent::argument);
    }
};
ENGINE_REGISTER_RECORD(AnimationEvent);

// A float property a clip curve can drive, registered under an id such as "CanvasGroup.alpha".
struct AnimatedProperty {
    std::string id;
    // Writes the value; returns false when the target lacks the component.
    std::function<bool(SceneObject& target, float value)> set;
    // Reads the current value (for blending from an unanimated pose); may be empty.
    std::function<bool(const SceneObject& target, float& value)> get;
};

namespace AnimatedProperties {

// Registers (or replaces) a property under its id.
void Register(AnimatedProperty property);
// The property registered under the id, or nullptr.
const AnimatedProperty* Find(std::string_view id);

// Registers a property of the first component of type T on the target.
template <typename T>
void RegisterComponent(std::string id, std::function<void(T&, float)> set,
                       std::function<float(const T&)> get = {}) {
    AnimatedProperty property;
    property.id = std::move(id);
    property.set = [set = std::move(set)](SceneObject& target, float value) {
        T* component = target.GetComponent<T>();
        if (component == nullptr) return false;
        set(*component, value);
        return true;
    };
    if (get) {
        property.get = [get = std::move(get)](const SceneObject& target, float& value) {
            const T* component = target.GetComponent<T>();
            if (component == nullptr) return false;
            value = get(*component);
            return true;
        };
    }
    Register(std::move(property));
}

}  // namespace AnimatedProperties

// Calls an operation on one component; returns false when the component does not have it.
// Operations declared for the data layer (FieldDeclarer::Operation) are found without one.
using AnimationEventReceiver = std::function<bool(Component& component, const AnimationEvent& event)>;

namespace AnimationEventOperations {

// Adds a receiver of the operation name; several component types may share a name.
void Register(std::string name, AnimationEventReceiver receiver);

// An operation of components of type T, called with the event's argument or without one.
template <typename T>
void Register(std::string name, std::function<void(T&, const EventArgument&)> operation) {
    Register(std::move(name), AnimationEventReceiver([operation = std::move(operation)](
                                                         Component& component, const AnimationEvent& event) {
                 T* target = dynamic_cast<T*>(&component);
                 if (target == nullptr) return false;
                 operation(*target, event.argument);
                 return true;
             }));
}
template <typename T>
void Register(std::string name, std::function<void(T&)> operation) {
    Register<T>(std::move(name), std::function<void(T&, const EventArgument&)>(
                                     [operation = std::move(operation)](T& target, const EventArgument&) {
                                         operation(target);
                                     }));
}

// Calls the event's operation on every component of the object that has it, in component
// order: a receiver registered here, or else an operation the component's type declares for
// the data layer. Returns how many took it.
int Invoke(SceneObject& object, const AnimationEvent& event);

}  // namespace AnimationEventOperations

}  // namespace Engine
