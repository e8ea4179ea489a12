// Canvas scaling and rect-transform layout: anchored elements at several screen sizes, the safe
// area, the gauges' maximum anchor, anchored position against the Transform, nearest canvases.
#include <gtest/gtest.h>

#include "UITestWorld.hpp"
#include "engine/ui/UIImage.hpp"
#include "engine/ui/UISystem.hpp"

using namespace Engine;
using UITest::ScreenRect;
using UITest::UIWorld;

namespace {

void ExpectRect(const SceneObject& o, glm::vec2 min, glm::vec2 max) {
    auto [lo, hi] = ScreenRect(o);
    EXPECT_NEAR(lo.x, min.x, 0.01f) << o.Name();
    EXPECT_NEAR(lo.y, min.y, 0.01f) << o.Name();
    EXPECT_NEAR(hi.x, max.x, 0.01f) << o.Name();
    EXPECT_NEAR(hi.y, max.y, 0.01f) << o.Name();
}

struct ScreenCase {
    int width;
    int height;
    glm::vec2 barMin, barMax;        // top bar: stretched across the top, 200 units tall
    glm::vec2 buttonMin, buttonMax;  // 200x100 in the lower right corner, 40 units in
    glm::vec2 centreMin, centreMax;  // 300x300, 100 units above the centre
};

class AnchoredLayout : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AnchoredLayout, ElementsFollowTheirAnchorsAtEveryScreenSize) {
    const ScreenCase& c = GetParam();
    UIWorld ui(c.width, c.height);
    SceneObject* bar = CreateUIObject(ui.world, "Bar", ui.canvasObject);
    auto* rt = bar->GetComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, 200});
    SceneObject* button = ui.Element("Button", {-40, 40}, {200, 100}, nullptr, {1, 0});
    button->GetComponent<RectTransform>()->SetPivot({1, 0});
    SceneObject* centre = ui.Element("Centre", {0, 100}, {300, 300});
    ui.world.Tick(UIWorld::kFrame);

    ExpectRect(*bar, c.barMin, c.barMax);
    ExpectRect(*button, c.buttonMin, c.buttonMax);
    ExpectRect(*centre, c.centreMin, c.centreMax);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, AnchoredLayout,
    ::testing::Values(
        // The reference resolution: one unit is one pixel.
        ScreenCase{1080, 1920, {0, 1720}, {1080, 1920}, {840, 40}, {1040, 140}, {390, 910}, {690, 1210}},
        // A smaller 9:16 screen: everything scales by 2/3.
        ScreenCase{720,
                   1280,
                   {0, 1280 - 400.0f / 3},
                   {720, 1280},
                   {560, 80.0f / 3},
                   {720 - 80.0f / 3, 280.0f / 3},
                   {260, 640 - 100 + 200.0f / 3},
                   {460, 640 + 100 + 200.0f / 3}},
        // A tall 9:21 phone: the width matches, the extra height goes between the edges.
        ScreenCase{1080, 2520, {0, 2320}, {1080, 2520}, {840, 40}, {1040, 140}, {390, 1210}, {690, 1510}}));

TEST(CanvasScaling, MatchModesPickTheScale) {
    struct Case {
        int width, height;
        ScreenMatchMode mode;
        float match;
        float scale;
    };
    const Case cases[] = {
        {540, 960, ScreenMatchMode::MatchWidthOrHeight, 0.0f, 0.5f},
        {1080, 2520, ScreenMatchMode::MatchWidthOrHeight, 1.0f, 2520.0f / 1920.0f},
        // Halfway between width (x1) and height (x2) in log space: the geometric mean.
        {1080, 3840, ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        // A landscape desktop window: the whole portrait reference fits.
        {1920, 1080, ScreenMatchMode::Expand, 0.0f, 1080.0f / 1920.0f},
        {1920, 1080, ScreenMatchMode::Shrink, 0.0f, 1920.0f / 1080.0f},
    };
    for (const Case& c : cases) {
        UIWorld ui(c.width, c.height);
        ui.canvas->screenMatchMode = c.mode;
        ui.canvas->matchWidthOrHeight = c.match;
        ui.canvas->UpdateLayout();
        EXPECT_NEAR(ui.canvas->GetScaleFactor(), c.scale, 1e-4f) << c.width << "x" << c.height;
        // The canvas covers the screen whatever the scale.
        ExpectRect(*ui.canvasObject, {0, 0}, {c.width, c.height});
    }
    UIWorld constant(800, 600);
    constant.canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    constant.canvas->scaleFactor = 2.0f;
    constant.canvas->UpdateLayout();
    EXPECT_EQ(constant.canvasObject->GetComponent<RectTransform>()->GetSize(), glm::vec2(400, 300));
}

TEST(CanvasScaling, FitSafeAreaKeepsElementsOutOfTheInsets) {
    UIWorld ui(1080, 2520);
    SafeArea::SetInsets({0, 60, 0, 120});
    ui.canvas->fitSafeArea = true;
    SceneObject* top = ui.Element("Top", {0, 0}, {100, 100}, nullptr, {0.5f, 1});
    top->GetComponent<RectTransform>()->SetPivot({0.5f, 1});
    ui.world.Tick(UIWorld::kFrame);
    ExpectRect(*ui.canvasObject, {0, 60}, {1080, 2400});
    ExpectRect(*top, {490, 2300}, {590, 2400});
}

TEST(RectTransformLayout, MaximumAnchorResizesAGaugeBarAlongOneAxis) {
    UIWorld ui;
    SceneObject* gauge = ui.Element("Gauge", {0, 0}, {600, 40});
    SceneObject* fill = CreateUIObject(ui.world, "Fill", gauge);
    auto* rt = fill->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0.25f, 1});
    rt->SetSizeDelta({0, 0});
    EXPECT_EQ(rt->GetSize(), glm::vec2(150, 40));

    glm::vec2 max = rt->GetAnchorMax();
    max.x = 0.75f;
    rt->SetAnchorMax(max);
    EXPECT_EQ(rt->GetSize(), glm::vec2(450, 40));
    // The bar grows from the gauge's left edge.
    ExpectRect(*fill, {240, 940}, {690, 980});
}

TEST(RectTransformLayout, AChildStretchedToItsParentFollowsTheParentsSize) {
    UIWorld ui;
    SceneObject* panel = ui.Element("Panel", {0, 0}, {400, 200});
    SceneObject* inner = CreateUIObject(ui.world, "Inner", panel);
    auto* innerRt = inner->GetComponent<RectTransform>();
    innerRt->FillParent();
    innerRt->SetSizeDelta({-20, -20});  // 10 units of margin each side
    panel->GetComponent<RectTransform>()->SetSizeDelta({600, 300});
    ExpectRect(*inner, {250, 820}, {830, 1100});
}

TEST(RectTransformLayout, AnchoredPositionAndTheTransformsLocalPositionStayInStep) {
    UIWorld ui;
    SceneObject* icon = ui.Element("Icon", {10, 20}, {50, 50});
    auto* rt = icon->GetComponent<RectTransform>();
    // Centred anchors in a centred parent: the anchored position is the local position.
    EXPECT_EQ(glm::vec2(icon->GetTransform().GetLocalPosition()), glm::vec2(10, 20));

    // Placing the element through its Transform (aligning it over a world point) moves the
    // anchored position along.
    icon->GetTransform().SetLocalPosition({-100, 300, 0});
    EXPECT_EQ(rt->GetAnchoredPosition(), glm::vec2(-100, 300));
    ui.world.Tick(UIWorld::kFrame);
    EXPECT_EQ(rt->GetAnchoredPosition(), glm::vec2(-100, 300));
    EXPECT_EQ(glm::vec2(icon->GetTransform().GetLocalPosition()), glm::vec2(-100, 300));

    // With a corner anchor the two differ by the anchor's place in the parent.
    SceneObject* corner = ui.Element("Corner", {30, 40}, {50, 50}, nullptr, {0, 0});
    EXPECT_EQ(glm::vec2(corner->GetTransform().GetLocalPosition()), glm::vec2(-540 + 30, -960 + 40));
}

TEST(RectTransformLayout, ScreenResizeReflowsOnTheNextFrame) {
    UIWorld ui(1080, 1920);
    SceneObject* corner = ui.Element("Corner", {-50, -50}, {100, 100}, nullptr, {1, 1});
    ui.world.Tick(UIWorld::kFrame);
    ExpectRect(*corner, {980, 1820}, {1080, 1920});
    Screen::SetSize(540, 1200);
    ui.world.Tick(UIWorld::kFrame);
    // Scale 0.5; the canvas is 1080 x 2400 units.
    ExpectRect(*corner, {490, 1150}, {540, 1200});
}

TEST(RectTransformLayout, ScreenResizeReachesElementsSeveralLevelsDown) {
    UIWorld ui(1080, 1920);
    SceneObject* panel = CreateUIObject(ui.world, "Panel", ui.canvasObject);
    panel->GetComponent<RectTransform>()->FillParent();
    panel->GetComponent<RectTransform>()->SetSizeDelta({-80, -80});
    SceneObject* inner = CreateUIObject(ui.world, "Inner", panel);
    inner->GetComponent<RectTransform>()->FillParent();
    inner->GetComponent<RectTransform>()->SetSizeDelta({-40, -40});
    SceneObject* corner = ui.Element("Corner", {-50, -50}, {100, 100}, inner, {1, 1});
    // Below an object without a rect transform the parent's rectangle is empty: the anchors
    // fall on that object's origin (here the inner panel's centre).
    SceneObject* plain = ui.world.CreateObject("Plain", inner);
    SceneObject* loose = ui.Element("Loose", {100, 0}, {20, 20}, plain, {1, 1});
    ui.world.Tick(UIWorld::kFrame);
    ExpectRect(*inner, {60, 60}, {1020, 1860});
    ExpectRect(*corner, {920, 1760}, {1020, 1860});
    ExpectRect(*loose, {630, 950}, {650, 970});

    Screen::SetSize(540, 1200);  // scale 0.5, a canvas of 1080 x 2400 units
    ui.world.Tick(UIWorld::kFrame);
    ExpectRect(*inner, {30, 30}, {510, 1170});
    ExpectRect(*corner, {460, 1120}, {510, 1170});
    ExpectRect(*loose, {315, 595}, {325, 605});
}

TEST(RectTransformLayout, LocalScaleAndRotationComeFromTheTransform) {
    UIWorld ui;
    SceneObject* box = ui.Element("Box", {0, 0}, {100, 50});
    box->GetTransform().SetLocalScale({2, 2, 1});
    ExpectRect(*box, {440, 910}, {640, 1010});
    box->GetTransform().SetLocalEulerAngles({0, 0, 90});
    auto corners = box->GetComponent<RectTransform>()->GetWorldCorners();
    // A quarter turn: the lower-left corner now lies lower right of the centre.
    EXPECT_NEAR(corners[0].x, 540 + 50, 1e-3f);
    EXPECT_NEAR(corners[0].y, 960 - 100, 1e-3f);
}

TEST(CanvasHierarchy, NearestAndRootCanvasAboveAnElement) {
    UIWorld ui;
    SceneObject* panel = ui.Element("Panel", {0, 0}, {500, 500});
    SceneObject* inner = CreateUIObject(ui.world, "InnerCanvas", panel);
    auto* innerCanvas = inner->AddComponent<Canvas>();
    SceneObject* leaf = CreateUIObject(ui.world, "Leaf", inner);
    auto* rt = leaf->GetComponent<RectTransform>();
    EXPECT_EQ(rt->GetCanvas(), innerCanvas);
    EXPECT_EQ(rt->GetRootCanvas(), ui.canvas);
    EXPECT_EQ(panel->GetComponent<RectTransform>()->GetCanvas(), ui.canvas);
    EXPECT_FALSE(innerCanvas->IsRootCanvas());
    // A nested canvas is laid out like any element and draws with its root.
    EXPECT_EQ(Canvas::RootCanvases(ui.world), std::vector<Canvas*>{ui.canvas});
    innerCanvas->SetEnabled(false);
    EXPECT_EQ(rt->GetCanvas(), ui.canvas);
}

TEST(CanvasHierarchy, SiblingOrderIsDrawingOrder) {
    UIWorld ui;
    auto colored = [&](const char* name, Color c) {
        SceneObject* o = ui.Element(name, {0, 0}, {100, 100});
        o->AddComponent<UIImage>()->color = c;
        return o;
    };
    colored("Red", {1, 0, 0, 1});
    SceneObject* green = colored("Green", {0, 1, 0, 1});
    colored("Blue", {0, 0, 1, 1});
    auto drawnColors = [&] {
        UIFrame frame;
        UISystem::BuildFrame(ui.world, frame);
        std::vector<float> firstChannel;  // one quad per image, in drawing order
        const auto& v = frame.lists.at(0).vertices;
        for (size_t i = 0; i < v.size(); i += 4)
            firstChannel.push_back(v[i].color.r + 2 * v[i].color.g + 3 * v[i].color.b);
        return firstChannel;
    };
    EXPECT_EQ(drawnColors(), (std::vector<float>{1, 2, 3}));
    green->GetTransform().SetAsLastSibling();
    EXPECT_EQ(drawnColors(), (std::vector<float>{1, 3, 2}));
}

TEST(CanvasHierarchy, RootCanvasesDrawBySortingOrderThenHierarchy) {
    UIWorld ui;
    SceneObject* popupObject = CreateUIObject(ui.world, "Popup");
    auto* popup = popupObject->AddComponent<Canvas>();
    SceneObject* hudObject = CreateUIObject(ui.world, "Hud");
    auto* hud = hudObject->AddComponent<Canvas>();
    SceneObject* groundObject = CreateUIObject(ui.world, "Ground");
    auto* ground = groundObject->AddComponent<Canvas>();
    ground->renderMode = CanvasRenderMode::WorldSpace;
    popup->sortingOrder = 10;
    EXPECT_EQ(Canvas::RootCanvases(ui.world), (std::vector<Canvas*>{ground, ui.canvas, hud, popup}));
}

}  // namespace

// A world-space canvas is placed by its Transform, under objects that are no UI: the layout of a
// frame leaves it where it was put, whatever its anchored position says.
TEST(CanvasHierarchy, AWorldCanvasKeepsItsPlacementUnderAPlainParent) {
    UIWorld ui;
    SceneObject* vehicle = ui.world.CreateObject("Vehicle");
    SceneObject* gaugeObject = ui.world.CreateObject("Gauge", vehicle);
    // As a template copy is made: inactive, the placement first, then the rect and the canvas.
    gaugeObject->SetActive(false);
    gaugeObject->GetTransform().SetLocalPosition({0.5f, 2.4f, -1.0f});
    auto* rect = gaugeObject->AddComponent<RectTransform>();
    auto* gauge = gaugeObject->AddComponent<Canvas>();
    gauge->renderMode = CanvasRenderMode::WorldSpace;
    rect->SetSizeDelta({220, 36});
    SceneObject* fill = CreateUIObject(ui.world, "Fill", gaugeObject);
    fill->GetComponent<RectTransform>()->FillParent();
    gaugeObject->SetActive(true);
    ui.world.Tick(UIWorld::kFrame);
    gauge->UpdateLayout();
    EXPECT_EQ(gaugeObject->GetTransform().GetLocalPosition(), glm::vec3(0.5f, 2.4f, -1.0f));
    EXPECT_EQ(glm::vec2(fill->GetTransform().GetLocalPosition()), glm::vec2(0.0f, 0.0f));
}
