// The UI in data and animation: a button template read from JSON (layout, sprite by name, font
// asset, a listener written in data) works once copied under a canvas; bad sprite names are
// reported; clips can drive UI properties by their registered ids.
#include <gtest/gtest.h>

#include <filesystem>

#include "UITestWorld.hpp"
#include "engine/anim/AnimationBindings.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIImage.hpp"
#include "engine/ui/UITypes.hpp"
#include "support/TempFolder.hpp"
#include "support/TestSprites.hpp"

using namespace Engine;
using UITest::ScreenRect;
using UITest::UIWorld;

namespace {

// The caption's anchors run from 0 to 1 with a zero sizeDelta, so it stretches over the whole
// button, and its raycastTarget is off so that touches go to the button's image. The onClick
// target names the child by its name inside the template. A fadeDuration of 0 lets a test read the
// pressed tint after a single frame.
constexpr const char* kButton = R"({
  "type": "Template", "name": "PlayButton",
  "components": [
    {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
     "anchoredPosition": [0, 200], "sizeDelta": [600, 200]},
    {"type": "UIImage", "sprite": "test/rounded_box", "imageType": "Sliced", "color": "#33BF4DFF"},
    {"type": "Button", "colors": {"pressedColor": [0.5, 0.5, 0.5, 1], "fadeDuration": 0},
     "onClick": [{"target": {"ref": "Caption"}, "component": "Text", "operation": "SetText", "argument": "GO"}]}
  ],
  "children": [
    {"name": "Caption", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Text", "text": "PLAY", "fontSize": 110, "alignment": "MiddleCenter", "raycastTarget": false,
       "font": {"asset": "fonts/game"}}
    ]}
  ]
})";

// Members are built in declaration order before the constructor body runs: root reads scratch, so
// scratch must stay declared above it. Destruction goes the other way, so the world is gone before
// the folder object.
class UIData : public ::testing::Test {
protected:
    UIData() {
        // Runs before each test body, ahead of the first template read or property lookup.
        RegisterUITypes();
        // copy_file does not create missing parent folders, so this has to come first.
        std::filesystem::create_directories(root / "fonts");
        // The name game.ttf under fonts is what the template's asset id "fonts/game" resolves to,
        // relative to root.
        std::filesystem::copy_file(Font::kDefaultPath, root / "fonts" / "game.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    TempFolder scratch;
    const std::filesystem::path root = scratch.Path();
    UIWorld ui;
};

TEST_F(UIData, AButtonTemplateFromJsonLaysOutDrawsAndClicks) {
    // Made before the load so that errors logged while parsing are counted.
    LogCapture log;
    AssetDatabase db(root);
    ASSERT_NE(db.AddFromText("ui/play_button", kButton), nullptr);
    SceneObject* source = db.LoadTemplate("ui/play_button");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0u);

    // The checks below use the copy, not the source, so the listener's reference must lead to the
    // copy's own Caption.
    SceneObject* button = Instantiate(*source, ui.canvasObject, ui.world);
    ui.world.Tick(UIWorld::kFrame);
    auto [min, max] = ScreenRect(*button);
    // The screen is 1080 wide: the anchor lies at x = 540 and the centred pivot gives 540 - 300 =
    // 240 to 840. The pivot's y is 0, so the height runs from 200 to 200 + 200 = 400.
    EXPECT_EQ(min, glm::vec2(240, 200));
    EXPECT_EQ(max, glm::vec2(840, 400));
    auto* image = button->GetComponent<UIImage>();
    EXPECT_EQ(image->sprite, TestSprites::Get("rounded_box"));
    EXPECT_EQ(image->imageType, ImageType::Sliced);
    auto* caption = button->FindChild("Caption")->GetComponent<Text>();
    ASSERT_NE(caption->font, nullptr);
    // Compares pointers: the caption and a direct load must share one font object.
    EXPECT_EQ(caption->font.Get(), db.Load<Font>("fonts/game"));
    // One glyph for each letter of "PLAY".
    EXPECT_EQ(caption->GetLayout().glyphs.size(), 4u);

    // The centre of the rectangle checked above.
    ui.Down({540, 300});
    // The renderer colour holds just the button's tint, not multiplied by the image's own green.
    EXPECT_EQ(image->GetRendererColor(), Color(0.5f, 0.5f, 0.5f, 1.0f));
    // Releasing over the same button completes the click, which runs the SetText listener.
    ui.Up({540, 300});
    EXPECT_EQ(caption->text, "GO");
}

TEST_F(UIData, AnUnknownSpriteNameIsReportedWithItsPlace) {
    LogCapture log;
    AssetDatabase db(root);
    db.AddFromText("ui/bad", R"({"type": "Template", "name": "Bad",
        "components": [{"type": "UIImage", "sprite": "icons/nope"}]})");
    SceneObject* bad = db.LoadTemplate("ui/bad");
    ASSERT_NE(bad, nullptr);
    // A bad name does not fail the load: the component is still made, with a null sprite.
    EXPECT_EQ(bad->GetComponent<UIImage>()->sprite, nullptr);
    // An assert, since the next check indexes the first problem.
    ASSERT_EQ(db.Problems().size(), 1u);
    EXPECT_NE(
        db.Problems()[0].Line().find("ui/bad.json: /components/0/sprite: no sprite named \"icons/nope\""),
        std::string::npos)
        << db.Problems()[0].Line();
}

// Each value is written through the property, read straight from the component, then read back
// through the property, so a wrong setter and a matching wrong getter cannot hide each other.
TEST_F(UIData, ClipsDriveUIPropertiesByTheirIds) {
    SceneObject* panel = ui.Element("Panel", {0, 0}, {100, 100});
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* image = panel->AddComponent<UIImage>();
    struct Case {
        const char* id;
        float value;
        std::function<float()> read;
    };
    auto* rt = panel->GetComponent<RectTransform>();
    // The Graphic ids are applied to a UIImage, so a property registered for the base class has to
    // find the derived component. The cases run in order on one panel and their values stay: the
    // rectangle check after the loop relies on y = 30, giving 1920 / 2 + 30 - 100 / 2 = 940. The
    // later cases change only x.
    const Case cases[] = {
        {"CanvasGroup.alpha", 0.25f, [&] { return group->alpha; }},
        {"Graphic.color.g", 0.5f, [&] { return image->color.g; }},
        {"Graphic.color.a", 0.75f, [&] { return image->color.a; }},
        {"UIImage.fillAmount", 0.4f, [&] { return image->fillAmount; }},
        {"RectTransform.anchoredPosition.y", 30.0f, [&] { return rt->GetAnchoredPosition().y; }},
        {"RectTransform.sizeDelta.x", 250.0f, [&] { return rt->GetSizeDelta().x; }},
        {"RectTransform.anchorMax.x", 0.9f, [&] { return rt->GetAnchorMax().x; }},
    };
    for (const Case& c : cases) {
        const AnimatedProperty* property = AnimatedProperties::Find(c.id);
        // Stops the test before a null property is dereferenced.
        ASSERT_NE(property, nullptr) << c.id;
        EXPECT_TRUE(property->set(*panel, c.value)) << c.id;
        EXPECT_FLOAT_EQ(c.read(), c.value) << c.id;
        float back = 0.0f;
        ASSERT_TRUE(property->get(*panel, back)) << c.id;
        EXPECT_FLOAT_EQ(back, c.value) << c.id;
    }
    // Setting the anchored position moves the element at once.
    EXPECT_EQ(UITest::ScreenRect(*panel).first.y, 960 + 30 - 50);
    // Has no CanvasGroup, so the setter must return false.
    SceneObject* bare = ui.world.CreateObject("Bare");
    EXPECT_FALSE(AnimatedProperties::Find("CanvasGroup.alpha")->set(*bare, 1.0f));
}

}  // namespace
