// Camera frustum arithmetic, the screen auto-rotation that follows the device setting, and the
// sorting layer applied to a mesh renderer.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/AndroidBridge.hpp"
#include "engine/core/World.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Screen.hpp"
#include "toolkit/core/CameraUtils.hpp"
#include "toolkit/core/ScreenAutorotation.hpp"
#include "toolkit/core/SortingLayer.hpp"

using namespace QEL::Toolkit;

// Checks three small engine helpers, each in a World of its own: camera frustum sizes worked out
// by hand, screen rotation flags that follow an Android setting, and sorting values copied to a
// mesh renderer. The rotation test replaces the static Android bridge with a recording one and
// also changes static screen state, so it has to restore both at its end.
TEST(CameraUtils, FrustumArithmetic) {
    Engine::World world;
    Engine::SceneObject* o = world.CreateObject("Cam");
    auto* cam = o->AddComponent<Engine::Camera>();
    cam->fieldOfView = 90.0f;
    cam->SetAspect(0.5f);
    o->GetTransform().SetPosition({0, 2, -10});
    // tan(45) = 1: the height is twice the distance, in front of and behind the camera alike.
    EXPECT_NEAR(CameraUtils::GetFrustumHeightAtZ(*cam, 0.0f), 20.0f, 1e-4f);
    EXPECT_NEAR(CameraUtils::GetFrustumHeightAtZ(*cam, -20.0f), 20.0f, 1e-4f);
    // The width is the height times the aspect: 20 * 0.5 = 10.
    EXPECT_NEAR(CameraUtils::GetFrustumWidthAtZ(*cam, 0.0f), 10.0f, 1e-4f);
    // 10 wide at z 0 needs the camera 10 back.
    EXPECT_NEAR(CameraUtils::GetCamZForFrustumWidthAtZ(*cam, 0.0f, 10.0f), -10.0f, 1e-4f);
    // The bounds are centred on the camera, which stands at y 2. Half of the height of 20 each way
    // gives 12 and -8.
    CameraUtils::CamBounds b = CameraUtils::GetCamBounds(*cam, 0.0f);
    EXPECT_NEAR(b.top, 12.0f, 1e-4f);
    EXPECT_NEAR(b.bottom, -8.0f, 1e-4f);
}

TEST(ScreenAutorotation, FollowsTheDeviceSettingOnEveryFocus) {
    auto bridge = std::make_shared<Engine::RecordingAndroidBridge>();
    Engine::AndroidBridge::Set(bridge);
    Engine::Screen::Reset();
    Engine::World world;
    world.CreateObject("Rotation")->AddComponent<ScreenAutorotation>();
    world.Tick(0.016f);
    // Off, on and off again, so that the flags are seen to change in both directions and not just
    // to be set once.
    for (int setting : {0, 1, 0}) {
        bridge->SetSystemSetting("accelerometer_rotation", setting);
        // The changed setting takes effect when the application gains focus; no frame is ticked in
        // between.
        world.SendApplicationFocus(true);
        bool on = setting == 1;
        EXPECT_EQ(Engine::Screen::autorotateToPortrait, on);
        EXPECT_EQ(Engine::Screen::autorotateToPortraitUpsideDown, on);
        EXPECT_EQ(Engine::Screen::autorotateToLandscapeLeft, on);
        EXPECT_EQ(Engine::Screen::autorotateToLandscapeRight, on);
        EXPECT_EQ(Engine::Screen::Orientation(), Engine::ScreenOrientation::AutoRotation);
    }
    EXPECT_EQ(bridge->OpenClassCount(), 0u) << "class handles are released";
    // Bridge and screen state are static and would otherwise carry over into the tests that run
    // next.
    Engine::AndroidBridge::Set(nullptr);
    Engine::Screen::Reset();
}

TEST(SortingLayer, AppliesToTheMeshRendererWhenCreated) {
    Engine::World world;
    Engine::SceneObject* o = world.CreateObject("O");
    // Kept inactive while the fields are filled in, so the component first runs on activation and
    // finds its values already set.
    o->SetActive(false);
    auto* renderer = o->AddComponent<Engine::MeshRenderer>();
    auto* sorting = o->AddComponent<SortingLayer>();
    sorting->SortingLayerName = "Effects";
    sorting->SortingOrder = 4;
    o->SetActive(true);
    EXPECT_EQ(renderer->sortingLayerName, "Effects");
    EXPECT_EQ(renderer->sortingOrder, 4);
}
