// Offscreen pictures of a small screen (a panel, a coin image, a rich-text counter with an inline
// coin, a button) at two window sizes, drawn by the software rasteriser and, where the platform
// gives an OpenGL context, by the GL renderer over a 3D frame: the pixels show each element where
// its layout says. Set WRECKWAY_UI_SNAPSHOT_DIR to keep the pictures as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "UITestWorld.hpp"
#ifdef WRECKWAY_UI_GL_TESTS
#include "../GraphicsSanitizerOptions.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/UIDrawListRenderer.hpp"
#include "support/TestSprites.hpp"
#endif
#include "engine/ui/Button.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIImage.hpp"
#include "engine/ui/UIRasterizer.hpp"
#include "engine/ui/UISystem.hpp"

using namespace Engine;
using UITest::ScreenRect;
using UITest::UIWorld;

namespace {

const Color kSky{0.2f, 0.45f, 0.8f, 1.0f};
const Color kPanel{0.1f, 0.1f, 0.2f, 0.8f};
const Color kGreen{0.2f, 0.75f, 0.3f, 1.0f};

struct Parts {
    SceneObject* panel;
    SceneObject* coin;
    SceneObject* counter;
    SceneObject* button;
};

Parts BuildScreen(UIWorld& ui) {
    Parts s{};
    s.panel = ui.Element("Panel", {0, -100}, {900, 700});
    auto* panelImage = s.panel->AddComponent<UIImage>();
    panelImage->sprite = TestSprites::Get("rounded_box");
    panelImage->imageType = ImageType::Sliced;
    panelImage->color = kPanel;

    // The coin counter: top right, an icon and a rich-text total.
    s.coin = ui.Element("CoinIcon", {-60, -60}, {120, 120}, nullptr, {1, 1});
    s.coin->AddComponent<UIImage>()->sprite = TestSprites::Get("coin");
    s.counter = ui.Element("Counter", {40, -60}, {600, 120}, nullptr, {0, 1});
    s.counter->GetComponent<RectTransform>()->SetPivot({0, 0.5f});
    auto* label = s.counter->AddComponent<RichText>();
    label->text = fmt::format("{0} <sprite name=coin>", 1250);
    label->fontSize = 96.0f;
    label->alignment = TextAnchor::MiddleLeft;
    label->shadow = true;

    s.button = ui.Element("Button", {0, 200}, {600, 200}, nullptr, {0.5f, 0});
    auto* buttonImage = s.button->AddComponent<UIImage>();
    buttonImage->sprite = TestSprites::Get("rounded_box");
    buttonImage->imageType = ImageType::Sliced;
    buttonImage->color = kGreen;
    s.button->AddComponent<Button>();
    SceneObject* caption = CreateUIObject(ui.world, "Caption", s.button);
    caption->GetComponent<RectTransform>()->FillParent();
    auto* text = caption->AddComponent<Text>();
    text->text = "PLAY";
    text->fontSize = 110.0f;
    return s;
}

glm::vec2 Lerp(std::pair<glm::vec2, glm::vec2> r, glm::vec2 t) {
    return r.first + (r.second - r.first) * t;
}

bool Near(const Color& a, const Color& b, float tolerance = 0.04f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

Color Over(const Color& top, const Color& under) {
    return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
            top.b * top.a + under.b * (1 - top.a), 1};
}

// Pixels of a frame, x and y from the bottom left.
struct Picture {
    Image image;
    Color At(int x, int y) const { return image.Pixel(x, image.height - 1 - y); }
};

// Counts pixels inside a screen rect whose colour passes the test.
template <typename Fn>
int CountPixels(const Picture& p, std::pair<glm::vec2, glm::vec2> rect, Fn&& test) {
    int n = 0;
    for (int y = static_cast<int>(rect.first.y); y < static_cast<int>(rect.second.y); ++y) {
        for (int x = static_cast<int>(rect.first.x); x < static_cast<int>(rect.second.x); ++x) {
            if (test(p.At(x, y))) ++n;
        }
    }
    return n;
}

void ExpectDrawnWhereLaidOut(const Picture& picture, const Parts& s, glm::ivec2 size) {
    auto at = [&](glm::vec2 p) { return picture.At(static_cast<int>(p.x), static_cast<int>(p.y)); };
    // Outside every element: the clear colour.
    EXPECT_TRUE(Near(picture.At(2, size.y / 2), kSky));
    // The panel, away from its contents: its colour over the sky.
    auto panel = ScreenRect(*s.panel);
    const float panelMiddle = Lerp(panel, {0, 0.5f}).y;
    EXPECT_TRUE(Near(at({panel.first.x + 8, panelMiddle}), Over(kPanel, kSky)));
    EXPECT_TRUE(Near(at({panel.first.x - 3, panelMiddle}), kSky));

    // The coin icon: gold in its middle, sky just outside its rect.
    auto coin = ScreenRect(*s.coin);
    glm::vec2 middle = Lerp(coin, {0.5f, 0.3f});
    Color gold = at(middle);
    EXPECT_GT(gold.r, 0.85f);
    EXPECT_GT(gold.g, 0.55f);
    EXPECT_LT(gold.b, 0.35f);
    EXPECT_TRUE(Near(at({coin.first.x - 2, middle.y}), kSky));

    // The counter: white glyphs inside its rect and a gold coin where its layout puts it.
    auto counter = ScreenRect(*s.counter);
    auto white = [](const Color& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; };
    auto golden = [](const Color& c) { return c.r > 0.85f && c.g > 0.55f && c.b < 0.35f; };
    EXPECT_GT(CountPixels(picture, counter, white), 50);
    auto* label = s.counter->GetComponent<RichText>();
    ASSERT_EQ(label->GetLayout().sprites.size(), 1u);
    const Rect inlineCoin = label->GetLayout().sprites[0].rect;
    const glm::mat4& m = s.counter->GetTransform().LocalToWorldMatrix();
    std::pair<glm::vec2, glm::vec2> coinPixels{glm::vec2(m * glm::vec4(inlineCoin.Min(), 0, 1)),
                                               glm::vec2(m * glm::vec4(inlineCoin.Max(), 0, 1))};
    const glm::vec2 coinSize = coinPixels.second - coinPixels.first;
    EXPECT_GT(CountPixels(picture, coinPixels, golden), static_cast<int>(coinSize.x * coinSize.y / 3));
    // No gold left of the inline coin, where the digits are.
    EXPECT_EQ(CountPixels(picture, {counter.first, {coinPixels.first.x - 1, counter.second.y}}, golden), 0);

    // The button: green at its left end, white caption glyphs in its middle, sky below it.
    auto button = ScreenRect(*s.button);
    glm::vec2 left = Lerp(button, {0.06f, 0.5f});
    EXPECT_TRUE(Near(at(left), kGreen));
    EXPECT_GT(CountPixels(picture, {Lerp(button, {0.2f, 0.2f}), Lerp(button, {0.8f, 0.8f})}, white), 100);
    EXPECT_TRUE(Near(at({left.x, button.first.y - 3}), kSky));
}

void KeepPicture(const Picture& picture, const std::string& name) {
    if (const char* dir = std::getenv("WRECKWAY_UI_SNAPSHOT_DIR")) {
        picture.image.WritePng(fmt::format("{}/{}.png", dir, name));
    }
}

class Screenshot : public ::testing::TestWithParam<glm::ivec2> {};

TEST_P(Screenshot, SoftwareRasteriserDrawsElementsWhereTheLayoutPutsThem) {
    const glm::ivec2 size = GetParam();
    UIWorld ui(size.x, size.y);
    Parts s = BuildScreen(ui);
    auto raster = std::make_shared<UIRasterizer>(size.x, size.y, kSky);
    ui.world.AddSystem(std::make_unique<UISystem>(raster));
    ui.world.Tick(UIWorld::kFrame);
    Picture picture{raster->GetImage()};
    KeepPicture(picture, fmt::format("ui_software_{}x{}", size.x, size.y));
    ExpectDrawnWhereLaidOut(picture, s, size);
}

#ifdef WRECKWAY_UI_GL_TESTS
// An SDL window on the offscreen video driver with its OpenGL context, the 3D renderer and the
// GL UI renderer after it, and a camera at the origin looking down +z over the sky colour.
class OpenGLScreen {
public:
    explicit OpenGLScreen(glm::ivec2 size) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        WindowConfig config;
        config.width = size.x;
        config.height = size.y;
        config.hidden = true;
        config.vsync = false;
        config.highDpi = false;
        platform = Platform::Create(config, error);
        if (!platform) return;
        ui = std::make_unique<UIWorld>(size.x, size.y);
        auto renderer = RenderSystem::CreateOpenGL(error);
        if (!renderer) return;
        render = ui->world.AddSystem(std::move(renderer));
        // Made before the first frame: the renderer would add it while the world walks its systems.
        RenderSettings& settings = RenderSettings::Of(ui->world);
        settings.fog = false;
        settings.ambientLight = Color::White();
        uiRenderer = UIDrawListRenderer::Create(error);
        if (!uiRenderer) return;
        ui->world.AddSystem(std::make_unique<UISystem>(uiRenderer));
        camera = ui->world.CreateObject("Camera")->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = kSky;
    }
    ~OpenGLScreen() {
        ui.reset();  // the renderers go before the context
        platform.reset();
    }
    bool Ready() const { return camera != nullptr; }
    Picture Frame() {
        ui->world.Tick(UIWorld::kFrame);
        return {render->ReadScreenPixels()};
    }

    std::string error;
    std::unique_ptr<Platform> platform;
    std::unique_ptr<UIWorld> ui;
    RenderSystem* render = nullptr;
    std::shared_ptr<UIDrawListRenderer> uiRenderer;
    Camera* camera = nullptr;
};

TEST_P(Screenshot, OpenGLDrawsElementsWhereTheLayoutPutsThemOverTheScene) {
    const glm::ivec2 size = GetParam();
    OpenGLScreen gl(size);
    ASSERT_TRUE(gl.Ready()) << "no OpenGL context: " << gl.error;
    Parts s = BuildScreen(*gl.ui);
    Picture picture = gl.Frame();
    ASSERT_EQ(picture.image.width, size.x);
    KeepPicture(picture, fmt::format("ui_opengl_{}x{}", size.x, size.y));
    ExpectDrawnWhereLaidOut(picture, s, size);
    // Draws change only with the texture: atlas, white, glyphs, inline coin, glyphs again.
    EXPECT_LE(gl.uiRenderer->DrawCalls(), 8);
}

TEST(OpenGLWorldCanvas, DrawsWithTheSceneInFrontOfFartherObjectsAndBehindNearerOnes) {
    OpenGLScreen gl({96, 96});
    ASSERT_TRUE(gl.Ready()) << "no OpenGL context: " << gl.error;
    World& world = gl.ui->world;
    SceneObject* zone = CreateUIObject(world, "Zone");
    auto* canvas = zone->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    zone->GetComponent<RectTransform>()->SetSizeDelta({400, 400});
    zone->GetTransform().SetPosition({0, 0, 10});
    zone->GetTransform().SetLocalScale(glm::vec3(0.01f));  // 4 m across
    SceneObject* marker = CreateUIObject(world, "Marker", zone);
    marker->GetComponent<RectTransform>()->FillParent();
    marker->AddComponent<UIImage>()->color = {1, 0, 0, 1};

    auto blue = Material::Create("Standard");
    blue->SetMainColor({0, 0, 1, 1});
    auto box = [&](glm::vec3 position) {
        SceneObject* o = world.CreateObject("Box");
        o->GetTransform().SetPosition(position);
        o->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Get(PrimitiveType::Box));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(blue.get());
        return o;
    };
    const glm::vec3 nearer(1.2f, 0, 5);
    const glm::vec3 farther(-1.5f, 0, 15);
    box(nearer);
    box(farther);
    Picture picture = gl.Frame();
    KeepPicture(picture, "ui_opengl_world_canvas");
    auto at = [&](glm::vec3 p) {
        glm::vec3 screen = gl.camera->WorldToScreenPoint(p);
        return picture.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
    };
    EXPECT_TRUE(Near(at({0, 1.5f, 10}), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(at(nearer), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(at(farther), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(at({0, 3, 10}), kSky));
}
#endif

INSTANTIATE_TEST_SUITE_P(WindowSizes, Screenshot,
                         ::testing::Values(glm::ivec2(270, 480), glm::ivec2(360, 780)),
                         [](const auto& p) { return fmt::format("{}x{}", p.param.x, p.param.y); });

}  // namespace
