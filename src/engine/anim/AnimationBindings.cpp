/*
 * Holds the process-wide tables that connect names in clip data to code: property ids to setters
 * and getters, and operation names to receivers. Registration fills both tables; poses look
 * properties up by id, and Invoke offers a clip event to an object's components. The codec here
 * converts an event's argument between JSON and its variant.
 */
#include "engine/anim/AnimationBindings.hpp"

#include <map>
#include <memory>
#include <vector>

#include "engine/data/TypeInfo.hpp"

namespace Engine {

namespace {

// An id has one property, but an operation name keeps a list of receivers, tried in registration
// order. The transparent std::less<> lets a string_view be looked up without building a string.
struct Registries {
    std::map<std::string, AnimatedProperty, std::less<>> properties;
    std::map<std::string, std::vector<AnimationEventReceiver>, std::less<>> operations;
};

Registries& Get() {
    // Built on the first call, so registrations made during static initialization work whatever
    // order the source files are initialized in.
    static Registries registries;
    return registries;
}

// An operation that the component's declared type (or a declared base) offers to data.
bool InvokeDeclared(Component& component, const AnimationEvent& event) {
    const TypeInfo* type = TypeRegistry::Get().FindFor(component);
    if (type == nullptr) return false;
    void* self = type->Cast(component);
    const OperationInfo* operation = type->FindOperation(event.functionName, self);
    return operation != nullptr && operation->invoke(self, event.argument);
}

}  // namespace

void ValueCodec<EventArgument>::Read(EventArgument& value, const Json& json, ReadContext& context) {
    if (json.is_null()) {
        value = std::monostate{};
    } else if (json.is_boolean()) {
        // The integer test must come before is_number, which is true for integers as well: 3 is
        // kept as an int64_t and 3.5 as a double.
        value = json.get<bool>();
    } else if (json.is_number_integer()) {
        value = json.get<int64_t>();
    } else if (json.is_number()) {
        value = json.get<double>();
    } else if (json.is_string()) {
        value = json.get<std::string>();
    } else {
        // An array or object is reported and leaves the value as it was.
        context.Error("expected null, a bool, a number or a text, got " + DescribeJson(json));
    }
}

Json ValueCodec<EventArgument>::Write(const EventArgument& value, WriteContext&) {
    if (const bool* b = std::get_if<bool>(&value)) return Json(*b);
    if (const int64_t* i = std::get_if<int64_t>(&value)) return Json(*i);
    if (const double* d = std::get_if<double>(&value)) return Json(*d);
    if (const std::string* text = std::get_if<std::string>(&value)) return Json(*text);
    return Json(nullptr);
}

void AnimatedProperties::Register(AnimatedProperty property) {
    std::string id = property.id;
    // Assigning to an id already present reuses its map node, so a pointer that Find returned
    // earlier stays valid and sees the new functions.
    Get().properties[std::move(id)] = std::move(property);
}

const AnimatedProperty* AnimatedProperties::Find(std::string_view id) {
    auto& properties = Get().properties;
    auto it = properties.find(id);
    return it == properties.end() ? nullptr : &it->second;
}

void AnimationEventOperations::Register(std::string name, AnimationEventReceiver receiver) {
    Get().operations[std::move(name)].push_back(std::move(receiver));
}

int AnimationEventOperations::Invoke(SceneObject& object, const AnimationEvent& event) {
    Registries& registries = Get();
    auto it = registries.operations.find(event.functionName);
    // Receivers may add components or registrations: walk references taken up front.
    std::vector<Ref<Component>> components;
    components.reserve(object.Components().size());
    for (const auto& c : object.Components()) components.emplace_back(c.get());
    std::vector<AnimationEventReceiver> receivers;
    if (it != registries.operations.end()) receivers = it->second;

    int taken = 0;
    for (const Ref<Component>& ref : components) {
        Component* component = ref.Get();
        // An earlier component's operation may have destroyed this one, so each is checked just
        // before its turn.
        if (component == nullptr || component->IsBeingDestroyed()) continue;
        bool handled = false;
        for (const AnimationEventReceiver& receiver : receivers) {
            if (receiver(*component, event)) {
                handled = true;
                // The first receiver to accept ends the search, so a component runs the event at
                // most once and adds at most one to the count.
                break;
            }
        }
        if (!handled) handled = InvokeDeclared(*component, event);
        if (handled) ++taken;
    }
    return taken;
}

}  // namespace Engine
