// A plain text label: draws its string as written, markup included.
#pragma once

#include "engine/ui/TextGraphic.hpp"

namespace Engine {

class Text final : public TextGraphic {
public:
    Text() : TextGraphic(false) {}
    static void DeclareFields(FieldDeclarer<Text>& /*f*/) {}
};
ENGINE_REGISTER_COMPONENT(Text, TextGraphic);

}  // namespace Engine
