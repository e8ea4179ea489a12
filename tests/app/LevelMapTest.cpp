// The level map over the shipped content, headless: its legend counts what the generated level
// holds, its columns show the whole level, and the column layout fits long and short levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/Game.hpp"
#include "app/LevelMap.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "game/core/CoreController.hpp"
#include "game/levelgen/LevelBuilderMultipleSections.hpp"
#include "game/runner/AIZombie.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/Vehicule.hpp"
#include "game/runner/WinZone.hpp"
#include "support/ScratchDataFolder.hpp"

namespace {

constexpr int kWidth = 1800;
constexpr int kHeight = 1000;

// The game scene headless with level 3 of seed 5 warmed up by the application controller.
class LevelMapWorld : public ::testing::Test {
protected:
    void SetUp() override {
        App::RegisterAllTypes();
        Engine::AssetDatabase::SetSharedRoot(WRECKWAY_ASSETS_DIR);
        App::Options options;
        options.headless = true;
        options.level = 2;
        options.seed = 5;
        // The screen stays the headless default: the columns take their shape from the picture.
        std::string error;
        ASSERT_TRUE(App::StartGame(world, options, error)) << error;
        for (int frame = 0; frame < 10 && !Built(); ++frame) world.Tick(0.02f);
        ASSERT_TRUE(Built());
        core = world.FindObjectOfType<CoreController>(true);
        level = core->levelBuilder->root->GetSceneObject();
    }
    void TearDown() override {
        world.SendApplicationQuit();
        Engine::Screen::Reset();
    }
    bool Built() {
        const CoreController* c = world.FindObjectOfType<CoreController>(true);
        return c != nullptr && c->levelBuilder && c->levelBuilder->Built();
    }
    std::vector<Engine::Camera*> Columns() {
        std::vector<Engine::Camera*> columns;
        for (Engine::Camera* c : Engine::Camera::AllCameras(world))
            if (c->orthographic) columns.push_back(c);
        return columns;
    }

    ScratchDataFolder data;
    Engine::World world;
    CoreController* core = nullptr;
    Engine::SceneObject* level = nullptr;
};

TEST_F(LevelMapWorld, TheLegendCountsTheActiveObjectsOfTheLevel) {
    // An obstacle left out of the level (as an optional element that did not appear) is not met.
    std::vector<DamageScript*> damageables = level->GetComponentsInChildren<DamageScript>();
    DamageScript* hidden = nullptr;
    for (DamageScript* d : damageables) {
        if (d->GetSceneObject()->GetComponentInParent<Vehicule>() == nullptr &&
            d->GetSceneObject()->GetComponentInParent<AIZombie>() == nullptr) {
            hidden = d;
            break;
        }
    }
    ASSERT_NE(hidden, nullptr) << "the level has obstacles";
    hidden->GetSceneObject()->SetActive(false);

    // Counted here by walking every object of the level.
    size_t vehicles = 0, zombies = 0, zones = 0;
    std::map<int, size_t> strengths;
    std::vector<const Engine::SceneObject*> stack{level};
    while (!stack.empty()) {
        const Engine::SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->IsActiveInHierarchy()) continue;
        const bool vehicle = o->GetComponent<Vehicule>() != nullptr;
        const bool zombie = o->GetComponent<AIZombie>() != nullptr;
        vehicles += vehicle ? 1 : 0;
        zombies += zombie ? 1 : 0;
        zones += o->GetComponent<WinZone>() != nullptr ? 1 : 0;
        if (vehicle || zombie) continue;  // their own damage scripts are not obstacles
        if (const auto* d = o->GetComponent<DamageScript>()) ++strengths[d->nbrDamage];
        for (const auto& child : o->Children()) stack.push_back(child.get());
    }
    ASSERT_GT(vehicles, 0u);
    ASSERT_GT(zones, 0u);

    App::LevelMapScene map;
    std::string error;
    ASSERT_TRUE(App::BuildLevelMap(world, {{0.0f, 1.0f}, {2.0f, 30.0f}}, kWidth, kHeight, map, error))
        << error;
    const App::LevelMapLegend& legend = map.legend;
    EXPECT_EQ(legend.sections, core->levelBuilder->sectionInstances.size());
    EXPECT_EQ(legend.vehicles, vehicles);
    EXPECT_EQ(legend.zombies, zombies);
    EXPECT_EQ(legend.winZones, zones);
    EXPECT_EQ(legend.obstaclesByStrength, strengths);
    EXPECT_EQ(legend.pathPoints, 2u);
    const std::vector<std::string> lines = legend.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "vehicles " + std::to_string(vehicles)), lines.end());
    const auto& [strength, count] = *strengths.begin();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "obstacles strength " + std::to_string(strength) + ": " + std::to_string(count)),
              lines.end());
}

// The map's level as a player who reached it sees it: the save holds the level's index, so the
// vehicles unlocked by then (unlock level at most the index) stand on the track, and no later one.
TEST(LevelMap, PlaysTheLevelAsAPlayerWhoReachedIt) {
    App::RegisterAllTypes();
    Engine::AssetDatabase::SetSharedRoot(WRECKWAY_ASSETS_DIR);
    ScratchDataFolder data;
    Engine::World world;
    App::Options options;
    options.headless = true;
    options.level = 4;
    options.seed = 5;
    std::string error;
    ASSERT_TRUE(App::StartAsPlayerAtLevel(world, options, error)) << error;
    const auto built = [&world] {
        const CoreController* c = world.FindObjectOfType<CoreController>(true);
        return c != nullptr && c->levelBuilder && c->levelBuilder->Built();
    };
    for (int frame = 0; frame < 10 && !built(); ++frame) world.Tick(0.02f);
    ASSERT_TRUE(built());
    App::LevelMapScene map;
    ASSERT_TRUE(App::BuildLevelMap(world, {}, kWidth, kHeight, map, error)) << error;
    EXPECT_EQ(map.legend.playerLevel, 4);
    // Unlocked at 0, 1 and 3; the truck (6) and the tank (10) come later.
    const std::vector<std::string> unlocked{"Scooter", "Buggy", "Pickup"};
    EXPECT_EQ(map.legend.unlockedVehicles, unlocked);
    const std::vector<std::string> lines = map.legend.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "player level 5: Scooter, Buggy, Pickup unlocked"),
              lines.end());

    const CoreController* core = world.FindObjectOfType<CoreController>(true);
    std::map<std::string, int> kinds;
    for (const Vehicule* v :
         core->levelBuilder->root->GetSceneObject()->GetComponentsInChildren<Vehicule>()) {
        const std::string& name = v->GetSceneObject()->Name();
        ++kinds[name.substr(0, name.rfind('_'))];
    }
    ASSERT_FALSE(kinds.empty());
    for (const auto& [kind, count] : kinds)
        EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), kind), unlocked.end()) << kind;
    EXPECT_GT(kinds.size(), 1u) << "more than the vehicle a new player has";
    world.SendApplicationQuit();
}

TEST_F(LevelMapWorld, TheColumnsShowEveryObjectAndOnlyTheMapIsDrawn) {
    App::LevelMapScene map;
    std::string error;
    ASSERT_TRUE(App::BuildLevelMap(world, {}, kWidth, kHeight, map, error)) << error;
    const std::vector<Engine::Camera*> columns = Columns();
    ASSERT_GT(columns.size(), 1u) << "a level hundreds of metres long is cut into columns";
    EXPECT_EQ(Engine::Camera::AllCameras(world).size(), columns.size()) << "the game's camera is off";
    const auto shown = [&](const glm::vec3& p) {
        for (const Engine::Camera* c : columns) {
            const glm::vec3 v = c->WorldToViewportPoint(p);
            if (v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 && v.z > 0) return true;
        }
        return false;
    };
    size_t checked = 0;
    for (const DamageScript* d : level->GetComponentsInChildren<DamageScript>()) {
        EXPECT_TRUE(shown(d->GetTransform().GetPosition()))
            << d->GetSceneObject()->Name() << " at z " << d->GetTransform().GetPosition().z;
        ++checked;
    }
    for (const WinZone* w : level->GetComponentsInChildren<WinZone>()) {
        EXPECT_TRUE(shown(w->GetTransform().GetPosition())) << w->GetSceneObject()->Name();
        ++checked;
    }
    EXPECT_GT(checked, 10u);
    // Side by side, left to right, each the same size, none over the legend strip.
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_NEAR(columns[i]->rect.x, static_cast<float>(i) / static_cast<float>(columns.size()), 1e-4f);
        EXPECT_GT(columns[i]->rect.y, 0.0f);
    }
}

TEST(LevelMapLayout, ColumnsFitTheLevelToThePicture) {
    struct Case {
        float xSpan, zSpan;
        int columns;
    };
    // A 1800 x 900 picture: a long thin level takes several columns, a short one a single one.
    for (const Case& c : {Case{50, 400, 4}, Case{50, 1200, 7}, Case{50, 20, 1}, Case{400, 400, 1}}) {
        SCOPED_TRACE(testing::Message() << c.xSpan << " x " << c.zSpan);
        const App::LevelMapLayout layout =
            App::ChooseLevelMapLayout(-c.xSpan / 2, c.xSpan / 2, 10, 10 + c.zSpan, 1800, 900);
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_FLOAT_EQ(layout.zFirst, 10.0f);
        EXPECT_NEAR(layout.zPerColumn * static_cast<float>(layout.columns), c.zSpan, 1e-3f);
        // Each column's view holds its stretch of track and the level's whole width.
        const float halfWidth = layout.halfHeight * (1800.0f / static_cast<float>(layout.columns)) / 900.0f;
        EXPECT_GE(layout.halfHeight * 2.0f, layout.zPerColumn - 1e-3f);
        EXPECT_GE(halfWidth * 2.0f, c.xSpan - 1e-3f);
    }
    EXPECT_EQ(App::ChooseLevelMapLayout(0, 0, 0, 0, 0, 0).columns, 1) << "an empty level and picture";
}

}  // namespace
