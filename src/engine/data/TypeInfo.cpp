/*
 * Resolves fields and operations on untyped pointers by walking a type's chain of bases, and keeps
 * the registry of known types. Accessors expect a pointer to the type that declares the field, so
 * the walks that touch values move the object pointer with toBase as they climb. Lookup goes from
 * the derived type up, while writing, copying and visiting go from the root down. Reading reports
 * an unknown key or an out-of-range value to the context and still reads the remaining keys.
 */
#include "engine/data/TypeInfo.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

const char* ArgumentKindName(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::None:
            return "no argument";
        case ArgumentKind::Bool:
            return "a boolean";
        case ArgumentKind::Integer:
            return "an integer";
        case ArgumentKind::Float:
            return "a number";
        case ArgumentKind::String:
            return "a string";
        case ArgumentKind::Object:
            return "an object reference";
    }
    // The switch has no default, so a compiler can warn about a kind left out; this return covers
    // values outside the enumerators.
    return "no argument";
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base) {
        if (t == &other) return true;
    }
    return false;
}

// fromObject takes a mutable pointer, hence the cast; the result is only compared with null. A
// type without fromObject has no instances here.
bool TypeInfo::IsInstance(const Object& object) const {
    return fromObject != nullptr && fromObject(const_cast<Object*>(&object)) != nullptr;
}

// The derived type is searched first, so its field hides one of the same name in a base. On a hit,
// object points at the declaring part, which is what access needs. On a miss it has been moved to
// the root part, so callers must not go on using it as the original pointer. A null object is left
// alone, for lookups by name only.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName, void*& object) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base) {
        for (const FieldInfo& f : t->fields) {
            if (f.name == fieldName) return &f;
        }
        if (t->base != nullptr && object != nullptr) object = t->toBase(object);
    }
    return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    void* none = nullptr;
    return FindField(fieldName, none);
}

// Follows the same search order and pointer movement as FindField; invoke must get the moved
// pointer as self.
const OperationInfo* TypeInfo::FindOperation(std::string_view operationName, void*& object) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base) {
        for (const OperationInfo& op : t->operations) {
            if (op.name == operationName) return &op;
        }
        if (t->base != nullptr && object != nullptr) object = t->toBase(object);
    }
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
    void* none = nullptr;
    return FindOperation(operationName, none);
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t != nullptr; t = t->base) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const FieldInfo& f : (*it)->fields) out.push_back(&f);
    }
    return out;
}

// ---- registry ----

TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

// Add runs on this instance directly, since calling Get() here would re-enter the initialisation
// of its static.
TypeRegistry::TypeRegistry() {
    // The engine's own roots are always known, whatever was linked.
    Add(TypeInfoOf<SceneObject>());
    Add(TypeInfoOf<Component>());
    Add(TypeInfoOf<Transform>());
    Add(TypeInfoOf<Asset>());
}

// Bases are added first, so all_ lists a base ahead of the types derived from it. Only pointers
// are stored, so a type table must outlive the registry.
void TypeRegistry::Add(const TypeInfo& type) {
    auto known = byType_.find(type.type);
    if (known != byType_.end()) return;
    if (type.base != nullptr) Add(*type.base);
    byType_.emplace(type.type, &type);
    all_.push_back(&type);
    if (type.kind == TypeKind::Component) Component::IndexClass(type.type);
    // A cached answer may name a base that is no longer the deepest match once this type is known.
    forObject_.clear();
    auto [it, inserted] = byName_.emplace(type.name, &type);
    // Between two non-record types the first keeps the name and the clash is recorded; the second
    // can still be found by its C++ type. A record arriving after a non-record leaves the name as
    // it is.
    if (!inserted && type.kind != TypeKind::Record && it->second->kind != TypeKind::Record) {
        std::string problem = fmt::format("two types are named {}: {} and {}", Quote(type.name),
                                          DemangledName(it->second->type), DemangledName(type.type));
        Log::Error(problem);
        problems_.push_back(std::move(problem));
    } else if (!inserted && it->second->kind == TypeKind::Record) {
        it->second = &type;  // components and assets win names over records
    }
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindFor(const Object& object) const {
    std::type_index dynamicType(typeid(object));
    if (const TypeInfo* exact = Find(dynamicType)) return exact;
    auto cached = forObject_.find(dynamicType);
    if (cached != forObject_.end()) return cached->second;
    // An unregistered type: its deepest registered base.
    const TypeInfo* best = nullptr;
    // Registration order does not matter, as the greatest depth wins. For an unregistered class
    // derived from BoxCollider, Component, Collider and BoxCollider all match, and BoxCollider is
    // the deepest.
    for (const TypeInfo* t : all_) {
        if (t->IsInstance(object) && (best == nullptr || t->Depth() > best->Depth())) best = t;
    }
    // A null result is cached too, so an object with no registered base is scanned for once until
    // the next Add.
    forObject_.emplace(dynamicType, best);
    return best;
}

// ---- fields ----

namespace {
bool IsReserved(std::string_view key, std::initializer_list<std::string_view> reserved) {
    return std::find(reserved.begin(), reserved.end(), key) != reserved.end();
}

// The type chain from the root down, each with its part of the object.
std::vector<std::pair<const TypeInfo*, void*>> Chain(const TypeInfo& type, void* object) {
    std::vector<std::pair<const TypeInfo*, void*>> chain;
    for (const TypeInfo* t = &type; t != nullptr; t = t->base) {
        chain.emplace_back(t, object);
        if (t->base != nullptr) object = t->toBase(object);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}
}  // namespace

void ReadFields(const TypeInfo& type, void* object, const Json& json, ReadContext& context,
                std::initializer_list<std::string_view> reserved) {
    if (!json.is_object()) {
        context.Error(fmt::format("expected an object of {} fields, got {}", type.name, DescribeJson(json)));
        return;
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if (IsReserved(key, reserved)) continue;
        auto at = context.At(key);
        // Starts from the whole object for each key, because FindField moves it to the declaring
        // base.
        void* part = object;
        const FieldInfo* field = type.FindField(key, part);
        if (field == nullptr) {
            context.Error(fmt::format("unknown field {} of {}", Quote(key), type.name));
            continue;
        }
        ReadField(*field, field->access(part), it.value(), context);
    }
}

namespace {
// Numbers, and numbers in lists, against the range; other values are the codec's to judge.
bool InRange(const FieldInfo& field, const Json& json, ReadContext& context) {
    const FieldRange& range = *field.range;
    if (json.is_number()) {
        double d = json.get<double>();
        if (d >= range.min && d <= range.max) return true;
        context.Error(fmt::format("field {} is out of its range [{}, {}]: got {}", Quote(field.name),
                                  range.min, range.max, DescribeJson(json)));
        return false;
    }
    bool ok = true;
    if (json.is_array()) {
        for (size_t i = 0; i < json.size(); ++i) {
            auto at = context.At(i);
            // The recursive call stands before ok so that it runs even after a failure and every
            // bad element is reported. With a range of [0, 1], the list [2, 0.5, 3] gives two
            // errors, and ReadField then leaves the whole field unread.
            ok = InRange(field, json[i], context) && ok;
        }
    }
    return ok;
}
}  // namespace

void ReadField(const FieldInfo& field, void* value, const Json& json, ReadContext& context) {
    if (field.range && !InRange(field, json, context)) return;
    field.ops->read(value, json, context);
}

Json WriteFields(const TypeInfo& type, const void* object, WriteContext& context) {
    Json out = Json::object();
    for (auto& [t, part] : Chain(type, const_cast<void*>(object))) {
        for (const FieldInfo& f : t->fields) {
            // Bases come first, so a derived field of the same name overwrites the base's value,
            // matching what FindField would pick.
            out[f.name] = f.ops->write(f.access(part), context);
        }
    }
    return out;
}

void CopyFields(const TypeInfo& type, void* destination, const void* source, CopyContext& context) {
    // Both chains come from the same type, so equal levels hold the same table and differ only in
    // the object part.
    auto to = Chain(type, destination);
    auto from = Chain(type, const_cast<void*>(source));
    for (size_t level = 0; level < to.size(); ++level) {
        for (const FieldInfo& f : to[level].first->fields) {
            f.ops->copy(f.access(to[level].second), f.access(from[level].second), context);
        }
    }
}

void ForEachField(const TypeInfo& type, void* object,
                  const std::function<void(const FieldInfo&, void*)>& visit) {
    for (auto& [t, part] : Chain(type, object)) {
        for (const FieldInfo& f : t->fields) visit(f, f.access(part));
    }
}

std::string ShortTypeName(std::string_view spelled) {
    // The last name outside template arguments.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < spelled.size(); ++i) {
        char c = spelled[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        // Separators inside template arguments are ignored: in "Foo::Bar<A::B>" the first one, at
        // index 3, sets start to 5, the second is at depth 1, and the result is "Bar<A::B>".
        if (depth == 0 && c == ':' && i + 1 < spelled.size() && spelled[i + 1] == ':') start = i + 2;
    }
    std::string_view name = spelled.substr(start);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return std::string(name);
}

namespace {
std::string Demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free. If demangling
    // fails, the mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? std::string(demangled.get()) : std::string(mangled);
    // Spell the standard string as written.
    const std::string longString =
        "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >";
    for (size_t at; (at = name.find(longString)) != std::string::npos;)
        name.replace(at, longString.size(), "std::string");
    return name;
}
}  // namespace

std::string DemangledName(const std::type_info& type) {
    return Demangle(type.name());
}
std::string DemangledName(std::type_index type) {
    return Demangle(type.name());
}

}  // namespace Engine
