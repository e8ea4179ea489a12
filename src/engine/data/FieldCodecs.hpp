// How each C++ value type of a field reads from JSON, writes to JSON, copies and names itself:
// ValueCodec<V>. Supported: bool, integers, float, double, std::string, enumerations (ENGINE_ENUM
// gives member names), glm vectors, glm::quat (Euler degrees [x, y, z]), Color, AnimationCurve,
// std::vector and std::array of these, std::map and std::unordered_map (parallel "keys" and
// "values" lists), records (types with DeclareFields), Ref<T> to assets, objects, transforms and
// components, and Event<...> (listeners written in data). A new value type specialises
// ValueCodec with static Read, Write, Copy and Name.
#pragma once

#include <algorithm>
#include <array>
#include <cfloat>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/AnimationCurve.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Asset.hpp"
#include "engine/data/DataContext.hpp"
#include "engine/data/TypeInfo.hpp"

namespace Engine {

// Names a type for the hooks found by argument-dependent lookup (EngineTypeInfo, EngineEnumInfo)
// without the derived-to-base conversions a pointer would allow.
template <typename T>
struct TypeTag {};

template <typename T>
class FieldDeclarer;
// The declared type of T (see engine/data/Reflection.hpp).
template <typename T>
const TypeInfo& TypeInfoOf();

// Undefined for types that cannot be fields.
template <typename V>
struct ValueCodec;

// Member names of an enumeration, declared with ENGINE_ENUM next to it.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int64_t>> members;

    const std::string* NameOf(int64_t value) const;
    const int64_t* ValueOf(std::string_view member) const;
    std::string MemberList() const;  // "SMALL, BIG"
};

// The largest magnitude a float read from content may have.
inline constexpr double kMaxFloatMagnitude = 1e6;

namespace detail {

template <typename V>
concept HasCodec = requires {
    ValueCodec<V>::Name();
};
template <typename V>
concept HasTypeHook = requires {
    EngineTypeInfo(TypeTag<V>{});
};
template <typename V>
concept DeclaresFields = requires(FieldDeclarer<V>& f) {
    V::DeclareFields(f);
};
template <typename V>
concept RecordType =
    std::is_class_v<V> && !std::is_base_of_v<Object, V> && (HasTypeHook<V> || DeclaresFields<V>);
template <typename E>
concept HasEnumInfo = requires {
    { EngineEnumInfo(TypeTag<E>{}) } -> std::same_as<const EnumInfo&>;
};

template <typename T>
std::string TypeLabel() {
    if constexpr (HasTypeHook<T>) {
        return TypeInfoOf<T>().name;
    } else {
        return ShortTypeName(DemangledName(typeid(T)));
    }
}

EnumInfo MakeEnumInfo(const char* spelledType, const char* spelledMembers, std::vector<int64_t> values);

// Numbers; each reports its problem and returns false. Integers read exactly or not at all; floats
// (and doubles) are finite, and a float is at most kMaxFloatMagnitude either way: beyond that,
// positions, speeds and times break play.
bool ReadSigned(const Json& json, ReadContext& context, int64_t min, int64_t max, const std::string& typeName,
                int64_t& out);
bool ReadUnsigned(const Json& json, ReadContext& context, uint64_t max, const std::string& typeName,
                  uint64_t& out);
bool ReadFloat(const Json& json, ReadContext& context, bool single, double& out);
// An array of exactly count numbers (integers only when asked), each at most limit either way.
bool ReadNumbers(const Json& json, ReadContext& context, size_t count, bool integers, double limit,
                 double* out);
std::string IntegerTypeName(bool isSigned, size_t bytes);
// A number as JSON; a float with its shortest decimal spelling (0.1f writes 0.1), infinities as
// "inf" and "-inf".
Json NumberToJson(double value, bool single);

bool ReadEnum(const Json& json, ReadContext& context, const EnumInfo* info, const std::string& typeName,
              int64_t min, uint64_t max, int64_t& out);
Json WriteEnum(const EnumInfo* info, int64_t value);

// References: null, {"ref": "path", "component": "Type"} or {"asset": "name", "component": "Type"}.
enum RefForms { kObjectRefs = 1, kAssetRefs = 2 };
struct RefNotation {
    bool isRef = false;
    bool isAsset = false;
    std::string path;       // of "ref"
    std::string asset;      // of "asset"
    std::string component;  // optional component type name
    bool IsNull() const { return !isRef && !isAsset; }
    std::string Label() const;  // "Visual/Body" or template "vehicles/truck", quoted
};
// What a reference names: a scene object (a "ref", or a template's root), an asset, or both.
struct RefTarget {
    SceneObject* object = nullptr;
    Object* asset = nullptr;
};
bool ParseRef(const Json& json, ReadContext& context, int forms, RefNotation& notation);
// Finds the target; reports what resolves to nothing.
bool ResolveRef(const RefNotation& notation, ReadContext& context, RefTarget& target);
// The index-th component of object whose type is (or derives from) the registered type name.
Component* FindComponentByType(const SceneObject& object, std::string_view typeName, size_t index = 0);
// The notation's named component on the object, reporting an unknown type or a missing component.
Component* FindNamedComponent(const RefNotation& notation, const SceneObject& object, ReadContext& context);
void ReportNotA(const RefNotation& notation, const Object& found, const std::string& expected,
                ReadContext& context);
void ReportNoComponent(const RefNotation& notation, const std::string& expected, ReadContext& context);
Json WriteRef(const Object* target, WriteContext& context);

void ReadPersistentCalls(std::vector<PersistentCall>& calls, const Json& json, ReadContext& context);
Json WritePersistentCalls(const std::vector<PersistentCall>& calls, WriteContext& context);
void CopyPersistentCalls(std::vector<PersistentCall>& destination, const std::vector<PersistentCall>& source,
                         CopyContext& context);

template <typename T>
T* PickRefTarget(const RefNotation& notation, const RefTarget& target, ReadContext& context) {
    if constexpr (std::is_base_of_v<Asset, T>) {
        T* t = dynamic_cast<T*>(target.asset);
        if (t == nullptr && target.asset != nullptr)
            ReportNotA(notation, *target.asset, TypeLabel<T>(), context);
        return t;
    } else if constexpr (std::is_same_v<T, Object>) {
        if (target.object == nullptr) return target.asset;
        if (notation.component.empty()) return target.object;
        return FindNamedComponent(notation, *target.object, context);
    } else {
        static_assert(std::is_base_of_v<Component, T> || std::is_same_v<T, SceneObject>,
                      "Ref fields point at assets, scene objects, transforms or components");
        if (target.object == nullptr) {
            if (target.asset != nullptr) ReportNotA(notation, *target.asset, "template", context);
            return nullptr;
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            return target.object;
        } else if constexpr (std::is_same_v<T, Transform>) {
            return &target.object->GetTransform();
        } else {
            if (!notation.component.empty()) {
                Component* named = FindNamedComponent(notation, *target.object, context);
                if (named == nullptr) return nullptr;
                T* t = dynamic_cast<T*>(named);
                if (t == nullptr) ReportNotA(notation, *named, TypeLabel<T>(), context);
                return t;
            }
            T* t = target.object->GetComponent<T>();
            if (t == nullptr) ReportNoComponent(notation, TypeLabel<T>(), context);
            return t;
        }
    }
}

}  // namespace detail

// ---- scalars ----

template <>
struct ValueCodec<bool> {
    static void Read(bool& value, const Json& json, ReadContext& context);
    static Json Write(const bool& value, WriteContext&) { return Json(value); }
    static void Copy(bool& destination, const bool& source, CopyContext&) { destination = source; }
    static std::string Name() { return "bool"; }
};

template <typename V>
requires(std::is_integral_v<V> && !std::is_same_v<V, bool>) struct ValueCodec<V> {
    static void Read(V& value, const Json& json, ReadContext& context) {
        if constexpr (std::is_signed_v<V>) {
            int64_t v = 0;
            if (detail::ReadSigned(json, context, std::numeric_limits<V>::min(),
                                   std::numeric_limits<V>::max(), Name(), v)) {
                value = static_cast<V>(v);
            }
        } else {
            uint64_t v = 0;
            if (detail::ReadUnsigned(json, context, std::numeric_limits<V>::max(), Name(), v)) {
                value = static_cast<V>(v);
            }
        }
    }
    static Json Write(const V& value, WriteContext&) { return Json(value); }
    static void Copy(V& destination, const V& source, CopyContext&) { destination = source; }
    static std::string Name() { return detail::IntegerTypeName(std::is_signed_v<V>, sizeof(V)); }
};

template <typename V>
requires std::is_floating_point_v<V>
struct ValueCodec<V> {
    static void Read(V& value, const Json& json, ReadContext& context) {
        double v = 0.0;
        if (detail::ReadFloat(json, context, sizeof(V) <= sizeof(float), v)) value = static_cast<V>(v);
    }
    static Json Write(const V& value, WriteContext&) {
        return detail::NumberToJson(static_cast<double>(value), sizeof(V) <= sizeof(float));
    }
    static void Copy(V& destination, const V& source, CopyContext&) { destination = source; }
    static std::string Name() { return sizeof(V) <= sizeof(float) ? "float" : "double"; }
};

template <>
struct ValueCodec<std::string> {
    static void Read(std::string& value, const Json& json, ReadContext& context);
    static Json Write(const std::string& value, WriteContext&) { return Json(value); }
    static void Copy(std::string& destination, const std::string& source, CopyContext&) {
        destination = source;
    }
    static std::string Name() { return "string"; }
};

template <typename E>
requires std::is_enum_v<E>
struct ValueCodec<E> {
    using Underlying = std::underlying_type_t<E>;
    static const EnumInfo* Info() {
        if constexpr (detail::HasEnumInfo<E>) {
            return &EngineEnumInfo(TypeTag<E>{});
        } else {
            return nullptr;
        }
    }
    static void Read(E& value, const Json& json, ReadContext& context) {
        int64_t v = 0;
        if (detail::ReadEnum(json, context, Info(), Name(),
                             static_cast<int64_t>(std::numeric_limits<Underlying>::min()),
                             static_cast<uint64_t>(std::numeric_limits<Underlying>::max()), v)) {
            value = static_cast<E>(v);
        }
    }
    static Json Write(const E& value, WriteContext&) {
        return detail::WriteEnum(Info(), static_cast<int64_t>(value));
    }
    static void Copy(E& destination, const E& source, CopyContext&) { destination = source; }
    static std::string Name() {
        const EnumInfo* info = Info();
        return info ? info->name : ShortTypeName(DemangledName(typeid(E)));
    }
};

// ---- math and colour ----

template <glm::length_t L, typename S, glm::qualifier Q>
struct ValueCodec<glm::vec<L, S, Q>> {
    using V = glm::vec<L, S, Q>;
    static void Read(V& value, const Json& json, ReadContext& context) {
        double limit = DBL_MAX;
        if constexpr (std::is_integral_v<S>) {
            // Below 2^63 for 64-bit components, where the limit itself would not convert.
            limit = std::min(static_cast<double>(std::numeric_limits<S>::max()), 9223372036854774784.0);
        } else if constexpr (sizeof(S) <= sizeof(float)) {
            limit = kMaxFloatMagnitude;
        }
        double v[4] = {};
        if (!detail::ReadNumbers(json, context, L, std::is_integral_v<S>, limit, v)) return;
        for (glm::length_t i = 0; i < L; ++i) value[i] = static_cast<S>(v[i]);
    }
    static Json Write(const V& value, WriteContext& context) {
        Json out = Json::array();
        for (glm::length_t i = 0; i < L; ++i) out.push_back(ValueCodec<S>::Write(value[i], context));
        return out;
    }
    static void Copy(V& destination, const V& source, CopyContext&) { destination = source; }
    static std::string Name() {
        return fmt::format("{}vector{}", std::is_integral_v<S> ? "integer " : "", L);
    }
};

// Euler angles in degrees [x, y, z] (Engine::Math::Euler).
template <>
struct ValueCodec<glm::quat> {
    static void Read(glm::quat& value, const Json& json, ReadContext& context);
    static Json Write(const glm::quat& value, WriteContext& context);
    static void Copy(glm::quat& destination, const glm::quat& source, CopyContext&) { destination = source; }
    static std::string Name() { return "rotation"; }
};

// [r, g, b] or [r, g, b, a] in [0, 1], or "#RRGGBB" / "#RRGGBBAA".
template <>
struct ValueCodec<Color> {
    static void Read(Color& value, const Json& json, ReadContext& context);
    static Json Write(const Color& value, WriteContext& context);
    static void Copy(Color& destination, const Color& source, CopyContext&) { destination = source; }
    static std::string Name() { return "colour"; }
};

// {"keys": [[time, value], [time, value, inTangent, outTangent], ...], "preWrap": "Clamp",
// "postWrap": "Loop"}; an infinite tangent (a step) is written "inf" or "-inf".
template <>
struct ValueCodec<AnimationCurve> {
    static void Read(AnimationCurve& value, const Json& json, ReadContext& context);
    static Json Write(const AnimationCurve& value, WriteContext& context);
    static void Copy(AnimationCurve& destination, const AnimationCurve& source, CopyContext&) {
        destination = source;
    }
    static std::string Name() { return "curve"; }
};

// ---- containers ----

template <typename V, typename A>
struct ValueCodec<std::vector<V, A>> {
    static void Read(std::vector<V, A>& value, const Json& json, ReadContext& context) {
        if (!json.is_array()) {
            context.Error("expected a list, got " + DescribeJson(json));
            return;
        }
        // Sized first: references inside elements are fixed up in place later.
        value.clear();
        value.resize(json.size());
        for (size_t i = 0; i < json.size(); ++i) {
            auto at = context.At(i);
            if constexpr (std::is_same_v<V, bool>) {
                bool b = false;
                ValueCodec<bool>::Read(b, json[i], context);
                value[i] = b;
            } else {
                ValueCodec<V>::Read(value[i], json[i], context);
            }
        }
    }
    static Json Write(const std::vector<V, A>& value, WriteContext& context) {
        Json out = Json::array();
        for (size_t i = 0; i < value.size(); ++i) {
            if constexpr (std::is_same_v<V, bool>) {
                out.push_back(Json(static_cast<bool>(value[i])));
            } else {
                out.push_back(ValueCodec<V>::Write(value[i], context));
            }
        }
        return out;
    }
    static void Copy(std::vector<V, A>& destination, const std::vector<V, A>& source, CopyContext& context) {
        if constexpr (std::is_same_v<V, bool>) {
            destination = source;
        } else {
            destination.clear();
            destination.resize(source.size());
            for (size_t i = 0; i < source.size(); ++i)
                ValueCodec<V>::Copy(destination[i], source[i], context);
        }
    }
    static std::string Name() { return "list<" + ValueCodec<V>::Name() + ">"; }
};

template <typename V, size_t N>
struct ValueCodec<std::array<V, N>> {
    static void Read(std::array<V, N>& value, const Json& json, ReadContext& context) {
        if (!json.is_array() || json.size() != N) {
            context.Error(fmt::format("expected a list of {} entries, got {}", N, DescribeJson(json)));
            return;
        }
        for (size_t i = 0; i < N; ++i) {
            auto at = context.At(i);
            ValueCodec<V>::Read(value[i], json[i], context);
        }
    }
    static Json Write(const std::array<V, N>& value, WriteContext& context) {
        Json out = Json::array();
        for (const V& v : value) out.push_back(ValueCodec<V>::Write(v, context));
        return out;
    }
    static void Copy(std::array<V, N>& destination, const std::array<V, N>& source, CopyContext& context) {
        for (size_t i = 0; i < N; ++i) ValueCodec<V>::Copy(destination[i], source[i], context);
    }
    static std::string Name() { return fmt::format("array<{}, {}>", ValueCodec<V>::Name(), N); }
};

namespace detail {
// Maps as parallel lists: {"keys": [...], "values": [...]}.
template <typename M>
struct MapCodec {
    using K = typename M::key_type;
    using V = typename M::mapped_type;

    static void Read(M& value, const Json& json, ReadContext& context) {
        if (!json.is_object() || !json.contains("keys") || !json.contains("values") ||
            !json["keys"].is_array() || !json["values"].is_array() || json.size() != 2) {
            context.Error(R"(expected {"keys": [...], "values": [...]}, got )" + DescribeJson(json));
            return;
        }
        const Json& keys = json["keys"];
        const Json& values = json["values"];
        if (keys.size() != values.size()) {
            context.Error(
                fmt::format(R"("keys" has {} entries and "values" has {})", keys.size(), values.size()));
        }
        value.clear();
        const size_t count = std::min(keys.size(), values.size());
        for (size_t i = 0; i < count; ++i) {
            K key{};
            {
                auto atKeys = context.At("keys");
                auto at = context.At(i);
                size_t before = context.ErrorCount();
                ValueCodec<K>::Read(key, keys[i], context);
                if (context.ErrorCount() != before) continue;
                if (value.find(key) != value.end()) {
                    context.Error("duplicate key " + DescribeJson(keys[i]));
                    continue;
                }
            }
            // Read in place: the node stays where it is, so references inside are fixed up there.
            auto [it, inserted] = value.try_emplace(key);
            auto atValues = context.At("values");
            auto at = context.At(i);
            ValueCodec<V>::Read(it->second, values[i], context);
        }
    }
    static Json Write(const M& value, WriteContext& context) {
        Json keys = Json::array();
        Json values = Json::array();
        for (const auto& [k, v] : value) {
            keys.push_back(ValueCodec<K>::Write(k, context));
            values.push_back(ValueCodec<V>::Write(v, context));
        }
        Json out = Json::object();
        out["keys"] = std::move(keys);
        out["values"] = std::move(values);
        return out;
    }
    static void Copy(M& destination, const M& source, CopyContext& context) {
        destination.clear();
        for (const auto& [k, v] : source) {
            auto [it, inserted] = destination.try_emplace(k);
            ValueCodec<V>::Copy(it->second, v, context);
        }
    }
    static std::string Name() { return "map<" + ValueCodec<K>::Name() + ", " + ValueCodec<V>::Name() + ">"; }
};
}  // namespace detail

template <typename K, typename V, typename C, typename A>
struct ValueCodec<std::map<K, V, C, A>> : detail::MapCodec<std::map<K, V, C, A>> {};
template <typename K, typename V, typename H, typename E, typename A>
struct ValueCodec<std::unordered_map<K, V, H, E, A>> : detail::MapCodec<std::unordered_map<K, V, H, E, A>> {};

// ---- references and events ----

// An asset: {"asset": "materials/zombie_skin"}. An object, transform or component of the same tree:
// {"ref": "Visual/Body"} (a path of child names from the template's root; "" is the root itself;
// in a scene the first name is a root's), or of a template: {"asset": "vehicles/truck"} (its root);
// "component": "Type" picks a component by type name. null is empty.
template <typename T>
struct ValueCodec<Ref<T>> {
    static constexpr int kForms =
        std::is_base_of_v<Asset, T> ? detail::kAssetRefs : (detail::kObjectRefs | detail::kAssetRefs);

    static void Read(Ref<T>& value, const Json& json, ReadContext& context) {
        detail::RefNotation notation;
        if (!detail::ParseRef(json, context, kForms, notation)) return;
        value.Reset();
        if (notation.IsNull()) return;
        Ref<T>* slot = &value;
        context.Defer([slot, notation](ReadContext& c) {
            detail::RefTarget target;
            if (!detail::ResolveRef(notation, c, target)) return;
            if (T* t = detail::PickRefTarget<T>(notation, target, c)) *slot = Ref<T>(t);
        });
    }
    static Json Write(const Ref<T>& value, WriteContext& context) {
        return detail::WriteRef(value.Get(), context);
    }
    static void Copy(Ref<T>& destination, const Ref<T>& source, CopyContext& context) {
        if (Object* copy = context.Map(source.Get())) {
            destination = Ref<T>(dynamic_cast<T*>(copy));
        } else {
            destination = source;
        }
    }
    static std::string Name() {
        return (std::is_base_of_v<Asset, T> ? "asset<" : "ref<") + detail::TypeLabel<T>() + ">";
    }
};

// Listeners written in data: [{"target": {"ref": "Door"}, "component": "DoorScript",
// "operation": "Open", "argument": 2.5}, ...]; the argument (a bool, number, string or reference)
// is optional. Copies keep their data listeners (retargeted) and none of the code listeners.
template <typename... Args>
struct ValueCodec<Event<Args...>> {
    static void Read(Event<Args...>& value, const Json& json, ReadContext& context) {
        detail::ReadPersistentCalls(value.persistentCalls, json, context);
    }
    static Json Write(const Event<Args...>& value, WriteContext& context) {
        return detail::WritePersistentCalls(value.persistentCalls, context);
    }
    static void Copy(Event<Args...>& destination, const Event<Args...>& source, CopyContext& context) {
        detail::CopyPersistentCalls(destination.persistentCalls, source.persistentCalls, context);
    }
    static std::string Name() { return "event"; }
};

// ---- records ----

template <typename V>
requires detail::RecordType<V>
struct ValueCodec<V> {
    static void Read(V& value, const Json& json, ReadContext& context) {
        ReadFields(TypeInfoOf<V>(), &value, json, context);
    }
    static Json Write(const V& value, WriteContext& context) {
        return WriteFields(TypeInfoOf<V>(), &value, context);
    }
    static void Copy(V& destination, const V& source, CopyContext& context) {
        CopyFields(TypeInfoOf<V>(), &destination, &source, context);
    }
    static std::string Name() { return TypeInfoOf<V>().name; }
};

// The operations table of a value type.
template <typename V>
inline constexpr FieldOps kFieldOps{
    []() { return ValueCodec<V>::Name(); },
    [](void* value, const Json& json, ReadContext& context) {
        ValueCodec<V>::Read(*static_cast<V*>(value), json, context);
    },
    [](const void* value, WriteContext& context) -> Json {
        return ValueCodec<V>::Write(*static_cast<const V*>(value), context);
    },
    [](void* destination, const void* source, CopyContext& context) {
        ValueCodec<V>::Copy(*static_cast<V*>(destination), *static_cast<const V*>(source), context);
    },
};

}  // namespace Engine
