// --draw-only-road in a real (offscreen) window: the scene draws the sky and the sections' ground
// and nothing else, while every object still runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Runtime.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"

namespace {

struct Drawn {
    int drawCalls = 0;
    int triangles = 0;
    int particles = 0;
};

class DrawOnlyRoad : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        sky_ = Engine::Material::Create("Sky");
    }

    // Runs a few frames of a small level: a sky, a section's ground (a road and a verge), and
    // unless roadOnly a prop on the road and sparks in front of the camera.
    Drawn Run(bool drawOnlyRoad, bool roadOnly) {
        App::Options options;
        options.frames = 3;
        options.fixedDt = 1.0f / 60.0f;
        options.size = std::make_pair(64, 64);
        options.dataDir = std::filesystem::temp_directory_path() / "wreckway_draw_only_road";
        options.drawOnlyRoad = drawOnlyRoad;
        Engine::World world;
        App::Runtime runtime(options);
        std::string error;
        if (!runtime.Start(world, error)) {
            skipped_ = "no OpenGL context: " + error;
            return {};
        }
        Engine::RenderSettings::Of(world).skybox = sky_.get();
        Engine::SceneObject* cam = world.CreateObject("Camera");
        cam->AddComponent<Engine::Camera>()->clearFlags = Engine::CameraClearFlags::Skybox;

        Engine::SceneObject* section = world.CreateObject("Section");
        Engine::SceneObject* ground = world.CreateObject("Ground", section);
        Box(world, "Road", ground, {0.0f, -2.0f, 8.0f}, {6.0f, 0.2f, 8.0f});
        Box(world, "Verge", ground, {5.0f, -2.0f, 8.0f}, {3.0f, 0.2f, 8.0f});
        if (!roadOnly) {
            Engine::SceneObject* scenery = world.CreateObject("Scenery", section);
            Box(world, "Crate", scenery, {0.0f, 0.0f, 8.0f}, glm::vec3(1.0f));
            auto* sparks = world.CreateObject("Sparks")->AddComponent<Engine::ParticleSystem>();
            sparks->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
            sparks->emission.rateOverTime = 600.0f;
        }
        EXPECT_EQ(runtime.Run(world), 0);
        const Engine::RenderStats& s = world.GetSystem<Engine::RenderSystem>()->Stats();
        return {s.drawCalls, s.triangles, s.particles};
    }

    void Box(Engine::World& world, const char* name, Engine::SceneObject* parent, const glm::vec3& position,
             const glm::vec3& scale) {
        Engine::SceneObject* o = world.CreateObject(name, parent);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetLocalScale(scale);
        o->AddComponent<Engine::MeshFilter>()->SetSharedMesh(
            Engine::Primitives::Get(Engine::PrimitiveType::Box));
        // A material of its own each, so that no two boxes share one instanced call.
        auto m = Engine::Material::Create("Standard");
        o->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(m.get());
        kept_.push_back(m);
    }

    std::string skipped_;
    std::shared_ptr<Engine::Material> sky_;
    std::vector<std::shared_ptr<Engine::Material>> kept_;
};

TEST_F(DrawOnlyRoad, DrawsTheSkyAndTheGroundOfTheFullLevelAndNothingElse) {
    const Drawn full = Run(false, false);
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    const Drawn ground = Run(false, true);
    const Drawn filtered = Run(true, false);
    ASSERT_GT(full.particles, 0) << "the sparks must be on screen for the check to mean anything";
    ASSERT_GT(full.drawCalls, ground.drawCalls) << "the crate and the sparks add draw calls";
    // The filtered full level draws exactly what a level of only sky and ground draws.
    EXPECT_EQ(filtered.drawCalls, ground.drawCalls);
    EXPECT_EQ(filtered.triangles, ground.triangles);
    EXPECT_EQ(filtered.particles, 0);
    EXPECT_EQ(ground.drawCalls, 3) << "the sky, the road and the verge";
}

}  // namespace
