// What the data layer knows of a declared type: its name as written in JSON, its kind, its base,
// its factory, its fields and the operations that listeners written in data may call; the
// registry of declared types; reading, writing, copying and visiting fields through them.
// Types are declared with the macros of engine/data/Reflection.hpp.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/data/DataContext.hpp"

namespace Engine {

class Object;

enum class TypeKind {
    Component,  // a component of scene objects
    Asset,      // a data asset (a JSON file of its own)
    Record,     // a plain value type nested in fields
    Object,     // the scene object itself (its operations only)
};

// Reading, writing, copying and naming one C++ value type; one constant table per type.
struct FieldOps {
    std::string (*typeName)();
    void (*read)(void* value, const Json& json, ReadContext& context);
    Json (*write)(const void* value, WriteContext& context);
    void (*copy)(void* destination, const void* source, CopyContext& context);
};

// The natural range of a numeric field (or of each number of a list of them), both ends included;
// a value outside it is a problem and the field keeps its value.
struct FieldRange {
    double min = 0.0;
    double max = 0.0;
};

struct FieldInfo {
    std::string name;
    const FieldOps* ops = nullptr;
    std::optional<FieldRange> range;
    // From a pointer to the declaring type to the field's value.
    std::function<void*(void*)> access;

    std::string TypeName() const { return ops->typeName(); }
};

// What an operation callable from data takes.
enum class ArgumentKind { None, Bool, Integer, Float, String, Object };
const char* ArgumentKindName(ArgumentKind kind);

struct OperationInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    // Calls the operation on self (a pointer to the declaring type); false when the argument
    // does not convert to the parameter.
    std::function<bool(void* self, const EventArgument& argument)> invoke;
};

struct TypeInfo {
    std::string name;  // as written in JSON "type": the class name without namespaces
    TypeKind kind = TypeKind::Record;
    const TypeInfo* base = nullptr;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;  // own fields, in declaration order
    std::vector<OperationInfo> operations;

    // From a pointer to this type to a pointer to its base part.
    void* (*toBase)(void*) = nullptr;
    // From an object to this type (nullptr when the object is not one); only for Object types.
    void* (*fromObject)(Object*) = nullptr;
    // A new default instance; null for abstract and root types and for records.
    std::unique_ptr<Object> (*create)() = nullptr;

    bool CanCreate() const { return create != nullptr; }
    // This type or one derived from other.
    bool IsA(const TypeInfo& other) const;
    // Whether the object is of this type (or a derived one, registered or not).
    bool IsInstance(const Object& object) const;
    void* Cast(Object& object) const { return fromObject ? fromObject(&object) : nullptr; }

    // A field through the bases; object (a pointer to this type) becomes a pointer to the part
    // that declares it.
    const FieldInfo* FindField(std::string_view fieldName, void*& object) const;
    const FieldInfo* FindField(std::string_view fieldName) const;
    const OperationInfo* FindOperation(std::string_view operationName, void*& object) const;
    const OperationInfo* FindOperation(std::string_view operationName) const;
    // Every field including the bases' (bases first).
    std::vector<const FieldInfo*> AllFields() const;
    size_t Depth() const { return base ? base->Depth() + 1 : 0; }
};

// Every declared type, by JSON name and by C++ type.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    // Adds the type and its bases; adding a type again does nothing. Two component or asset types
    // of one name are a problem (kept in Problems()).
    void Add(const TypeInfo& type);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    // The most derived registered type of the object, or nullptr.
    const TypeInfo* FindFor(const Object& object) const;
    const std::vector<const TypeInfo*>& All() const { return all_; }
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    TypeRegistry();

    std::vector<const TypeInfo*> all_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
    mutable std::unordered_map<std::type_index, const TypeInfo*> forObject_;
    std::vector<std::string> problems_;
};

// Reads the members of a JSON object into the declared fields of object (a pointer to type);
// unknown members are problems, except the reserved ones. Missing members keep their values.
void ReadFields(const TypeInfo& type, void* object, const Json& json, ReadContext& context,
                std::initializer_list<std::string_view> reserved = {});
// Reads one field's value (value points at it), checking its range first.
void ReadField(const FieldInfo& field, void* value, const Json& json, ReadContext& context);
// Every declared field as a JSON object, bases first.
Json WriteFields(const TypeInfo& type, const void* object, WriteContext& context);
// Copies every declared field from source to destination (both of type).
void CopyFields(const TypeInfo& type, void* destination, const void* source, CopyContext& context);
// Calls visit for every declared field with a pointer to its value, bases first.
void ForEachField(const TypeInfo& type, void* object,
                  const std::function<void(const FieldInfo&, void*)>& visit);

// A type name without its namespaces ("Ambiance::AmbianceDef" -> "AmbianceDef").
std::string ShortTypeName(std::string_view spelled);
// The demangled C++ name of a type.
std::string DemangledName(const std::type_info& type);
std::string DemangledName(std::type_index type);

}  // namespace Engine
