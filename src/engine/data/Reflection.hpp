// Declaring component, data-asset and record types for the data layer: their fields, once, by
// name, and the operations that listeners written in data may call. The one declaration drives
// loading from JSON, copying (with references remapped), and listing or writing fields for tools.
//
//   class DamageScript : public CoreBehaviour {
//   public:
//       static void DeclareFields(Engine::FieldDeclarer<DamageScript>& f) {
//           f.Field("nbrDamage", &DamageScript::nbrDamage)
//            .Field("hitColor", &DamageScript::hitColor_)   // private fields too
//            .Operation("DisableNow", &DamageScript::DisableNow);
//       }
//       ...
//   };
//   ENGINE_REGISTER_COMPONENT(DamageScript, CoreBehaviour);
//
// DeclareFields is a public static member, so it may name private fields. The macros go after
// the class, in the class's namespace. The second argument is the nearest
// registered ancestor (Engine::Component or Engine::Asset when none): its fields and operations
// are inherited, and lookups by its name find the derived type. Records (plain value types used
// as fields) need only DeclareFields; ENGINE_REGISTER_RECORD(Type) gives them a registered name.
// Enumerations get member names with ENGINE_ENUM(Type, MEMBER_A, MEMBER_B, ...) next to them.
// A type whose name has a comma (Pair<int, float>) is registered through an alias. In JSON a
// component's "type" and "enabled" and an asset's "type" are not fields, so no field of theirs
// may take these names (records may).
//
// Registration: the macro registers the type in every translation unit that includes the
// header. A type that only data names (no code includes its header) would be dropped from a
// static library by the linker, so each module also lists its types in a registration function
// (Engine::RegisterType<T>() for each) that the executable calls at start. A type that was never
// registered is reported as an unknown type by the asset checker.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/data/FieldCodecs.hpp"

namespace Engine {

namespace detail {
void AddField(TypeInfo& type, FieldInfo field);
void AddOperation(TypeInfo& type, OperationInfo operation);

template <typename D>
constexpr ArgumentKind ArgumentKindOf() {
    if constexpr (std::is_same_v<D, bool>) {
        return ArgumentKind::Bool;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        return ArgumentKind::Integer;
    } else if constexpr (std::is_floating_point_v<D>) {
        return ArgumentKind::Float;
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        return ArgumentKind::String;
    } else {
        return ArgumentKind::Object;
    }
}

// Values a range applies to: numbers, and lists, arrays and vectors of them.
template <typename V>
struct IsNumericValue : std::bool_constant<std::is_arithmetic_v<V> && !std::is_same_v<V, bool>> {};
template <typename V, typename A>
struct IsNumericValue<std::vector<V, A>> : IsNumericValue<V> {};
template <typename V, size_t N>
struct IsNumericValue<std::array<V, N>> : IsNumericValue<V> {};
template <glm::length_t L, typename S, glm::qualifier Q>
struct IsNumericValue<glm::vec<L, S, Q>> : IsNumericValue<S> {};
template <typename V>
concept NumericValue = IsNumericValue<V>::value;

template <typename>
struct IsRef : std::false_type {};
template <typename U>
struct IsRef<Ref<U>> : std::true_type {};
template <typename D>
struct PointeeOf {
    using type = std::remove_pointer_t<D>;
};
template <typename U>
struct PointeeOf<Ref<U>> {
    using type = U;
};

// The argument of a data listener as the operation's parameter type D; none when it does not fit.
template <typename D>
auto ConvertArgument(const EventArgument& argument) {
    if constexpr (std::is_same_v<D, bool>) {
        const bool* b = std::get_if<bool>(&argument);
        return b ? std::optional<bool>(*b) : std::nullopt;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        std::optional<D> out;
        if (const int64_t* i = std::get_if<int64_t>(&argument)) out = static_cast<D>(*i);
        if (const double* d = std::get_if<double>(&argument)) {
            // Only whole numbers in the int64 range convert.
            if (*d >= -9223372036854775808.0 && *d < 9223372036854775808.0 &&
                *d == static_cast<double>(static_cast<int64_t>(*d)))
                out = static_cast<D>(static_cast<int64_t>(*d));
        }
        return out;
    } else if constexpr (std::is_floating_point_v<D>) {
        std::optional<D> out;
        if (const double* d = std::get_if<double>(&argument)) {
            if (std::fabs(*d) <= static_cast<double>(std::numeric_limits<D>::max())) out = static_cast<D>(*d);
        }
        if (const int64_t* i = std::get_if<int64_t>(&argument)) out = static_cast<D>(*i);
        return out;
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        const std::string* s = std::get_if<std::string>(&argument);
        return s ? std::optional<std::string>(*s) : std::nullopt;
    } else if constexpr (IsRef<D>::value || std::is_pointer_v<D>) {
        using U = typename PointeeOf<D>::type;
        std::optional<D> out;
        if (std::holds_alternative<std::monostate>(argument)) out = D(nullptr);
        if (const Ref<Object>* r = std::get_if<Ref<Object>>(&argument)) {
            Object* o = r->Get();
            U* u = dynamic_cast<U*>(o);
            // An object stands for its transform or component, a component for its object.
            if constexpr (std::is_base_of_v<Component, U>) {
                if (auto* so = dynamic_cast<SceneObject*>(o); so && !u) u = so->GetComponent<U>();
            } else if constexpr (std::is_same_v<U, SceneObject>) {
                if (auto* c = dynamic_cast<Component*>(o); c && !u) u = c->GetSceneObject();
            }
            if (o == nullptr || u != nullptr) out = D(u);
        }
        return out;
    } else {
        static_assert(IsRef<D>::value,
                      "operations take no argument or a bool, number, string or object reference");
    }
}
}  // namespace detail

// Collects the fields and operations of T; handed to T::DeclareFields.
template <typename T>
class FieldDeclarer {
public:
    explicit FieldDeclarer(TypeInfo& type) : type_(type) {}

    // A field: a data member of T (or of a base of T), by the name JSON uses.
    template <typename V, typename C>
    requires(std::is_base_of_v<C, T> && !std::is_function_v<V>) FieldDeclarer& Field(std::string name,
                                                                                     V C::*member) {
        return Add(std::move(name), member, std::nullopt);
    }
    // A numeric field (or a list or vector of numbers) with its natural range:
    // f.Field("speed", &Vehicule::speed, {0, 60}).
    template <typename V, typename C>
    requires(std::is_base_of_v<C, T> &&
             !std::is_function_v<V>) FieldDeclarer& Field(std::string name, V C::*member, FieldRange range) {
        static_assert(detail::NumericValue<V>, "only numbers, and lists or vectors of them, have a range");
        return Add(std::move(name), member, range);
    }

    // An operation that listeners written in data may call: no argument, or one bool, integer,
    // float, string or object reference (Ref<U> or U*).
    template <typename R, typename C>
    requires std::is_base_of_v<C, T> FieldDeclarer& Operation(std::string name, R (C::*function)()) {
        return AddOperation(std::move(name), ArgumentKind::None, [function](T& self, const EventArgument&) {
            (self.*function)();
            return true;
        });
    }
    template <typename R, typename C>
    requires std::is_base_of_v<C, T> FieldDeclarer& Operation(std::string name, R (C::*function)() const) {
        return AddOperation(std::move(name), ArgumentKind::None, [function](T& self, const EventArgument&) {
            (self.*function)();
            return true;
        });
    }
    template <typename R, typename C, typename A>
    requires std::is_base_of_v<C, T> FieldDeclarer& Operation(std::string name, R (C::*function)(A)) {
        using D = std::remove_cvref_t<A>;
        return AddOperation(std::move(name), detail::ArgumentKindOf<D>(),
                            [function](T& self, const EventArgument& argument) {
                                auto value = detail::ConvertArgument<D>(argument);
                                if (!value) return false;
                                (self.*function)(*value);
                                return true;
                            });
    }
    template <typename R, typename C, typename A>
    requires std::is_base_of_v<C, T> FieldDeclarer& Operation(std::string name, R (C::*function)(A) const) {
        using D = std::remove_cvref_t<A>;
        return AddOperation(std::move(name), detail::ArgumentKindOf<D>(),
                            [function](T& self, const EventArgument& argument) {
                                auto value = detail::ConvertArgument<D>(argument);
                                if (!value) return false;
                                (self.*function)(*value);
                                return true;
                            });
    }

private:
    template <typename V, typename C>
    FieldDeclarer& Add(std::string name, V C::*member, std::optional<FieldRange> range) {
        static_assert(
            detail::HasCodec<V>,
            "this C++ type cannot be a field: give it DeclareFields or specialise Engine::ValueCodec");
        FieldInfo info;
        info.name = std::move(name);
        info.ops = &kFieldOps<V>;
        info.range = range;
        info.access = [member](void* object) -> void* { return &(static_cast<T*>(object)->*member); };
        detail::AddField(type_, std::move(info));
        return *this;
    }

    template <typename Fn>
    FieldDeclarer& AddOperation(std::string name, ArgumentKind kind, Fn fn) {
        OperationInfo info;
        info.name = std::move(name);
        info.argument = kind;
        info.invoke = [fn](void* self, const EventArgument& argument) {
            return fn(*static_cast<T*>(self), argument);
        };
        detail::AddOperation(type_, std::move(info));
        return *this;
    }

    TypeInfo& type_;
};

namespace detail {

template <typename... B>
struct FirstOrVoid {
    using type = void;
};
template <typename B>
struct FirstOrVoid<B> {
    using type = B;
};

// The TypeInfo of T, built once. Base is the nearest registered ancestor (void for none);
// declare, when given, replaces T::DeclareFields.
template <typename T, typename Base>
const TypeInfo& BuildTypeInfo(TypeKind kind, const char* spelled, bool creatable = true,
                              void (*declare)(FieldDeclarer<T>&) = nullptr) {
    static const TypeInfo info = [&] {
        TypeInfo t;
        t.name = ShortTypeName(spelled);
        t.kind = kind;
        t.type = typeid(T);
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>,
                          "the base given at registration must be a base of the type");
            t.base = &TypeInfoOf<Base>();
            t.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            t.fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
                if (creatable) t.create = []() -> std::unique_ptr<Object> { return std::make_unique<T>(); };
            }
        }
        FieldDeclarer<T> declarer(t);
        if (declare != nullptr) {
            declare(declarer);
        } else if constexpr (DeclaresFields<T>) {
            T::DeclareFields(declarer);
        }
        return t;
    }();
    return info;
}

}  // namespace detail

template <typename T>
const TypeInfo& TypeInfoOf() {
    if constexpr (detail::HasTypeHook<T>) {
        return EngineTypeInfo(TypeTag<T>{});
    } else {
        static_assert(detail::DeclaresFields<T> && !std::is_base_of_v<Object, T>,
                      "register the type with ENGINE_REGISTER_COMPONENT, ENGINE_REGISTER_ASSET or "
                      "ENGINE_REGISTER_RECORD");
        // An unregistered record: named after its C++ type.
        static const std::string name = ShortTypeName(DemangledName(typeid(T)));
        return detail::BuildTypeInfo<T, void>(TypeKind::Record, name.c_str());
    }
}

// Registers T (and its bases); returns true so it can initialise a static.
template <typename T>
bool RegisterType() {
    TypeRegistry::Get().Add(TypeInfoOf<T>());
    return true;
}

// The engine's own types.
const TypeInfo& EngineTypeInfo(TypeTag<SceneObject>);
const TypeInfo& EngineTypeInfo(TypeTag<Component>);
const TypeInfo& EngineTypeInfo(TypeTag<Transform>);
const TypeInfo& EngineTypeInfo(TypeTag<Asset>);

}  // namespace Engine

#define ENGINE_DATA_CONCAT_IMPL_(a, b) a##b
#define ENGINE_DATA_CONCAT_(a, b) ENGINE_DATA_CONCAT_IMPL_(a, b)

#define ENGINE_DATA_REGISTER_(kind, Type, ...)                                                             \
    inline const ::Engine::TypeInfo& EngineTypeInfo(::Engine::TypeTag<Type>) {                             \
        return ::Engine::detail::BuildTypeInfo<Type,                                                       \
                                               typename ::Engine::detail::FirstOrVoid<__VA_ARGS__>::type>( \
            kind, #Type);                                                                                  \
    }                                                                                                      \
    [[maybe_unused]] static const bool ENGINE_DATA_CONCAT_(engineDataRegistered_, __COUNTER__) =           \
        ::Engine::RegisterType<Type>()

// A component type; Base is its nearest registered ancestor (Engine::Component when none).
#define ENGINE_REGISTER_COMPONENT(Type, ...)                                                  \
    static_assert(std::is_base_of_v<::Engine::Component, Type>, #Type " is not a component"); \
    ENGINE_DATA_REGISTER_(::Engine::TypeKind::Component, Type, __VA_ARGS__)
// A data-asset type; Base is its nearest registered ancestor (Engine::Asset when none).
#define ENGINE_REGISTER_ASSET(Type, ...)                                               \
    static_assert(std::is_base_of_v<::Engine::Asset, Type>, #Type " is not an asset"); \
    ENGINE_DATA_REGISTER_(::Engine::TypeKind::Asset, Type, __VA_ARGS__)
// A record (a plain value type with DeclareFields), optionally with a registered base record.
#define ENGINE_REGISTER_RECORD(Type, ...) \
    ENGINE_DATA_REGISTER_(::Engine::TypeKind::Record, Type __VA_OPT__(, ) __VA_ARGS__)

// Member names of an enumeration, in the enumeration's namespace:
// ENGINE_ENUM(VibrationType, LIGHT, MEDIUM, HEAVY). Type names the enumeration itself, not an alias
// of it: clang refuses `using enum` on an alias.
#define ENGINE_ENUM(Type, ...)                                                                          \
    inline const ::Engine::EnumInfo& EngineEnumInfo(::Engine::TypeTag<Type>) {                          \
        using enum Type;                                                                                \
        static const ::Engine::EnumInfo info = ::Engine::detail::MakeEnumInfo(#Type, #__VA_ARGS__, [] { \
            std::vector<int64_t> values;                                                                \
            for (Type v : {__VA_ARGS__}) values.push_back(static_cast<int64_t>(v));                     \
            return values;                                                                              \
        }());                                                                                           \
        return info;                                                                                    \
    }                                                                                                   \
    static_assert(true, "")
