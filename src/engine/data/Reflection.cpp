/*
 * Checks each field and operation before it joins a type's description, and describes the engine
 * types that registered types build on. FieldDeclarer hands the declarations over while
 * BuildTypeInfo fills the TypeInfo. A refused entry is logged and left out, so the rest of the
 * type stays usable.
 */
#include "engine/data/Reflection.hpp"

#include "engine/core/Log.hpp"

namespace Engine {

namespace detail {

void AddField(TypeInfo& type, FieldInfo field) {
    // Components and assets name their type in "type"; components keep their enabled flag in "enabled".
    bool reserved = (type.kind != TypeKind::Record && field.name == "type") ||
                    (type.kind == TypeKind::Component && field.name == "enabled");
    if (reserved) {
        Log::Error(fmt::format("{}: the field name {} is reserved", type.name, Quote(field.name)));
        return;
    }
    // The first declaration wins, and the later one is dropped.
    if (type.FindField(field.name) != nullptr) {
        Log::Error(fmt::format("{}: field {} is declared twice", type.name, Quote(field.name)));
        return;
    }
    type.fields.push_back(std::move(field));
}

void AddOperation(TypeInfo& type, OperationInfo operation) {
    // Only this type's own list is searched, so an operation may carry the name of one in a base
    // type.
    for (const OperationInfo& op : type.operations) {
        if (op.name == operation.name) {
            Log::Error(fmt::format("{}: operation {} is declared twice", type.name, Quote(operation.name)));
            return;
        }
    }
    type.operations.push_back(std::move(operation));
}

}  // namespace detail

const TypeInfo& EngineTypeInfo(TypeTag<SceneObject>) {
    // The lambda replaces DeclareFields, and false leaves the create function unset.
    return detail::BuildTypeInfo<SceneObject, void>(
        TypeKind::Object, "SceneObject", false,
        [](FieldDeclarer<SceneObject>& f) { f.Operation("SetActive", &SceneObject::SetActive); });
}

const TypeInfo& EngineTypeInfo(TypeTag<Component>) {
    return detail::BuildTypeInfo<Component, void>(
        TypeKind::Component, "Component", false,
        [](FieldDeclarer<Component>& f) { f.Operation("SetEnabled", &Component::SetEnabled); });
}

const TypeInfo& EngineTypeInfo(TypeTag<Transform>) {
    return detail::BuildTypeInfo<Transform, Component>(TypeKind::Component, "Transform", false);
}

const TypeInfo& EngineTypeInfo(TypeTag<Asset>) {
    return detail::BuildTypeInfo<Asset, void>(TypeKind::Asset, "Asset", false);
}

}  // namespace Engine
