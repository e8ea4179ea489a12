// A rich-text label: colour, size and bold tags and inline sprites ("{0} <sprite name=coin>"),
// the sprites taken from the atlas named by spriteAtlas or, without one, from every registered
// atlas (the game icons among them).
#pragma once

#include <string>

#include "engine/ui/Sprite.hpp"
#include "engine/ui/TextGraphic.hpp"

namespace Engine {

class RichText final : public TextGraphic {
public:
    RichText() : TextGraphic(true) {}

    std::string spriteAtlas;

    static void DeclareFields(FieldDeclarer<RichText>& f) { f.Field("spriteAtlas", &RichText::spriteAtlas); }

protected:
    Sprite* FindSprite(std::string_view name) const override {
        if (spriteAtlas.empty()) return SpriteAtlas::FindSprite(name);
        SpriteAtlas* atlas = SpriteAtlas::FindAtlas(spriteAtlas);
        return atlas ? atlas->Find(name) : nullptr;
    }
    std::string_view SpriteSource() const override { return spriteAtlas; }
};
ENGINE_REGISTER_COMPONENT(RichText, TextGraphic);

}  // namespace Engine
