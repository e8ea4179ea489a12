// A declared field of a component or asset by its data name, as the data layer sets it from a
// template or scene; throws when there is no such field of the expected type.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/data/Reflection.hpp"

template <typename V, typename C>
V& FieldOf(C& component, std::string_view name) {
    void* object = &component;
    const Engine::FieldInfo* field = Engine::TypeInfoOf<C>().FindField(name, object);
    if (field == nullptr || field->TypeName() != Engine::ValueCodec<V>::Name()) {
        throw std::logic_error("no field " + std::string(name) + " of the expected type");
    }
    return *static_cast<V*>(field->access(object));
}
