// The shipped themes drawn offscreen: one section of the track in two ambiances, the sky straight
// above and the road straight below sampled against the colours the ambiance data gives.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "../../engine/GraphicsSanitizerOptions.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/render/Offscreen.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/ambiance/AmbianceController.hpp"

namespace {

using namespace Ambiance;
using Engine::Color;

// The average texel of a texture (white without one): what a surface far enough away shows.
Color MeanTexel(const Engine::Texture* texture) {
    if (texture == nullptr) return Color::White();
    double r = 0, g = 0, b = 0;
    for (int y = 0; y < texture->Height(); ++y) {
        for (int x = 0; x < texture->Width(); ++x) {
            Color c = texture->GetPixel(x, y);
            r += c.r;
            g += c.g;
            b += c.b;
        }
    }
    const double n = static_cast<double>(texture->Width()) * texture->Height();
    return Color(static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n));
}

Color Times(const Color& a, const Color& b) {
    return Color(a.r * b.r, a.g * b.g, a.b * b.b);
}

class AmbianceRendering : public RenderTest::Offscreen {
protected:
    void SetUp() override {
        Offscreen::SetUp();
        if (HasFatalFailure()) return;
        RegisterGameTypes();
        Engine::AssetDatabase::SetSharedRoot(WRECKWAY_ASSETS_DIR);
        auto& assets = Engine::AssetDatabase::Shared();
        defs = assets.Load<AmbiancesDef>("ambiance/Ambiances");
        ASSERT_NE(defs, nullptr);
        Engine::SceneObject* o = world->CreateObject("Ambiance");
        o->SetActive(false);
        controller = o->AddComponent<AmbianceController>();
        controller->ambiancesDef = defs;
        o->SetActive(true);
        Engine::SceneObject* section = assets.LoadTemplate("sections/easy_straight_cones");
        ASSERT_NE(section, nullptr);
        sectionCopy = Engine::Instantiate(*section, nullptr, *world);
        camera->clearFlags = Engine::CameraClearFlags::Skybox;
        camera->GetTransform().SetPosition({0.0f, 5.0f, 20.0f});  // over the road between two dashes
    }
    Engine::Image Looking(float pitchDegrees) {
        camera->GetTransform().SetRotation(glm::angleAxis(glm::radians(pitchDegrees), glm::vec3(1, 0, 0)));
        return Frame();
    }

    Engine::LogCapture quiet;  // decorations taken without pools say so
    AmbiancesDef* defs = nullptr;
    AmbianceController* controller = nullptr;
    Engine::SceneObject* sectionCopy = nullptr;
};

TEST_F(AmbianceRendering, TheSameSectionShowsEachAmbiancesSkyAndRoad) {
    const auto& list = defs->GetAmbiancesList();
    ASSERT_GE(list.size(), 4u);
    Color roads[2];
    int k = 0;
    for (int level : {0, 3}) {
        controller->SetLevelIdx(level, false, true);
        const AmbianceDef* ambiance = list[static_cast<size_t>(level)].Get();
        ASSERT_EQ(controller->CurrentAmbiance(), ambiance);
        const SpecialColorDef* road = ambiance->GetSpecialColor("road");
        ASSERT_NE(road, nullptr) << ambiance->GetName();
        ASSERT_NE(ambiance->skyMat, nullptr) << ambiance->GetName();

        // Straight up: the gradient's top colour (the panorama stays white up there).
        const Color zenith = ambiance->skyMat->GetColor("_SkyColor1");
        EXPECT_TRUE(RenderTest::Near(Centre(Looking(-90.0f)), zenith, 0.03f))
            << ambiance->GetName() << " sky";

        // Straight down: the road's colour through its texture, lit by a white ambient light only.
        const Color expectedRoad = Times(road->color, MeanTexel(road->texture.Get()));
        roads[k] = Centre(Looking(90.0f));
        EXPECT_TRUE(RenderTest::Near(roads[k], expectedRoad, 0.04f)) << ambiance->GetName() << " road";
        ++k;
    }
    const float apart = std::abs(roads[0].r - roads[1].r) + std::abs(roads[0].g - roads[1].g) +
                        std::abs(roads[0].b - roads[1].b);
    EXPECT_GT(apart, 0.1f) << "the two roads look alike";
}

}  // namespace
