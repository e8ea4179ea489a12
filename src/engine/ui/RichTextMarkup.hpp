// Rich-text markup: splits a label's text into runs of one style. Known tags: <color=#RRGGBB>,
// <color=#RRGGBBAA> (also #RGB, #RGBA, quoted values and a few colour names) and </color>;
// <size=N> (canvas units) or <size=N%> (of the label's size) and </size>; <b> and </b>; <br>;
// <sprite name=X> for a sprite the lookup knows. Anything else, a known tag with a bad value or
// an unknown sprite included, stays in the text as written.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Object.hpp"

namespace Engine {

class Sprite;

struct RichTextRun {
    std::string text;    // UTF-8; empty for an inline sprite
    std::string sprite;  // the sprite's name, for an inline sprite
    Ref<Sprite> spriteData;
    std::optional<Color> color;  // from a colour tag; none: the label's colour
    float size = 0.0f;           // font size in canvas units
    bool bold = false;

    bool IsSprite() const { return !sprite.empty(); }
};

using SpriteLookup = std::function<Sprite*(std::string_view name)>;

std::vector<RichTextRun> ParseRichText(std::string_view markup, float fontSize,
                                       const SpriteLookup& findSprite = {});
// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name; none when malformed.
std::optional<Color> ParseHtmlColor(std::string_view value);

}  // namespace Engine
