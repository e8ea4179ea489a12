// Parsing the JSON text of asset files: comments allowed, nesting bounded, duplicate keys and
// numbers beyond the double range reported at their JSON path. Every asset file is parsed here.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/data/DataContext.hpp"

namespace Engine {

// The deepest nesting of arrays and objects a file may have; also the deepest object tree that
// templates and scenes may build.
inline constexpr size_t kMaxJsonDepth = 256;

// Parses text into json, reporting problems to the context. False when the text is unusable
// (malformed, nested too deep, a number out of range): json is then null. A duplicate key is
// reported and its last value kept; the parse still succeeds.
bool ParseJsonText(std::string_view text, ReadContext& context, Json& json);

}  // namespace Engine
