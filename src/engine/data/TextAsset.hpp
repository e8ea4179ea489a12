// A text asset: the content of a .txt or .csv file, or a JSON {"type": "TextAsset", "text": ...}.
#pragma once

#include <string>

#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

class TextAsset : public Asset {
public:
    std::string text;

    static void DeclareFields(FieldDeclarer<TextAsset>& f) { f.Field("text", &TextAsset::text); }
};
ENGINE_REGISTER_ASSET(TextAsset, Asset);

}  // namespace Engine
