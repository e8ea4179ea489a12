// A small offscreen scene for rendering tests: an SDL window on the offscreen video driver (EGL,
// no X server) with its OpenGL context, a world with the renderer, and a camera at the origin
// looking down +z. Creating the context must succeed: a machine without one fails the tests.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Screen.hpp"

namespace RenderTest {

constexpr int kSize = 64;

// Colours compare channel by channel within a tolerance of a few 8-bit steps.
inline ::testing::AssertionResult Near(const Engine::Color& actual, const Engine::Color& expected,
                                       float tolerance = 0.03f) {
    float d = std::max(
        {std::abs(actual.r - expected.r), std::abs(actual.g - expected.g), std::abs(actual.b - expected.b)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ") expected (" << expected.r
           << ", " << expected.g << ", " << expected.b << ")";
}

class Offscreen : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        Engine::Screen::Reset();
        Engine::WindowConfig config;
        config.width = kSize;
        config.height = kSize;
        config.hidden = true;
        config.vsync = false;
        config.highDpi = false;
        std::string error;
        platform = Engine::Platform::Create(config, error);
        ASSERT_NE(platform, nullptr) << "no OpenGL context: " << error;
        auto renderer = Engine::RenderSystem::CreateOpenGL(error);
        ASSERT_NE(renderer, nullptr) << error;
        world = std::make_unique<Engine::World>();
        render = world->AddSystem(std::move(renderer));
        Engine::Screen::SetSize(kSize, kSize);
        settings = &Engine::RenderSettings::Of(*world);
        settings->fog = false;
        settings->ambientLight = Engine::Color(1.0f, 1.0f, 1.0f, 1.0f);  // unlit colours unless a test lights

        Engine::SceneObject* cam = world->CreateObject("Camera");
        camera = cam->AddComponent<Engine::Camera>();
        camera->clearFlags = Engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = kBackground;
        camera->fieldOfView = 60.0f;
    }
    void TearDown() override {
        world.reset();  // the renderer goes before the context
        platform.reset();
    }

    // A primitive with a material, at a position.
    Engine::MeshRenderer* Add(Engine::PrimitiveType type, const glm::vec3& position,
                              Engine::Material* material, const glm::vec3& scale = glm::vec3(1.0f)) {
        Engine::SceneObject* o = world->CreateObject("Object");
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetLocalScale(scale);
        o->AddComponent<Engine::MeshFilter>()->SetSharedMesh(Engine::Primitives::Get(type));
        auto* r = o->AddComponent<Engine::MeshRenderer>();
        r->SetSharedMaterial(material);
        return r;
    }
    // A material of one colour without rim light, kept alive by the fixture.
    Engine::Material* Colored(const Engine::Color& c, const char* shader = "Standard") {
        auto m = Engine::Material::Create(shader);
        if (m->HasProperty("_Color")) m->SetMainColor(c);
        if (m->HasProperty("_TintColor")) m->SetColor("_TintColor", c);
        if (m->HasProperty("_RimColor")) m->SetColor("_RimColor", Engine::Color::Clear());
        materials.push_back(m);
        return m.get();
    }

    // Draws one frame and reads the screen; (x, y) counts from the bottom left like screen points.
    Engine::Image Frame() {
        world->Tick(1.0f / 60.0f);
        return render->ReadScreenPixels();
    }
    static Engine::Color At(const Engine::Image& image, int x, int y) {
        return image.Pixel(x, image.height - 1 - y);
    }
    static Engine::Color Centre(const Engine::Image& image) { return At(image, kSize / 2, kSize / 2); }

    static constexpr Engine::Color kBackground{0.1f, 0.1f, 0.1f, 1.0f};

    std::vector<std::shared_ptr<Engine::Material>> materials;
    std::unique_ptr<Engine::Platform> platform;
    std::unique_ptr<Engine::World> world;
    Engine::RenderSystem* render = nullptr;
    Engine::RenderSettings* settings = nullptr;
    Engine::Camera* camera = nullptr;
};

}  // namespace RenderTest
