// The key of a counted inventory: a category (an enumeration) and an id within it. Keys compare
// and hash by value, so a key made afresh finds the entry of an equal one.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/data/Reflection.hpp"
#include "toolkit/inventory/NullableCodec.hpp"

namespace QEL::Toolkit::Inventory {

template <typename EnumType>
requires std::is_enum_v<EnumType>
class TUTypeStrId {
public:
    EnumType type{};
    // The empty string for categories of one counter. An absent id (none) is a key of its own,
    // different from the empty string.
    std::optional<std::string> id;

    TUTypeStrId() = default;
    TUTypeStrId(EnumType typeValue, std::optional<std::string> idValue)
        : type(typeValue), id(std::move(idValue)) {}

    // Same category and the same id, compared ordinally; none equals only none.
    bool Equals(const TUTypeStrId& other) const { return type == other.type && id == other.id; }
    // No key to compare with: false.
    bool Equals(const TUTypeStrId* other) const { return other != nullptr && Equals(*other); }
    size_t GetHashCode() const {
        const size_t category = std::hash<std::underlying_type_t<EnumType>>{}(
            static_cast<std::underlying_type_t<EnumType>>(type));
        const size_t text = id ? std::hash<std::string>{}(*id) : size_t{0x9e3779b97f4a7c15ull};
        return category ^ (text + 0x9e3779b97f4a7c15ull + (category << 6) + (category >> 2));
    }

    friend bool operator==(const TUTypeStrId& a, const TUTypeStrId& b) { return a.Equals(b); }

    // Stored as its two fields; the category as its number.
    template <typename Self>
    static void DeclareFields(Engine::FieldDeclarer<Self>& f) {
        f.Field("type", &TUTypeStrId::type).Field("id", &TUTypeStrId::id);
    }
};

}  // namespace QEL::Toolkit::Inventory
