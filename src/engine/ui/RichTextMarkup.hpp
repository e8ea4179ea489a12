// Rich-text markup: splits a label's text into runs of one style. Known tags: <color=#RRGGBB>,
// <color=#RRGGBBAA> (also #RGB, #RGBA, quoted values and a few colour names) and </color>;
// <size=N> (canvas units) or <size=N%> (of the label's size) and </size>; <b> and </b>; <br>;
// <sprite name=X> for a sprite the lookup knows. Anything else, a known tag with a bad value or
// an unknown sprite included, stays in the text as written.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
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

// Parses into storage kept between calls: the runs, their strings and the tag stacks are reused, so
// a label parsing its changed text again allocates nothing once the storage has room for it.
class RichTextParser {
public:
    // Makes room ahead for texts of up to chars characters in up to runs styled runs.
    void Reserve(size_t chars, size_t runs);
    // The runs of the markup, valid until the next call.
    std::span<const RichTextRun> Parse(std::string_view markup, float fontSize,
                                       const SpriteLookup& findSprite = {});

private:
    bool Tag(std::string_view tag, const SpriteLookup& findSprite);
    RichTextRun& Open();
    void Flush();

    std::vector<RichTextRun> runs_;
    size_t count_ = 0;
    size_t markupSize_ = 0;
    std::string pending_;
    std::vector<std::optional<Color>> colors_;
    std::vector<float> sizes_;
    int bold_ = 0;
};
// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name; none when malformed.
std::optional<Color> ParseHtmlColor(std::string_view value);

}  // namespace Engine
