// Cameras without a GPU: the conversions between world, viewport and screen points, viewport
// rectangles, the main camera, the sun the views are lit by, and the headless renderer's walk
// (hooks in order, nothing drawn).
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Screen.hpp"

using namespace Engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class Cameras : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        Screen::SetSize(200, 100);
        camera = world.CreateObject("Camera")->AddComponent<Camera>();
    }
    void TearDown() override { Screen::Reset(); }
    World world;
    Camera* camera = nullptr;
};

}  // namespace

TEST_F(Cameras, WorldToViewportPoints) {
    const float tan30 = std::tan(glm::radians(30.0f));
    struct Case {
        glm::vec3 world;
        glm::vec3 viewport;
    };
    for (const Case& c : {Case{{0, 0, 10}, {0.5f, 0.5f, 10}}, Case{{0, 10 * tan30, 10}, {0.5f, 1.0f, 10}},
                          Case{{-20 * tan30, 0, 10}, {0.0f, 0.5f, 10}},
                          Case{{5 * tan30, -2.5f * tan30, 5}, {0.75f, 0.25f, 5}}}) {
        ExpectNear(camera->WorldToViewportPoint(c.world), c.viewport);
    }
    EXPECT_FLOAT_EQ(camera->GetAspect(), 2.0f);
    EXPECT_LT(camera->WorldToViewportPoint({0, 0, -3}).z, 0.0f) << "behind the camera the depth is negative";
    ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {100.0f, 50.0f, 10.0f});
}

TEST_F(Cameras, ConversionsRoundTripForAPlacedCamera) {
    camera->GetTransform().SetPosition({3, 4, -5});
    camera->GetTransform().SetEulerAngles({20, 35, 0});
    camera->fieldOfView = 45.0f;
    for (const glm::vec3& p : {glm::vec3(1, 2, 3), glm::vec3(-4, 0, 12), glm::vec3(10, -3, 40)}) {
        glm::vec3 v = camera->WorldToViewportPoint(p);
        ExpectNear(camera->ViewportToWorldPoint(v), p, 1e-3f);
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p)), p, 1e-3f);
        Ray ray = camera->ScreenPointToRay(glm::vec2(camera->WorldToScreenPoint(p)));
        glm::vec3 toPoint = glm::normalize(p - ray.origin);
        EXPECT_GT(glm::dot(toPoint, ray.direction), 0.99999f) << "the ray passes through the point";
    }
    Ray centre = camera->ViewportPointToRay({0.5f, 0.5f});
    ExpectNear(centre.direction, camera->GetTransform().Forward());
    EXPECT_NEAR(glm::dot(centre.origin - camera->GetTransform().GetPosition(), centre.direction),
                camera->nearClipPlane, 1e-4f)
        << "rays start on the near plane";
}

// A parallel view: the same place on the view at every depth, and rays that all run along the
// camera's forward axis.
TEST_F(Cameras, OrthographicViewsAreParallel) {
    camera->orthographic = true;
    camera->orthographicSize = 5.0f;  // 10 high, 20 wide at the aspect of 2
    struct Case {
        glm::vec3 world;
        glm::vec2 viewport;
    };
    for (const Case& c : {Case{{0, 0, 1}, {0.5f, 0.5f}}, Case{{10, 5, 3}, {1.0f, 1.0f}},
                          Case{{10, 5, 300}, {1.0f, 1.0f}}, Case{{-5, -2.5f, 40}, {0.25f, 0.25f}}}) {
        const glm::vec3 v = camera->WorldToViewportPoint(c.world);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-4f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-4f);
        EXPECT_NEAR(v.z, c.world.z, 1e-4f);
    }
    camera->GetTransform().SetPosition({3, 40, -5});
    camera->GetTransform().SetEulerAngles({90, 0, 0});  // straight down, as a map
    for (const glm::vec3& p : {glm::vec3(1, 0, 3), glm::vec3(-4, 2, 12)}) {
        ExpectNear(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(p)), p, 1e-3f);
    }
    const Ray a = camera->ViewportPointToRay({0.1f, 0.2f});
    const Ray b = camera->ViewportPointToRay({0.9f, 0.7f});
    ExpectNear(a.direction, camera->GetTransform().Forward());
    ExpectNear(b.direction, camera->GetTransform().Forward());
    EXPECT_NEAR(glm::distance(a.origin, b.origin), glm::length(glm::vec2(0.8f * 20.0f, 0.5f * 10.0f)), 1e-3f);
    camera->orthographicSize = 0.0f;
    const glm::vec3 degenerate = camera->WorldToViewportPoint({1, 0, 3});
    EXPECT_TRUE(std::isfinite(degenerate.x) && std::isfinite(degenerate.y)) << "a zero size from content";
}

// The draw list culls by the parallel box, also when the fog brings the far plane in.
TEST_F(Cameras, OrthographicDrawListCullsByTheBoxUnderFogToo) {
    camera->orthographic = true;
    camera->orthographicSize = 20.0f;  // 40 to either side
    camera->farClipPlane = 1000.0f;
    auto material = Material::Create();
    auto box = [&](const char* name, glm::vec3 at) {
        SceneObject* o = world.CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Get(PrimitiveType::Box));
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(material.get());
    };
    box("Side", {35, 0, 2});   // far outside a perspective view this close, inside the box
    box("Out", {45, 0, 2});    // beyond the box's side
    box("Deep", {0, 0, 150});  // past the fog's end
    RenderSettings fog;
    fog.fog = true;
    fog.fogStartDistance = 50.0f;
    fog.fogEndDistance = 100.0f;
    struct Case {
        const RenderSettings* settings;
        size_t drawn;
    };
    for (const Case& c : {Case{nullptr, 2}, Case{&fog, 1}}) {
        FrameDrawList list;
        list.Collect(world, ViewSetup::FromCamera(*camera, c.settings));
        ASSERT_EQ(list.opaque.size(), c.drawn) << (c.settings ? "with fog" : "without fog");
        EXPECT_EQ(list.opaque[0].model[3].x, 35.0f) << "the box at the side is drawn";
    }
}

TEST_F(Cameras, ViewportRectangleSetsThePixelsAndTheAspect) {
    camera->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(camera->PixelRect(), glm::ivec4(100, 0, 100, 100));
    EXPECT_FLOAT_EQ(camera->GetAspect(), 1.0f);
    ExpectNear(camera->WorldToScreenPoint({0, 0, 10}), {150.0f, 50.0f, 10.0f});
    camera->SetAspect(3.0f);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 3.0f);
    camera->ResetAspect();
    auto texture = RenderTexture::Create(32, 64);
    camera->targetTexture = texture.get();
    EXPECT_EQ(camera->PixelRect(), glm::ivec4(16, 0, 16, 64));
}

TEST_F(Cameras, TheMainCamera) {
    Camera* second = world.CreateObject("Second")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), camera) << "the first enabled camera";
    second->isMain = true;
    EXPECT_EQ(Camera::Main(world), second) << "a camera marked main wins";
    second->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), camera);
    camera->GetSceneObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(world), nullptr);
    EXPECT_EQ(Camera::Main(), nullptr) << "the current world is this one";
}

TEST_F(Cameras, TheMainCameraFollowsEnablingDisablingAndDestroying) {
    SceneObject* rig = world.CreateObject("Rig");
    rig->SetActive(false);
    Camera* follow = world.CreateObject("Follow", rig)->AddComponent<Camera>();
    follow->isMain = true;
    EXPECT_EQ(Camera::Main(world), camera) << "a camera under an inactive object is not enabled";
    rig->SetActive(true);
    EXPECT_EQ(Camera::Main(world), follow);
    follow->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world), camera);
    follow->SetEnabled(true);
    EXPECT_EQ(Camera::Main(world), follow);
    world.DestroyImmediate(rig);
    EXPECT_EQ(Camera::Main(world), camera);

    // Between two alike, the first in hierarchy order wins, whichever was enabled first.
    Camera* later = world.CreateObject("Later")->AddComponent<Camera>();
    later->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(Camera::Main(world), later);
    EXPECT_EQ(Camera::AllCameras(world), (std::vector<Camera*>{later, camera}));
    camera->isMain = true;
    EXPECT_EQ(Camera::Main(world), camera);

    // A deferred destroy takes effect at the end of the frame.
    world.Destroy(camera->GetSceneObject());
    world.Tick(0.02f);
    EXPECT_EQ(Camera::Main(world), later);
    world.DestroyImmediate(later);
    EXPECT_EQ(Camera::Main(world), nullptr);
    EXPECT_TRUE(Camera::AllCameras(world).empty());

    // Another world's cameras are its own.
    {
        World other;
        Camera* elsewhere = other.CreateObject("Elsewhere")->AddComponent<Camera>();
        EXPECT_EQ(Camera::Main(other), elsewhere);
        EXPECT_EQ(Camera::Main(world), nullptr);
    }
    Camera* again = world.CreateObject("Again")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(world), again);
}

TEST_F(Cameras, FindingTheMainCameraDoesNotWalkTheScene) {
    // Looks at the enabled cameras only: the same count in a world of a few objects and in one
    // of thousands.
    const auto visitsOfTenLookups = [&] {
        const uint64_t before = Camera::LookupVisits();
        for (int i = 0; i < 10; ++i) EXPECT_EQ(Camera::Main(world), camera);
        return Camera::LookupVisits() - before;
    };
    const uint64_t small = visitsOfTenLookups();
    EXPECT_EQ(small, 10u);
    for (int i = 0; i < 200; ++i) {
        SceneObject* parent = world.CreateObject("Filler");
        for (int j = 0; j < 20; ++j) world.CreateObject("Child", parent)->AddComponent<MeshFilter>();
    }
    EXPECT_EQ(visitsOfTenLookups(), small);
}

TEST_F(Cameras, TheSunIsTheSettingsOneElseTheFirstEnabledDirectionalLight) {
    RenderSettings& settings = RenderSettings::Of(world);
    const auto sunIntensity = [&] { return LightingSetup::FromWorld(world, settings).lightColor.g; };
    const auto addLight = [&](const char* name, LightType type, float intensity) {
        Light* light = world.CreateObject(name)->AddComponent<Light>();
        light->type = type;
        light->color = Color(1.0f, 1.0f, 1.0f, 1.0f);
        light->intensity = intensity;
        return light;
    };
    const float none = sunIntensity();
    addLight("Lamp", LightType::Point, 0.9f);
    EXPECT_FLOAT_EQ(sunIntensity(), none) << "only a directional light lights the view";
    Light* late = addLight("Late", LightType::Directional, 0.5f);
    EXPECT_FLOAT_EQ(sunIntensity(), 0.5f);
    Light* early = addLight("Early", LightType::Directional, 0.25f);
    early->GetTransform().SetAsFirstSibling();
    EXPECT_FLOAT_EQ(sunIntensity(), 0.25f) << "the first in hierarchy order";
    early->SetEnabled(false);
    EXPECT_FLOAT_EQ(sunIntensity(), 0.5f);
    early->SetEnabled(true);
    settings.sun = late;
    EXPECT_FLOAT_EQ(sunIntensity(), 0.5f) << "the settings' sun comes first";
    world.DestroyImmediate(late->GetSceneObject());
    EXPECT_FLOAT_EQ(sunIntensity(), 0.25f);
    world.DestroyImmediate(early->GetSceneObject());
    EXPECT_FLOAT_EQ(sunIntensity(), none);
}

namespace {
struct Hooks : Component {
    std::vector<std::string>* calls = nullptr;
    std::string name;
    void OnPreRender(Camera& c) override { calls->push_back(name + " pre " + c.GetName()); }
    void OnPostRender(Camera& c) override { calls->push_back(name + " post " + c.GetName()); }
};
}  // namespace

TEST_F(Cameras, HeadlessRendererCallsTheHooksInDrawingOrderAndDrawsNothing) {
    auto* render = world.AddSystem(RenderSystem::CreateNull());
    EXPECT_FALSE(render->HasDevice());
    std::vector<std::string> calls;
    camera->depth = 5.0f;
    Camera* early = world.CreateObject("Early")->AddComponent<Camera>();
    early->depth = -1.0f;
    Camera* textured = world.CreateObject("Textured")->AddComponent<Camera>();
    auto texture = RenderTexture::Create(8, 8);
    textured->targetTexture = texture.get();
    textured->depth = 10.0f;
    for (Camera* c : {camera, early, textured}) {
        auto* hooks = c->GetSceneObject()->AddComponent<Hooks>();
        hooks->calls = &calls;
        hooks->name = c->GetSceneObject()->Name();
    }
    auto* disabled = camera->GetSceneObject()->AddComponent<Hooks>();
    disabled->calls = &calls;
    disabled->name = "off";
    disabled->SetEnabled(false);
    SceneObject* box = world.CreateObject("Box");
    box->GetTransform().SetPosition({0, 0, 5});
    box->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Get(PrimitiveType::Box));
    auto material = Material::Create();
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(material.get());

    world.Tick(0.02f);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"Textured pre Textured", "Textured post Textured", "Early pre Early",
                                        "Early post Early", "Camera pre Camera", "Camera post Camera"}));
    EXPECT_EQ(render->Stats().cameras, 3);
    EXPECT_EQ(render->Stats().drawCalls, 0) << "headless: nothing is gathered or drawn";
    EXPECT_TRUE(render->ReadScreenPixels().Empty());

    LogCapture log;
    render->RequestScreenshot("unused.png");
    world.Tick(0.02f);
    EXPECT_EQ(render->ScreenshotsWritten(), 0);
    EXPECT_TRUE(log.Contains("Screenshot unused.png failed", LogLevel::Error));
}
