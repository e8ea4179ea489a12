// Frame cost of the demo's kind of scene (a road under a sky and fog, 500 props in six
// materials, a car model, a fountain of particles, a spinning object per row) at 540x960 on the
// software rasteriser (llvmpipe, offscreen), as a fraction of a 16.7 ms frame; and the same frame
// without a GPU (culling, sorting, particles and hooks only).
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "FrameBudget.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Model.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Screen.hpp"

namespace {

using namespace Engine;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct Spin : Component {
    float speed = 45.0f;
    // At 45 a second, a 1/60 s frame turns the object by 0.75 degrees.
    void Update() override {
        GetTransform().Rotate({0.0f, speed * GetWorld()->GetClock().DeltaTime(), 0.0f});
    }
};

// The scene and what it refers to.
struct DemoScene {
    // Owns the materials whose raw pointers go to the renderers, the skybox and the particle
    // system. Together with the car model it must outlive the world, which is why both benchmarks
    // declare the scene first.
    std::vector<std::shared_ptr<Material>> materials;
    std::shared_ptr<Model> car = std::make_shared<Model>("Car");

    // Sets the colour under whichever of the two property names the shader has, so one call serves
    // every shader used here. The returned pointer stays valid as the list grows, because it
    // points to the material and not to the list's slot.
    Material* Make(const char* shader, const Color& color) {
        auto m = Material::Create(shader);
        if (m->HasProperty("_Color")) m->SetMainColor(color);
        if (m->HasProperty("_TintColor")) m->SetColor("_TintColor", color);
        materials.push_back(m);
        return m.get();
    }

    void Build(World& world, int props) {
        RenderSettings& settings = RenderSettings::Of(world);
        auto sky = Material::Create("Sky");
        materials.push_back(sky);
        settings.skybox = sky.get();
        settings.fogStartDistance = 60.0f;
        settings.fogEndDistance = 220.0f;

        SceneObject* cam = world.CreateObject("Camera");
        cam->GetTransform().SetPosition({0, 7, -12});
        cam->GetTransform().SetEulerAngles({18, 0, 0});
        cam->AddComponent<Camera>()->isMain = true;
        world.CreateObject("Sun")->AddComponent<Light>()->GetTransform().SetEulerAngles({50, -35, 0});

        // Returns the new object so that the caller can add further components, as the prop loop
        // does with Spin.
        auto add = [&](PrimitiveType type, Material* m, glm::vec3 pos, glm::vec3 scale) {
            SceneObject* o = world.CreateObject("Prop");
            o->GetTransform().SetPosition(pos);
            o->GetTransform().SetLocalScale(scale);
            o->AddComponent<MeshFilter>()->SetPrimitive(type);
            o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
            return o;
        };
        add(PrimitiveType::Plane, Make("Standard", Color(0.35f, 0.36f, 0.4f)), {0, 0, 180}, {12, 1, 400});
        // The wide ground lies 0.03 below the road, so the two planes never share a depth and
        // flicker where they overlap.
        add(PrimitiveType::Plane, Make("Standard", Color(0.42f, 0.75f, 0.29f)), {0, -0.03f, 180},
            {240, 1, 400});

        // Created once and shared by all the props. The last material is see-through, which gives
        // the frame blended objects to sort.
        std::vector<Material*> palette = {Make("Standard", Color(0.91f, 0.25f, 0.18f)),
                                          Make("Standard", Color(0.98f, 0.78f, 0.2f)),
                                          Make("Standard", Color(0.23f, 0.49f, 0.94f)),
                                          Make("Tinted", Color(1.0f, 0.54f, 0.15f)),
                                          Make("Standard", Color(0.95f, 0.95f, 0.93f)),
                                          Make("Transparent", Color(0.6f, 0.85f, 1.0f, 0.45f))};
        // Seven shapes against six materials: the two cycles drift apart, so a pairing of shape
        // and material repeats only after 42 props.
        const PrimitiveType shapes[] = {
            PrimitiveType::Cone,  PrimitiveType::Cylinder, PrimitiveType::RoundedBox, PrimitiveType::Sphere,
            PrimitiveType::Wedge, PrimitiveType::Box,      PrimitiveType::Capsule};
        // Lays the props out in rows of ten, five on each side of the road. Prop 27 is in row 2,
        // column 7: on the right at x = 7 + 2 * 2.2 = 11.4 and z = 6 + 2 * 6 = 18, with shape 6
        // (Capsule) and material 3 (Tinted). With 500 props the last row is at z = 300, beyond the
        // fog's end distance.
        for (int i = 0; i < props; ++i) {
            int row = i / 10;
            int col = i % 10;
            float side = col < 5 ? -1.0f : 1.0f;
            glm::vec3 pos(side * (7.0f + static_cast<float>(col % 5) * 2.2f), 0.6f,
                          6.0f + static_cast<float>(row) * 6.0f);
            SceneObject* o =
                add(shapes[i % 7], palette[static_cast<size_t>(i) % palette.size()], pos, glm::vec3(1.2f));
            if (col == 0) o->AddComponent<Spin>();
        }

        ModelPart body;
        body.primitive = PrimitiveType::RoundedBox;
        body.position = {0, 0.65f, 0};
        body.scale = {1.9f, 0.7f, 4.0f};
        body.color = Color(0.91f, 0.25f, 0.18f);
        ModelPart wheel;
        wheel.primitive = PrimitiveType::Cylinder;
        // Lays the cylinder on its side so that its own y axis becomes the axle: the 0.34 scale is
        // then the wheel's width and 0.76 its diameter. The height of 0.38 used below is half that
        // diameter.
        wheel.rotation = {0, 0, 90};
        wheel.scale = {0.76f, 0.34f, 0.76f};
        wheel.color = Color(0.13f, 0.14f, 0.16f);
        std::vector<ModelPart> parts = {body};
        for (float x : {-0.95f, 0.95f}) {
            for (float z : {-1.3f, 1.3f}) {
                wheel.position = {x, 0.38f, z};
                // push_back copies the part, so one wheel can be moved and added again for each
                // corner, giving five parts with the body.
                parts.push_back(wheel);
            }
        }
        car->SetParts(parts);
        SceneObject* carObject = world.CreateObject("Car");
        carObject->GetTransform().SetPosition({-2.5f, 0, 10});
        carObject->AddComponent<MeshFilter>()->SetSharedMesh(car.get());
        carObject->AddComponent<MeshRenderer>()->SetSharedMaterial(Make("Standard", Color::White()));

        SceneObject* fountain = world.CreateObject("Fountain");
        fountain->GetTransform().SetPosition({4.5f, 0.4f, 14});
        fountain->GetTransform().SetEulerAngles({-90, 0, 0});
        auto* sparks = fountain->AddComponent<ParticleSystem>();
        sparks->main.startLifetime = ParticleRange(1.2f, 1.8f);
        sparks->main.startSpeed = ParticleRange(5.0f, 8.0f);
        sparks->main.startSize = ParticleRange(0.2f, 0.45f);
        sparks->main.gravityModifier = 0.9f;
        sparks->main.simulationSpace = ParticleSystemSimulationSpace::World;
        // At 70 particles a second living 1.5 s on average, about 105 are alive once the fountain
        // settles. That takes up to 1.8 s, while the 30 warm-up frames cover 0.5 s.
        sparks->emission.rateOverTime = 70.0f;
        sparks->shape.angle = 14.0f;
        sparks->material = Make("Particles/Additive", Color(1.0f, 0.62f, 0.25f));
    }
};

void BM_DemoFrame(benchmark::State& state) {
    // The final 0 keeps a value already set by the caller, so another driver can be chosen from
    // the shell. These must run before the platform is created, as the libraries read them while
    // starting up.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    WindowConfig config;
    config.width = kWidth;
    config.height = kHeight;
    config.hidden = true;
    // With vsync on, the swap could wait for the display and the result would show the refresh
    // rate instead of the frame's cost.
    config.vsync = false;
    config.highDpi = false;
    std::string error;
    // Comes before the renderer, which needs a current OpenGL context, and is declared first so
    // that it outlives the world that takes the renderer over.
    auto platform = Platform::Create(config, error);
    if (!platform) {
        state.SkipWithError(("no OpenGL context: " + error).c_str());
        return;
    }
    auto renderer = RenderSystem::CreateOpenGL(error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    DemoScene scene;
    {
        World world;
        // The world owns the renderer from here on; the raw pointer is good only inside this
        // block.
        RenderSystem* render = world.AddSystem(std::move(renderer));
        Platform* p = platform.get();
        render->SetPresenter([p] { p->SwapWindow(); });
        Screen::SetSize(kWidth, kHeight);
        scene.Build(world, static_cast<int>(state.range(0)));
        world.TickFrames(30, 1.0f / 60.0f);  // shaders compiled, particles flowing
        render->Finish();
        {
            // The inner braces end the budget right after the loop, so reading the statistics and
            // tearing down the world are not timed.
            Bench::FrameBudget budget(state);
            for (auto _ : state) {
                world.Tick(1.0f / 60.0f);
                render->Finish();
            }
        }
        state.counters["draw_calls"] = render->Stats().drawCalls;
        state.counters["triangles"] = render->Stats().triangles;
        state.SetLabel(render->DeviceDescription());
    }
}
// Judged by wall time because a software rasteriser may draw on threads of its own, whose work the
// main thread's CPU time would miss.
BENCHMARK(BM_DemoFrame)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DemoFrameWithoutGpu(benchmark::State& state) {
    DemoScene scene;
    World world;
    RenderSystem* render = world.AddSystem(RenderSystem::CreateNull());
    // There is no window to take a size from, so it is set by hand, to the same values as in
    // BM_DemoFrame, which keeps the two views comparable.
    Screen::SetSize(kWidth, kHeight);
    scene.Build(world, static_cast<int>(state.range(0)));
    world.TickFrames(30, 1.0f / 60.0f);
    Bench::FrameBudget budget(state);
    for (auto _ : state) world.Tick(1.0f / 60.0f);
    state.counters["draws"] = render->Stats().drawCalls;
}
BENCHMARK(BM_DemoFrameWithoutGpu)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
