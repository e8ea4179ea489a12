// Text: rich-text markup parsing, the font's distance-field glyph atlas, and the layout of
// labels (alignment, wrapping, auto-size, inline sprites), plain against rich labels.
#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "UITestWorld.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/RichTextMarkup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISystem.hpp"
#include "support/TestSprites.hpp"

using namespace Engine;
using UITest::UIWorld;

namespace {

// One run as "text|colour|size|b", a sprite as "[name]|colour|size|b".
std::string Describe(const std::vector<RichTextRun>& runs) {
    std::string out;
    // Runs are joined with " + ". A colour shows when the run carries its own, so a run without
    // one falls back to the label's colour; the size is printed for text and sprites alike.
    for (const RichTextRun& r : runs) {
        if (!out.empty()) out += " + ";
        out += r.IsSprite() ? "[" + r.sprite + "]" : "'" + r.text + "'";
        if (r.color) {
            // Rounding keeps the hex digits of the markup: 80 is 128/255, and truncating a product
            // that lands just under 128 would print 7f.
            out += fmt::format("|{:02x}{:02x}{:02x}{:02x}", static_cast<int>(std::lround(r.color->r * 255)),
                               static_cast<int>(std::lround(r.color->g * 255)),
                               static_cast<int>(std::lround(r.color->b * 255)),
                               static_cast<int>(std::lround(r.color->a * 255)));
        }
        out += fmt::format("|{}", r.size);
        if (r.bold) out += "|b";
    }
    return out;
}

TEST(RichTextMarkup, ParsesColourSizeBoldAndSpriteTagsAndLeavesTheRestAsText) {
    // Names are resolved against the test sprites, so "coin" and "star" become sprite runs while
    // "nothing" finds no sprite and its tag stays in the text.
    const SpriteLookup sprites = [](std::string_view name) { return TestSprites::Get(name); };
    struct Case {
        const char* markup;
        const char* runs;
    };
    // The sizes follow from the base size 40 passed below: 50% gives 20, and an untagged run keeps
    // 40. Three-digit colours double each digit, so fa3 reads as ffaa33. Colours nest: in the red
    // and blue case the first closing tag returns to red, the second to no colour. A stray closing
    // tag vanishes without splitting its run.
    const Case cases[] = {
        {"plain", "'plain'|40"},
        {"{0} <sprite name=coin>", "'{0} '|40 + [coin]|40"},
        {"<sprite name=\"star\">x", "[star]|40 + 'x'|40"},
        {"<color=#FF0000>red</color> back", "'red'|ff0000ff|40 + ' back'|40"},
        {"<color=#00ff0080>half", "'half'|00ff0080|40"},
        {"<color=#fa3>short", "'short'|ffaa33ff|40"},
        {"<color=red>a<color=#0000FF>b</color>c</color>d",
         "'a'|ff0000ff|40 + 'b'|0000ffff|40 + 'c'|ff0000ff|40 + 'd'|40"},
        {"<size=60>big</size>n", "'big'|60 + 'n'|40"},
        {"<size=50%>small", "'small'|20"},
        {"<b>bold</b>", "'bold'|40|b"},
        {"<B>x</B>y", "'x'|40|b + 'y'|40"},
        {"one<br>two", "'one\ntwo'|40"},
        {"a</color>b", "'ab'|40"},
        // Unknown tags, bad values and unknown sprites stay as written.
        {"<foo>x</foo>", "'<foo>x</foo>'|40"},
        {"<color=#GG0000>x", "'<color=#GG0000>x'|40"},
        {"<color=#12345>x", "'<color=#12345>x'|40"},
        {"<size=big>x", "'<size=big>x'|40"},
        {"<size=-3>x", "'<size=-3>x'|40"},
        {"<sprite name=nothing>", "'<sprite name=nothing>'|40"},
        {"a < b > c", "'a < b > c'|40"},
        {"open <color=#fff", "'open <color=#fff'|40"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(ParseRichText(c.markup, 40.0f, sprites)), c.runs) << c.markup;
    // Without a sprite lookup every sprite tag is text.
    EXPECT_EQ(Describe(ParseRichText("<sprite name=coin>", 40.0f)), "'<sprite name=coin>'|40");
}

TEST(Font, AMissingFontFailsWithAClearError) {
    std::string error;
    EXPECT_EQ(Font::Load("no/such/font.ttf", &error), nullptr);
    EXPECT_NE(error.find("no/such/font.ttf"), std::string::npos);

    // The default path is shared by the whole process, so it is saved here and put back below;
    // otherwise later tests in the same run would find no default font.
    const auto previous = Font::DefaultPath();
    Font::SetDefaultPath("no/such/font.ttf");
    {
        LogCapture log;
        // Asked twice on purpose: both calls return null, but the error must be logged once, so a
        // missing font does not fill the log as labels keep asking for it.
        EXPECT_EQ(Font::Default(), nullptr);
        EXPECT_EQ(Font::Default(), nullptr);
        EXPECT_EQ(log.Count("fonts-dejavu-core", LogLevel::Error), 1u);
        // A label without a font draws nothing rather than failing.
        UIWorld ui;
        auto* text = ui.Element("Label", {0, 0}, {400, 100})->AddComponent<Text>();
        text->text = "hello";
        UIFrame frame;
        UISystem::BuildFrame(ui.world, frame);
        // The frame still holds a list for the canvas, which at(0) requires; it just has no
        // vertices.
        EXPECT_TRUE(frame.lists.at(0).vertices.empty());
    }
    // Default() has already failed for the bad path, so the check after this also shows that
    // setting a path makes the font load anew instead of keeping the remembered failure.
    Font::SetDefaultPath(previous);
    ASSERT_NE(Font::Default(), nullptr) << "the default font comes with fonts-dejavu-core";
}

TEST(Font, GlyphsAreDistanceFieldsInAnAtlasThatGrowsWithoutMovingThem) {
    auto font = Font::Load(Font::kDefaultPath);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->FamilyName(), "DejaVu Sans");
    // This reference is read again after more glyphs have been requested, so the font must keep
    // existing glyphs in place when it adds new ones.
    const Glyph& o = font->GetGlyph('O');
    ASSERT_GT(o.atlasRect.width, 0.0f);
    EXPECT_GT(o.advance, 20.0f);
    // A space has no picture in the atlas yet still moves the pen, so code that draws glyphs has
    // to expect an empty atlas rect.
    EXPECT_EQ(font->GetGlyph(' ').atlasRect.width, 0.0f);
    EXPECT_GT(font->GetGlyph(' ').advance, 0.0f);
    // Bold is a separate glyph with its own, wider advance, so a label must measure with the same
    // bold flag it draws with.
    EXPECT_GT(font->GetGlyph('O', true).advance, o.advance);
    // Two characters the face lacks share its missing-glyph box.
    size_t before = font->GlyphCount();
    // The first of these adds the box to the font and the second reuses it, hence one new glyph
    // for two characters.
    font->GetGlyph(0x4E00);
    font->GetGlyph(0x4E01);
    EXPECT_EQ(font->GlyphCount(), before + 1);

    // The ring of the O is inside (> 0.5), its hole and the padding outside (< 0.5).
    const Rect r = o.atlasRect;
    // Samples the alpha at a fraction of the glyph's rect, padding included. The atlas is fetched
    // on every call, so the same lambda reads the grown texture later, while r is a copy that
    // keeps the rect from before the growth.
    auto field = [&](float fx, float fy) {
        return font->Atlas()
            ->GetPixel(static_cast<int>(r.x + r.width * fx), static_cast<int>(r.y + r.height * fy))
            .a;
    };
    const float ring = field(0.5f, 0.75f);
    EXPECT_GT(ring, 0.5f);
    EXPECT_LT(field(0.5f, 0.5f), 0.5f);
    EXPECT_LT(field(0.02f, 0.02f), 0.2f);

    const int height = font->Atlas()->Height();
    // Adds glyphs until the atlas gets taller. The upper bound limits this to 512 characters, so
    // an atlas that never grows fails the next check instead of looping on.
    for (char32_t c = 0x100; c < 0x300 && font->Atlas()->Height() == height; ++c) font->GetGlyph(c);
    EXPECT_GT(font->Atlas()->Height(), height);
    // Exact equality is intended: the rect is unchanged and the pixels are carried over, so quads
    // laid out before the growth still point at the right picture.
    EXPECT_EQ(font->GetGlyph('O').atlasRect, r);
    EXPECT_EQ(field(0.5f, 0.75f), ring);
}

// Starts inside out so that the first quad sets both corners. A layout without glyphs leaves it
// that way, with min above max.
struct Bounds {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
};
Bounds GlyphBounds(const TextLayout& layout) {
    Bounds b;
    for (const TextQuad& q : layout.glyphs) {
        b.min = glm::min(b.min, q.rect.Min());
        b.max = glm::max(b.max, q.rect.Max());
    }
    return b;
}

class LabelLayout : public ::testing::Test {
protected:
    // Each call adds another element to the same world, which owns the label, so a frame built
    // later contains all labels made so far in the test. The reference is valid as long as the
    // fixture's world keeps the element.
    TextGraphic& Label(const std::string& s, glm::vec2 size, bool rich = false) {
        SceneObject* o = ui.Element("Label", {0, 0}, size);
        TextGraphic* t =
            rich ? static_cast<TextGraphic*>(o->AddComponent<RichText>()) : o->AddComponent<Text>();
        t->text = s;
        t->fontSize = 48.0f;
        return *t;
    }
    UIWorld ui;
};

TEST_F(LabelLayout, NineAlignmentsPlaceTheBlockInTheRect) {
    TextGraphic& label = Label("Hi", {400, 200});
    const Rect rect = label.GetRect();  // -200..200, -100..100
    // The glyph quads carry the field's padding (8 base pixels = 8 units at size 48).
    const float pad = static_cast<float>(Font::kSpread) + 6.0f;
    // Relies on the enum running row by row from the upper left: 5 gives column 2 and row 1, the
    // right edge at middle height.
    for (int a = 0; a < 9; ++a) {
        label.alignment = static_cast<TextAnchor>(a);
        Bounds b = GlyphBounds(label.GetLayout());
        const glm::vec2 centre = (b.min + b.max) * 0.5f;
        const int column = a % 3;
        const int row = a / 3;
        if (column == 0) {
            EXPECT_NEAR(b.min.x, rect.x, pad) << a;
        }
        // The padding is equal on both sides and cancels out in the centre, so the tolerance can
        // be much tighter than at the edges.
        if (column == 1) {
            EXPECT_NEAR(centre.x, rect.Center().x, 3.0f) << a;
        }
        if (column == 2) {
            EXPECT_NEAR(b.max.x, rect.XMax(), pad) << a;
        }
        if (row == 0) {
            EXPECT_NEAR(b.max.y, rect.YMax() - 8.0f, 2.0f * pad) << a;
        }
        if (row == 1) {
            // Looser than the horizontal check because the line's height is centred, not the ink
            // of the letters, which does not fill it evenly.
            EXPECT_NEAR(centre.y, rect.Center().y, 12.0f) << a;
        }
        if (row == 2) {
            EXPECT_NEAR(b.min.y, rect.y, 2.0f * pad) << a;
        }
    }
}

TEST_F(LabelLayout, WrappingBreaksBetweenWordsAndInsideTooLongWords) {
    TextGraphic& probe = Label("", {100, 100});
    probe.text = "mmm mmm";
    // Measuring two and three words gives a width halfway between them that holds two words but
    // not three, whatever the font's metrics. Four words must then take two lines.
    const float two = probe.GetPreferredSize().x;
    probe.text = "mmm mmm mmm";
    const float three = probe.GetPreferredSize().x;

    TextGraphic& label = Label("mmm mmm mmm mmm", {(two + three) * 0.5f, 400});
    label.alignment = TextAnchor::UpperLeft;
    const TextLayout& wrapped = label.GetLayout();
    EXPECT_EQ(wrapped.lineCount, 2);
    // Four words of three letters; spaces make no quads. Index 6 is therefore the first letter of
    // the third word, which opens the second line.
    ASSERT_EQ(wrapped.glyphs.size(), 12u);
    // The second line starts at the left edge like the first.
    EXPECT_NEAR(wrapped.glyphs[6].rect.x, wrapped.glyphs[0].rect.x, 0.01f);
    // y points up, so the second line has the smaller y.
    EXPECT_LT(wrapped.glyphs[6].rect.y, wrapped.glyphs[0].rect.y - 40.0f);
    EXPECT_TRUE(wrapped.fits);

    label.wrap = false;
    EXPECT_EQ(label.GetLayout().lineCount, 1);
    EXPECT_FALSE(label.GetLayout().fits);

    label.wrap = true;
    // The rect is about seven and a half letters and one and a half spaces wide, less than nine
    // letters, so 24 letters without a space need at least three lines.
    label.text = "mmmmmmmmmmmmmmmmmmmmmmmm";
    EXPECT_GT(label.GetLayout().lineCount, 2);
    // The empty line counts, and so does the one after the trailing newline: "a", "", "b", "".
    label.text = "a\n\nb\n";
    EXPECT_EQ(label.GetLayout().lineCount, 4);
}

TEST_F(LabelLayout, AutoSizeFindsTheLargestSizeThatFits) {
    TextGraphic& label = Label("A counter of many words that needs room", {300, 120});
    label.autoSize = true;
    label.fontSizeMin = 10.0f;
    label.fontSizeMax = 120.0f;
    const TextLayout& fitted = label.GetLayout();
    EXPECT_TRUE(fitted.fits);
    EXPECT_LT(fitted.fontSize, 48.0f);
    EXPECT_GT(fitted.fontSize, 10.0f);
    EXPECT_LE(fitted.size.y, 120.01f);
    // A little larger no longer fits.
    TextGraphic& bigger = Label(label.text, {300, 120});
    // A fixed size 5% above the result must overflow, which shows that the search stops close to
    // the limit and not at just any size that fits.
    bigger.fontSize = fitted.fontSize * 1.05f;
    EXPECT_FALSE(bigger.GetLayout().fits);

    // One digit in a roomy rect takes the maximum.
    TextGraphic& digit = Label("7", {300, 200});
    digit.autoSize = true;
    digit.fontSizeMax = 120.0f;
    // Exact, so the search has to try the maximum itself and not merely approach it. The minimum
    // below is likewise returned exactly when nothing fits.
    EXPECT_EQ(digit.GetFittedFontSize(), 120.0f);
    label.text = std::string(400, 'W');
    EXPECT_EQ(label.GetFittedFontSize(), 10.0f);
    EXPECT_FALSE(label.GetLayout().fits);
}

TEST_F(LabelLayout, AutoSizeShrinksALongWordRatherThanSplitIt) {
    // A button wide enough for the English word at the maximum size, not for the German one.
    struct Case {
        const char* text;
        bool shrinks;
    };
    for (const Case& c :
         {Case{"Speed", false}, Case{"Geschwindigkeit", true}, Case{"Höchstgeschwindigkeit", true}}) {
        SCOPED_TRACE(c.text);
        TextGraphic& label = Label(c.text, {300, 150});
        label.autoSize = true;
        label.fontSizeMin = 12.0f;
        label.fontSizeMax = 64.0f;
        const TextLayout& fitted = label.GetLayout();
        // A word split over two lines could also count as fitting, so the broken words and the
        // line count are checked besides the fit.
        EXPECT_EQ(fitted.brokenWords, 0);
        EXPECT_EQ(fitted.lineCount, 1);
        EXPECT_TRUE(fitted.fits);
        EXPECT_LE(fitted.size.x, 300.01f);
        if (c.shrinks) {
            EXPECT_LT(fitted.fontSize, 64.0f);
        } else {
            EXPECT_EQ(fitted.fontSize, 64.0f);
        }
    }
    // At the minimum size a word wider than the box still splits, and says so.
    TextGraphic& tiny = Label("Geschwindigkeitsbegrenzung", {60, 150});
    tiny.autoSize = true;
    tiny.fontSizeMin = 20.0f;
    tiny.fontSizeMax = 64.0f;
    // 26 letters cannot share a width of 60 at size 20, and the search may not go lower, so the
    // split is accepted and counted.
    EXPECT_EQ(tiny.GetLayout().fontSize, 20.0f);
    EXPECT_GT(tiny.GetLayout().brokenWords, 0);
}

TEST_F(LabelLayout, ALabelLaysOutAgainOnlyWhenItsTextSettingsOrRectChange) {
    TextGraphic& still = Label("Still", {300, 100});
    TextGraphic& counting = Label("0", {300, 100});
    UIFrame frame;
    // The first frame lays out both labels, so the count taken next starts from a settled state.
    // The counter covers all labels, hence the comparison of differences.
    UISystem::BuildFrame(ui.world, frame);
    const uint64_t before = TextGraphic::LayoutsMade();
    for (int i = 0; i < 3; ++i) UISystem::BuildFrame(ui.world, frame);
    EXPECT_EQ(TextGraphic::LayoutsMade(), before) << "nothing changed";
    // Starts at 1 because the label already shows "0"; the same text again would not cause a new
    // layout.
    for (int i = 1; i <= 3; ++i) {
        counting.text = std::to_string(i);
        UISystem::BuildFrame(ui.world, frame);
    }
    EXPECT_EQ(TextGraphic::LayoutsMade(), before + 3) << "the counting label only";
    still.GetRectTransform().SetSizeDelta({320, 100});
    UISystem::BuildFrame(ui.world, frame);
    EXPECT_EQ(TextGraphic::LayoutsMade(), before + 4);
}

TEST_F(LabelLayout, RichLabelsReadMarkupAndPlainLabelsShowIt) {
    TextGraphic& plain = Label("<b>x</b>", {600, 100});
    // All eight characters of the markup are drawn: three for the opening tag, one letter, four
    // for the closing tag.
    EXPECT_EQ(plain.GetLayout().glyphs.size(), 8u);
    TextGraphic& rich = Label("<b>x</b>", {600, 100}, true);
    EXPECT_EQ(rich.GetLayout().glyphs.size(), 1u);

    rich.text = "A<size=96>A</size>";
    const auto& glyphs = rich.GetLayout().glyphs;
    ASSERT_EQ(glyphs.size(), 2u);
    // The whole quad scales with the size, padding included: 96 against 48 doubles it. The padding
    // below the baseline grows from 8 to 16 units, so the larger quad starts 8 lower.
    EXPECT_NEAR(glyphs[1].rect.height, 2.0f * glyphs[0].rect.height, 0.01f);
    // Both stand on one baseline: their bottoms differ only by the scaled padding.
    EXPECT_NEAR(glyphs[1].rect.y - glyphs[0].rect.y, -static_cast<float>(Font::kSpread), 1.0f);
}

TEST_F(LabelLayout, InlineSpritesSitOnTheLineAfterTheirText) {
    TextGraphic& label = Label("25 <sprite name=coin>", {600, 100}, true);
    label.alignment = TextAnchor::MiddleLeft;
    const TextLayout& layout = label.GetLayout();
    ASSERT_EQ(layout.sprites.size(), 1u);
    // The digits 2 and 5; the space before the coin widens the line without a quad.
    ASSERT_EQ(layout.glyphs.size(), 2u);
    const Rect coin = layout.sprites[0].rect;
    EXPECT_EQ(layout.sprites[0].sprite, TestSprites::Get("coin"));
    EXPECT_NEAR(coin.height, 48.0f, 0.01f);
    EXPECT_GT(coin.x, layout.glyphs[1].rect.x + 20.0f);
    // The coin spans the digits' height.
    const Rect five = layout.glyphs[1].rect;
    // The digit's quad reaches 8 units of padding beyond its ink, so these margins let the coin's
    // bottom lie about 4 above the digit's foot and its top about 8 below the digit's head.
    EXPECT_LT(coin.y, five.y + 12.0f);
    EXPECT_GT(coin.YMax(), five.YMax() - 16.0f);
}

TEST_F(LabelLayout, DrawnColoursComeFromTagsOrTheLabel) {
    TextGraphic& label = Label("a<color=#00FF00>b", {600, 100}, true);
    label.color = {1, 0, 0, 0.5f};
    UIFrame frame;
    UISystem::BuildFrame(ui.world, frame);
    const UIDrawList& list = frame.lists.at(0);
    // Four vertices per glyph, so index 0 belongs to the "a" and index 4 to the "b".
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].color, Color(1, 0, 0, 0.5f));
    // The tag replaces the label's colour but is still multiplied by its alpha: an opaque green at
    // 0.5 comes out half transparent, so fading a label also fades its tagged parts.
    EXPECT_EQ(list.vertices[4].color, Color(0, 1, 0, 0.5f));
    // Colour travels in the vertices, so both glyphs share one command on the same atlas.
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].shading, UIShading::DistanceField);
    EXPECT_EQ(list.commands[0].texture, label.GetFont()->Atlas().get());
}

}  // namespace
