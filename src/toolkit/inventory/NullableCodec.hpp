// Fields that may hold no value (std::optional): JSON null stands for none.
#pragma once

#include <optional>
#include <string>

#include "engine/data/FieldCodecs.hpp"

namespace Engine {

// Lets the data layer handle optional fields by wrapping the codec of the contained type, which
// reads, writes and names a present value.
template <typename V>
struct ValueCodec<std::optional<V>> {
    static void Read(std::optional<V>& value, const Json& json, ReadContext& context) {
        if (json.is_null()) {
            value.reset();
            return;
        }
        V read{};
        // Comparing error counts detects a failed read, which then leaves the previous value in
        // place instead of storing a partly read one.
        const size_t before = context.ErrorCount();
        ValueCodec<V>::Read(read, json, context);
        if (context.ErrorCount() == before) value = std::move(read);
    }
    static Json Write(const std::optional<V>& value, WriteContext& context) {
        return value ? ValueCodec<V>::Write(*value, context) : Json(nullptr);
    }
    static void Copy(std::optional<V>& destination, const std::optional<V>& source, CopyContext&) {
        destination = source;
    }
    static std::string Name() { return ValueCodec<V>::Name() + " or null"; }
};

}  // namespace Engine
