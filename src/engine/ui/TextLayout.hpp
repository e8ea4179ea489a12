// Text layout: places the glyphs and inline sprites of styled runs in a rectangle, with one of
// nine alignments, word wrapping, line spacing and optional auto-sizing (the largest size
// between a minimum and a maximum at which the text fits without splitting a word). Positions are in the
// label's space; glyph rects in the font atlas are kept in atlas pixels so the atlas may grow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/Rect.hpp"
#include "engine/ui/RichTextMarkup.hpp"

namespace Engine {

class Font;
class Sprite;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
ENGINE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
            LowerCenter, LowerRight);

struct TextLayoutSettings {
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Breaks lines between words (inside a word too long for a line) at the rect's width.
    bool wrap = true;
    // Multiplies the font's distance between baselines.
    float lineSpacing = 1.0f;
    // Scales every run so the text fits the rect, between the two sizes (of the label's size).
    bool autoSize = false;
    float fontSizeMin = 10.0f;
    float fontSizeMax = 72.0f;
};

struct TextQuad {
    Rect rect;                   // in the label's space
    Rect source;                 // glyphs: atlas pixels
    std::optional<Color> color;  // a colour tag's; none: the label's colour
    Ref<Sprite> sprite;          // inline sprites only
};

struct TextLayout {
    std::vector<TextQuad> glyphs;
    std::vector<TextQuad> sprites;
    // The label's size after auto-sizing (the base size without it).
    float fontSize = 0.0f;
    // The block of lines: the widest line and the height from the first line's top to the last
    // line's bottom.
    glm::vec2 size{0.0f};
    int lineCount = 0;
    // The block fits the rect (always true for an empty text).
    bool fits = true;
    // Words split across lines because one was wider than the rect; auto-sizing shrinks the
    // text until there are none, if the minimum size allows.
    int brokenWords = 0;
};

// The working lists of a layout: a label keeps them between layouts so that laying out changed text
// again allocates nothing once they have room for it.
struct TextLayoutScratch {
    struct Item {
        char32_t codepoint = 0;
        uint32_t run = 0;
        bool sprite = false;
        bool lineBreak = false;
        bool space = false;
    };
    struct Line {
        size_t begin = 0;
        size_t end = 0;  // one past the last item drawn
        float width = 0.0f;
        float ascent = 0.0f;
        float descent = 0.0f;
        float height = 0.0f;
    };
    std::vector<Item> items;
    std::vector<float> advances;
    std::vector<float> kerning;
    std::vector<Line> lines;
};

// baseSize is the label's size, the one auto-sizing scales from.
TextLayout LayoutText(std::span<const RichTextRun> runs, Font& font, const Rect& rect, float baseSize,
                      const TextLayoutSettings& settings);
// The same layout written over out, reusing its quad lists and the scratch.
void LayoutText(TextLayout& out, std::span<const RichTextRun> runs, Font& font, const Rect& rect,
                float baseSize, const TextLayoutSettings& settings, TextLayoutScratch& scratch);

}  // namespace Engine
