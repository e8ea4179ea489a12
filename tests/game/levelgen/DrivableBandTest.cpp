// The shipped content against the runner's steering: the sideways reach of the shipped runner,
// steered hard to each side, is measured by running its steering, and every section of the
// progression must cover it: road and curbs, obstacles, spawn points and hordes inside it, the
// start trigger of the end area and the win zones across all of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/data/Instantiate.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "game/core/CoreDef.hpp"
#include "game/core/CoreDefProvider.hpp"
#include "game/levelgen/ProgressionDef.hpp"
#include "game/levelgen/Section.hpp"
#include "game/runner/AISpawner.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/SpawnVehicule.hpp"
#include "game/runner/StartWinZone.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"
#include "game/runner/WinZone.hpp"
#include "game/runner/WinZonesGenerator.hpp"
#include "support/ShippedGame.hpp"

namespace {

// The farthest the shipped runner gets from the track's centre line on the given side, at the
// fastest vehicle's speed, after a drag far beyond the screen.
float MeasureReach(float side) {
    ShippedGame::RegisterAllTypes();
    Engine::AssetDatabase& assets = Engine::AssetDatabase::Shared();
    Engine::World world;
    Engine::SceneObject* level = world.CreateObject("Level");
    level->AddComponent<CoreDefProvider>()->coreDef = assets.Load<CoreDef>("core/CoreDef");
    Player* runnerTemplate = assets.Load<Player>("runner/Player");
    if (runnerTemplate == nullptr) return 0.0f;
    Player* runner = Engine::Instantiate(*runnerTemplate, level, world);
    runner->SetEnabled(false);  // the steering alone
    auto* swerve = runner->GetComponent<SwerveRunnerRotation>();
    swerve->speed = 25.0f;
    swerve->rotationSpeed = 1000.0f;
    swerve->ActiveRunner(true);
    world.Tick(0.0f);
    swerve->InputDown(glm::vec3(0.0f));
    swerve->InputMove(glm::vec3(side * 10000.0f, 0.0f, 0.0f));
    float reach = 0.0f;
    for (int i = 0; i < 1500; ++i) {
        world.Tick(Engine::Clock::kDefaultFixedStep);
        reach = std::max(reach, side * runner->GetTransform().GetPosition().x);
    }
    return reach;
}

std::vector<Section*> ShippedSections() {
    auto* progression = Engine::AssetDatabase::Shared().Load<ProgressionDef>("core/ProgressionDef");
    std::vector<Section*> out;
    if (progression == nullptr) return out;
    for (const auto& s : progression->sections) out.push_back(s.Get());
    out.push_back(progression->initialSection.Get());
    out.push_back(progression->finalSection.Get());
    return out;
}

// Half the width a box trigger covers across the track (its object unscaled).
float HalfWidth(const Engine::BoxCollider& box) {
    return std::abs(box.size.x * box.GetTransform().GetLossyScale().x) / 2 - std::abs(box.center.x);
}

}  // namespace

TEST(DrivableBand, EverySectionCoversTheRunnersReachOnBothSides) {
    Engine::AssetDatabase::SetSharedRoot(WRECKWAY_ASSETS_DIR);
    const float right = MeasureReach(1.0f);
    const float left = MeasureReach(-1.0f);
    // Steering far right reaches the band's edge and no farther, the same on both sides.
    EXPECT_GT(right, 15.0f);
    EXPECT_NEAR(left, right, 0.01f);
    const float reach = std::max(left, right);

    const std::vector<Section*> sections = ShippedSections();
    ASSERT_GT(sections.size(), 2u);
    auto* zone = Engine::AssetDatabase::Shared().Load<WinZone>("winzones/WinZone");
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(zone->GetComponent<Engine::BoxCollider>(), nullptr);
    EXPECT_GE(HalfWidth(*zone->GetComponent<Engine::BoxCollider>()), reach) << "the win zone trigger";

    for (Section* section : sections) {
        ASSERT_NE(section, nullptr);
        Engine::SceneObject* root = section->GetSceneObject();
        const std::string name = root->Name();
        SCOPED_TRACE(name);
        Engine::SceneObject* ground = root->FindChild("Ground");
        ASSERT_NE(ground, nullptr);
        Engine::SceneObject* road = ground->FindChild("Road");
        ASSERT_NE(road, nullptr);
        EXPECT_GE(std::abs(road->GetTransform().GetLossyScale().x) / 2, reach) << "the road";
        for (const char* curb : {"CurbL", "CurbR"}) {
            Engine::SceneObject* c = ground->FindChild(curb);
            ASSERT_NE(c, nullptr) << curb;
            EXPECT_GE(std::abs(c->GetTransform().GetPosition().x), reach) << curb;
        }
        // Everything the runner meets lies where it can steer to (inactive alternatives too).
        for (DamageScript* d : root->GetComponentsInChildren<DamageScript>(true))
            EXPECT_LE(std::abs(d->GetTransform().GetPosition().x), reach) << d->GetSceneObject()->Name();
        for (SpawnVehicule* s : root->GetComponentsInChildren<SpawnVehicule>(true))
            EXPECT_LE(std::abs(s->GetTransform().GetPosition().x), reach) << s->GetSceneObject()->Name();
        for (AISpawner* h : root->GetComponentsInChildren<AISpawner>(true)) {
            const float x0 = h->GetTransform().GetPosition().x;
            const float x1 = x0 + h->spacing * static_cast<float>(std::max(h->xCount - 1, 0));
            EXPECT_LE(std::max(std::abs(x0), std::abs(x1)) + h->randomOffset, reach)
                << h->GetSceneObject()->Name();
        }
        for (StartWinZone* start : root->GetComponentsInChildren<StartWinZone>(true)) {
            auto* box = start->GetComponent<Engine::BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_GE(HalfWidth(*box), reach) << "the start of the end area";
        }
    }
}
