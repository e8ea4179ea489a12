/*
 * Lays out a label's text on demand and turns the result into quads. GetLayout compares the
 * current fields with the key of the last layout and rebuilds only on a difference, so the public
 * fields can be written directly without marking anything dirty. Parser, runs and scratch lists
 * are members reused by each layout, including the separate one made for the preferred size.
 */
#include "engine/ui/TextGraphic.hpp"

#include <algorithm>

#include "engine/ui/Font.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/UIMeshBuilder.hpp"

namespace Engine {

namespace {
uint64_t layoutsMade = 0;
}  // namespace

uint64_t TextGraphic::LayoutsMade() {
    return layoutsMade;
}

bool TextGraphic::Matches(const Key& k, const Rect& rect) const {
    const TextLayoutSettings& s = k.settings;
    // A new field that affects layout must be added both here and in UpdateKey, or changing it
    // leaves a stale layout. Shadow settings are left out because they matter only when the mesh
    // is built.
    return k.rect == rect && k.fontSize == fontSize && k.font == GetFont() && k.sprites == SpriteSource() &&
           s.alignment == alignment && s.wrap == wrap && s.lineSpacing == lineSpacing &&
           s.autoSize == autoSize && s.fontSizeMin == fontSizeMin && s.fontSizeMax == fontSizeMax &&
           k.text == text;
}

Font* TextGraphic::GetFont() const {
    return font ? font.Get() : Font::Default();
}

void TextGraphic::UpdateKey(const Rect& rect) {
    key_.text = text;
    key_.font = GetFont();
    key_.sprites.assign(SpriteSource());
    key_.fontSize = fontSize;
    key_.settings = {alignment, wrap, lineSpacing, autoSize, fontSizeMin, fontSizeMax};
    key_.rect = rect;
}

// The span points into storage that the next call overwrites, so it must be used up before then.
std::span<const RichTextRun> TextGraphic::Runs() {
    if (rich_)
        return parser_.Parse(text, fontSize, [this](std::string_view name) { return FindSprite(name); });
    plainRun_.text = text;
    plainRun_.size = fontSize;
    return {&plainRun_, 1};
}

const TextLayout& TextGraphic::GetLayout() {
    const Rect rect = GetRect();
    if (cached_ && Matches(key_, rect)) return layout_;
    UpdateKey(rect);
    // Set even when there is no font, so the empty layout is cached too; a font that turns up
    // later differs from the one in the key and forces a new layout.
    cached_ = true;
    Font* f = GetFont();
    ++layoutsMade;
    if (f) {
        LayoutText(layout_, Runs(), *f, key_.rect, fontSize, key_.settings, scratch_);
    } else {
        layout_ = TextLayout{};
    }
    return layout_;
}

void TextGraphic::PrepareStorage() {
    // A short text's characters (markup included) and glyphs, and a rich one's runs and sprites.
    constexpr size_t kLeastChars = 64;
    constexpr size_t kLeastGlyphs = 32;
    constexpr size_t kRichRuns = 4;
    constexpr size_t kRichSprites = 2;
    const size_t chars = std::max(text.size(), kLeastChars);
    // UTF-8 spends at least one byte on a character, so the byte length is enough room for the
    // glyphs.
    const size_t glyphs = std::max(text.size(), kLeastGlyphs);
    key_.text.reserve(chars);
    layout_.glyphs.reserve(glyphs);
    scratch_.items.reserve(glyphs);
    scratch_.advances.reserve(glyphs);
    scratch_.kerning.reserve(glyphs);
    scratch_.lines.reserve(4);
    if (rich_) {
        parser_.Reserve(chars, kRichRuns);
        layout_.sprites.reserve(kRichSprites);
    } else {
        plainRun_.text.reserve(chars);
    }
}

glm::vec2 TextGraphic::GetPreferredSize() {
    Font* f = GetFont();
    if (f == nullptr) return {0.0f, 0.0f};
    TextLayoutSettings settings{TextAnchor::UpperLeft, false, lineSpacing, false, fontSizeMin, fontSizeMax};
    // The result goes to preferred_ so that the cached layout_ stays intact. The empty rect sets
    // no limit, as wrapping and auto-sizing are off. Nothing is cached here: each call lays the
    // text out again.
    LayoutText(preferred_, Runs(), *f, Rect(), fontSize, settings, scratch_);
    return preferred_.size;
}

void TextGraphic::PopulateMesh(UIMeshBuilder& builder) {
    Font* f = GetFont();
    if (f == nullptr) return;
    const TextLayout& layout = GetLayout();
    const Color base = GetDrawColor();
    const auto& atlas = f->Atlas();
    const float w = static_cast<float>(atlas->Width());
    const float h = static_cast<float>(atlas->Height());
    auto uv = [&](const Rect& px) { return Rect(px.x / w, px.y / h, px.width / w, px.height / h); };
    auto tinted = [&](const TextQuad& q) {
        if (!q.color) return base;
        // A run's own colour replaces the label's but its alpha is multiplied: 0.5 in a label at
        // 0.5 draws at 0.25, so coloured runs fade along with the label.
        return Color(q.color->r, q.color->g, q.color->b, q.color->a * base.a);
    };

    builder.SetTexture(atlas.get(), UIShading::DistanceField);
    if (shadow) {
        // All shadows go in before the first glyph, so a shadow cannot cover a neighbouring
        // letter.
        for (const TextQuad& q : layout.glyphs) {
            Rect r = q.rect;
            r.x += shadowOffset.x;
            r.y += shadowOffset.y;
            builder.AddQuad(r, uv(q.source),
                            {shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * tinted(q).a});
        }
    }
    for (const TextQuad& q : layout.glyphs) builder.AddQuad(q.rect, uv(q.source), tinted(q));
    for (const TextQuad& q : layout.sprites) {
        if (!q.sprite) continue;
        // Sprites come last since they need another texture and shading mode. They keep their own
        // colours and take only the label's alpha.
        builder.SetTexture(q.sprite->texture.get(), UIShading::Textured);
        builder.AddQuad(q.rect, q.sprite->UV(), {1.0f, 1.0f, 1.0f, base.a});
    }
}

}  // namespace Engine
