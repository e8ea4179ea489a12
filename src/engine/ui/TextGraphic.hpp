// The base of text labels: the text and its settings, the layout cached until the text, a
// setting or the rectangle changes, and the glyph quads drawn from the font's distance-field
// atlas (with an optional drop shadow). Text draws its string as written; RichText reads markup.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/ui/Font.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/TextLayout.hpp"

namespace Engine {

class TextGraphic : public Graphic {
public:
    std::string text;
    // None: the default game font.
    Ref<Font> font;
    float fontSize = 48.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.0f;
    bool autoSize = false;
    float fontSizeMin = 18.0f;
    float fontSizeMax = 72.0f;
    bool shadow = false;
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.45f};
    glm::vec2 shadowOffset{3.0f, -4.0f};

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    bool IsRichText() const { return rich_; }

    // The font drawn with: font, else the default one (nullptr when neither is available).
    Font* GetFont() const;
    // The layout in the current rectangle.
    const TextLayout& GetLayout();
    // The size drawn: fontSize, or what auto-sizing chose.
    float GetFittedFontSize() { return GetLayout().fontSize; }
    // The size the text takes at fontSize on one line per paragraph (no wrapping).
    glm::vec2 GetPreferredSize();
    // How many layouts labels have made so far: one per change of text, setting or rectangle,
    // never one per frame (a diagnostic for tests and benchmarks).
    static uint64_t LayoutsMade();

    void PopulateMesh(UIMeshBuilder& builder) override;
    // Room for the label's text, and for a short one at least, so that a label first laid out in a
    // running frame (a popup, a counter first shown) grows none of its lists.
    void PrepareStorage() override;

    static void DeclareFields(FieldDeclarer<TextGraphic>& f) {
        f.Field("text", &TextGraphic::text)
            .Field("font", &TextGraphic::font)
            .Field("fontSize", &TextGraphic::fontSize)
            .Field("alignment", &TextGraphic::alignment)
            .Field("wrap", &TextGraphic::wrap)
            .Field("lineSpacing", &TextGraphic::lineSpacing)
            .Field("autoSize", &TextGraphic::autoSize)
            .Field("fontSizeMin", &TextGraphic::fontSizeMin)
            .Field("fontSizeMax", &TextGraphic::fontSizeMax)
            .Field("shadow", &TextGraphic::shadow)
            .Field("shadowColor", &TextGraphic::shadowColor)
            .Field("shadowOffset", &TextGraphic::shadowOffset)
            .Operation("SetText", &TextGraphic::SetText);
    }

protected:
    explicit TextGraphic(bool rich) : rich_(rich) {}
    // Inline sprites of rich text; plain text has none.
    virtual Sprite* FindSprite(std::string_view /*name*/) const { return nullptr; }
    virtual std::string_view SpriteSource() const { return {}; }

private:
    struct Key {
        std::string text;
        const Font* font = nullptr;
        std::string sprites;
        float fontSize = 0.0f;
        TextLayoutSettings settings;
        Rect rect;
    };
    // Whether the cached layout was made for the current text, settings and rect.
    bool Matches(const Key& key, const Rect& rect) const;
    // Writes the current text, settings and rect over the key, in its kept strings.
    void UpdateKey(const Rect& rect);
    // The runs of the text, in storage kept between layouts.
    std::span<const RichTextRun> Runs();

    bool rich_;
    bool cached_ = false;
    Key key_;
    TextLayout layout_;
    // Kept between layouts so that a changed text is laid out again without allocating.
    RichTextParser parser_;
    RichTextRun plainRun_;
    TextLayoutScratch scratch_;
    TextLayout preferred_;
};
ENGINE_REGISTER_COMPONENT(TextGraphic, Graphic);

}  // namespace Engine
