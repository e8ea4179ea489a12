// Draw lists: image geometry (simple, sliced, filled, aspect), canvas-group alpha, batching by
// texture, world canvases, and the icon atlas the images draw from.
#include <gtest/gtest.h>

#include "UITestWorld.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/UIImage.hpp"
#include "engine/ui/UISystem.hpp"
#include "support/TestSprites.hpp"

using namespace Engine;
using UITest::UIWorld;

namespace {

// The tests set up images and canvases, have UISystem::BuildFrame turn the world into draw lists,
// and measure the vertices, indices and commands instead of rendered pixels. Draw builds a new
// frame on every call and returns a copy of one list, so a test can change a component and call it
// again to see the effect. VertexBounds and TriangleArea reduce a list to its extent and its
// covered area; radial fills need both, since different sweeps can share the same bounds. The
// world canvas test calls BuildFrame itself because it looks at two lists of one frame.
UIDrawList Draw(const World& world, size_t index = 0) {
    UIFrame frame;
    UISystem::BuildFrame(world, frame);
    return frame.lists.at(index);
}

// Sums half the absolute cross product of two edges per triangle. The absolute value keeps
// triangles of opposite winding from cancelling out; overlapping ones count twice. The condition i
// + 2 < size() also holds up for an empty list, where size() - 2 would wrap around.
float TriangleArea(const UIDrawList& list) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        glm::vec2 a = list.vertices[list.indices[i]].position;
        glm::vec2 b = list.vertices[list.indices[i + 1]].position;
        glm::vec2 c = list.vertices[list.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Starts inside out, so the first vertex sets both corners. A list without vertices leaves it that
// way, which is why the tests for empty output look at the vertices instead.
struct Box {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
};
Box VertexBounds(const UIDrawList& list) {
    Box b;
    for (const UIVertex& v : list.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

class ImageMesh : public ::testing::Test {
protected:
    ImageMesh() {
        // 400 x 200 around the screen centre: x 340..740, y 860..1060.
        image = ui.Element("Image", {0, 0}, {400, 200})->AddComponent<UIImage>();
    }
    UIWorld ui;
    UIImage* image = nullptr;
};

TEST_F(ImageMesh, LinearFillsCoverTheFractionFromTheirOrigin) {
    image->imageType = ImageType::Filled;
    struct Case {
        FillMethod method;
        FillOrigin origin;
        float amount;
        glm::vec2 min, max;
    };
    // A quarter of the 400 width is 100: from the left x 340..440, from the right x 640..740.
    // Screen y points up, so a half fill from the bottom covers y 860..960. The amount of 1.5 is
    // limited to the full rect.
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, 0.25f, {340, 860}, {440, 1060}},
        {FillMethod::Horizontal, FillOrigin::Right, 0.25f, {640, 860}, {740, 1060}},
        {FillMethod::Vertical, FillOrigin::Bottom, 0.5f, {340, 860}, {740, 960}},
        {FillMethod::Vertical, FillOrigin::Top, 0.5f, {340, 960}, {740, 1060}},
        {FillMethod::Horizontal, FillOrigin::Left, 1.5f, {340, 860}, {740, 1060}},
    };
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        Box b = VertexBounds(Draw(ui.world));
        EXPECT_EQ(b.min, c.min) << c.amount;
        EXPECT_EQ(b.max, c.max) << c.amount;
    }
    image->fillAmount = 0.0f;
    // A fill of zero emits no geometry at all, not a quad of zero width.
    EXPECT_TRUE(Draw(ui.world).vertices.empty());
    // The texture coordinates are cut like the rect.
    image->sprite = TestSprites::Get("white");
    image->fillMethod = FillMethod::Horizontal;
    image->fillOrigin = FillOrigin::Left;
    image->fillAmount = 0.5f;
    // The sprite's part of its texture need not start at 0 or be 1 wide, so the expected cut is
    // measured from uv.x.
    const Rect uv = image->sprite->UV();
    float maxU = 0.0f;
    // The loop ranges over a member of the temporary Draw returns, which keeps the whole list
    // alive until the loop ends.
    for (const UIVertex& v : Draw(ui.world).vertices) maxU = std::max(maxU, v.uv.x);
    EXPECT_NEAR(maxU, uv.x + uv.width * 0.5f, 1e-6f);
}

TEST_F(ImageMesh, RadialFillsSweepFromTheirOrigin) {
    image->imageType = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    SceneObject* o = image->GetSceneObject();
    // On a square, equal angles about the centre cut equal quarters of 100 x 100, and an eighth
    // ends exactly in a corner.
    o->GetComponent<RectTransform>()->SetSizeDelta({200, 200});  // x 440..640, y 860..1060
    struct Case {
        FillOrigin origin;
        bool clockwise;
        float amount;
        glm::vec2 min, max;
        float area;
    };
    // The area is the amount times 200 x 200, so 0.75 gives 30000. That case starts at the left
    // and goes over the top, leaving the lower-left quarter empty although the bounds are the full
    // rect. The eighth from the right is a triangle of 5000 with the bounds of a whole quarter;
    // the area tells them apart.
    const Case cases[] = {
        // From the bottom, clockwise: through the left side to the top.
        {FillOrigin::Bottom, true, 0.5f, {440, 860}, {540, 1060}, 20000},
        {FillOrigin::Bottom, false, 0.5f, {540, 860}, {640, 1060}, 20000},
        {FillOrigin::Top, true, 0.25f, {540, 960}, {640, 1060}, 10000},
        {FillOrigin::Left, true, 0.75f, {440, 860}, {640, 1060}, 30000},
        {FillOrigin::Right, true, 0.125f, {540, 860}, {640, 960}, 5000},
    };
    for (const Case& c : cases) {
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.amount;
        UIDrawList list = Draw(ui.world);
        Box b = VertexBounds(list);
        EXPECT_NEAR(b.min.x, c.min.x, 1e-3f) << static_cast<int>(c.origin) << " " << c.amount;
        EXPECT_NEAR(b.min.y, c.min.y, 1e-3f) << static_cast<int>(c.origin) << " " << c.amount;
        EXPECT_NEAR(b.max.x, c.max.x, 1e-3f) << static_cast<int>(c.origin) << " " << c.amount;
        EXPECT_NEAR(b.max.y, c.max.y, 1e-3f) << static_cast<int>(c.origin) << " " << c.amount;
        EXPECT_NEAR(TriangleArea(list), c.area, 0.5f) << static_cast<int>(c.origin) << " " << c.amount;
    }
}

TEST_F(ImageMesh, SlicedImagesKeepTheirCornersUnscaled) {
    image->sprite = TestSprites::Get("rounded_box");
    image->imageType = ImageType::Sliced;
    const glm::vec4 border = image->sprite->border;
    // The positions below are worked out from a border of 48, so another sprite border stops the
    // test here.
    ASSERT_EQ(border, glm::vec4(48.0f));
    UIDrawList list = Draw(ui.world);
    // Nine patches with four vertices each; neighbours share none.
    ASSERT_EQ(list.vertices.size(), 9u * 4u);
    // The lower-left quad: the border's size on screen and in the texture.
    const UIVertex* v = list.vertices.data();
    EXPECT_EQ(v[0].position, glm::vec2(340, 860));
    EXPECT_EQ(v[2].position, glm::vec2(340 + 48, 860 + 48));
    // Texture coordinates span the whole texture, so a texel is measured by the texture's width,
    // not the sprite's.
    const float texel = 1.0f / static_cast<float>(image->sprite->texture->Width());
    EXPECT_NEAR(v[2].uv.x - v[0].uv.x, 48.0f * texel, 1e-6f);
    EXPECT_NEAR(TriangleArea(list), 400.0f * 200.0f, 0.5f);

    // Too small for its borders: they shrink to share the rect.
    image->GetRectTransform().SetSizeDelta({60, 60});
    list = Draw(ui.world);
    // Two borders of 48 need 96 units but only 60 are there, so each gets 30.
    EXPECT_EQ(list.vertices[2].position - list.vertices[0].position, glm::vec2(30, 30));
    // Wider units per sprite pixel make thinner borders.
    image->GetRectTransform().SetSizeDelta({400, 200});
    // 48 / 2 = 24 units. The size went back to 400 x 200 first, so that the borders fit and the
    // shrinking above plays no part.
    image->pixelsPerUnitMultiplier = 2.0f;
    list = Draw(ui.world);
    EXPECT_EQ(list.vertices[2].position - list.vertices[0].position, glm::vec2(24, 24));
}

TEST_F(ImageMesh, PreserveAspectAndNativeSizeFollowTheSprite) {
    image->sprite = TestSprites::Get("coin");
    image->preserveAspect = true;
    // The height limits the square coin: it is drawn 200 x 200 in the middle of the 400 x 200
    // rect, at x 440..640.
    Box b = VertexBounds(Draw(ui.world));
    EXPECT_EQ(b.min, glm::vec2(440, 860));
    EXPECT_EQ(b.max, glm::vec2(640, 1060));
    // Unlike the aspect setting, which is checked on the drawn quad, this resizes the rect
    // transform.
    image->SetNativeSize();
    EXPECT_EQ(image->GetRectTransform().GetSize(), image->sprite->Size());
}

TEST(CanvasGroupDrawing, NestedGroupsMultiplyAlphaUnlessTheyIgnoreTheirParents) {
    UIWorld ui;
    SceneObject* outer = ui.Element("Outer", {0, 0}, {100, 100});
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    SceneObject* inner = ui.Element("Inner", {0, 0}, {100, 100}, outer);
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    auto* image = ui.Element("Image", {0, 0}, {100, 100}, inner)->AddComponent<UIImage>();
    image->color = {1, 1, 1, 0.8f};
    // Both groups and the image's own alpha multiply: 0.5 * 0.5 * 0.8 = 0.2.
    EXPECT_FLOAT_EQ(Draw(ui.world).vertices.at(0).color.a, 0.2f);
    innerGroup->ignoreParentGroups = true;
    // The outer group drops out: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(Draw(ui.world).vertices.at(0).color.a, 0.4f);
    innerGroup->alpha = 0.0f;
    EXPECT_TRUE(Draw(ui.world).vertices.empty());
    // A disabled group counts for nothing.
    innerGroup->SetEnabled(false);
    // With the inner group off, its ignoreParentGroups is off too. The 0.4 now comes from the
    // outer group's 0.5 times 0.8.
    EXPECT_FLOAT_EQ(Draw(ui.world).vertices.at(0).color.a, 0.4f);
}

TEST(DrawBatching, ImagesSharingATextureShareACommand) {
    UIWorld ui;
    for (const char* icon : {"coin", "star", "heart"}) {
        ui.Element(icon, {0, 0}, {50, 50})->AddComponent<UIImage>()->sprite = TestSprites::Get(icon);
    }
    EXPECT_EQ(Draw(ui.world).commands.size(), 1u);
    ui.Element("Plain", {0, 0}, {50, 50})->AddComponent<UIImage>();
    ui.Element("Lock", {0, 0}, {50, 50})->AddComponent<UIImage>()->sprite = TestSprites::Get("lock");
    UIDrawList list = Draw(ui.world);
    // "Plain" has no sprite and draws with the white texture, which ends the first batch. "Lock"
    // uses the atlas again but cannot join that batch, as it has to be drawn after "Plain".
    ASSERT_EQ(list.commands.size(), 3u);
    // Three icons with two triangles each: 3 * 6 = 18 indices.
    EXPECT_EQ(list.commands[0].indexCount, 18u);
    EXPECT_EQ(list.commands[1].texture, Texture::White());
    EXPECT_EQ(list.commands[2].texture, TestSprites::Atlas()->GetTexture().get());
}

TEST(WorldCanvas, DrawsInItsOwnPlanePlacedByItsTransform) {
    UIWorld ui;
    SceneObject* zone = CreateUIObject(ui.world, "ZoneLabel");
    auto* canvas = zone->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    zone->GetComponent<RectTransform>()->SetSizeDelta({200, 100});
    zone->GetTransform().SetPosition({3, 0, 40});
    zone->GetTransform().SetLocalEulerAngles({90, 0, 0});  // flat on the ground
    zone->GetTransform().SetLocalScale(glm::vec3(0.05f));
    ui.Element("Marker", {0, 0}, {200, 100}, zone)->AddComponent<UIImage>();
    ui.world.Tick(UIWorld::kFrame);
    // The Transform placed the canvas; the layout left it there.
    EXPECT_EQ(zone->GetTransform().GetPosition(), glm::vec3(3, 0, 40));

    UIFrame frame;
    UISystem::BuildFrame(ui.world, frame);
    // The world canvas comes first, then the UIWorld's screen canvas, which gets a list although
    // this test puts nothing in it.
    ASSERT_EQ(frame.lists.size(), 2u);
    const UIDrawList& list = frame.lists[0];
    EXPECT_TRUE(list.worldSpace);
    // Vertices stay in canvas units around the canvas's origin, 200 x 100 here; position, rotation
    // and scale are left to localToWorld.
    Box b = VertexBounds(list);
    EXPECT_NEAR(b.min.x, -100, 1e-3f);
    EXPECT_NEAR(b.min.y, -50, 1e-3f);
    EXPECT_NEAR(b.max.x, 100, 1e-3f);
    EXPECT_NEAR(b.max.y, 50, 1e-3f);
    // The plane's upper edge lies 2.5 m ahead on the ground.
    glm::vec3 top = list.localToWorld * glm::vec4(0, 50, 0, 1);
    EXPECT_NEAR(top.x, 3.0f, 1e-4f);
    EXPECT_NEAR(top.y, 0.0f, 1e-4f);
    // 50 units * 0.05 = 2.5. The quarter turn about x carries the canvas's up direction onto the z
    // axis, so y stays 0; the absolute value accepts either direction along z.
    EXPECT_NEAR(std::abs(top.z - 40.0f), 2.5f, 1e-4f);
    EXPECT_FALSE(frame.lists[1].worldSpace);
}

}  // namespace
