// Content hot reload in the game: the shipped scene played from a copy of the assets, edited on
// disk; a reload (F5 in development builds) warms the same level up again with the new values
// and refreshes the labels, a broken edit is refused with the file named and the old values kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/Vehicule.hpp"
#include "support/ScratchDataFolder.hpp"
#include "support/TempFolder.hpp"
#include "support/TextFiles.hpp"
#include "toolkit/localization/LocalizationManager.hpp"
#include "toolkit/localization/LocalizedText.hpp"
#include "toolkit/localization/TextWrapper.hpp"
#include "toolkit/pooling/PooledObject.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

namespace {

using QEL::Toolkit::Localization::LocalizationManager;
using QEL::Toolkit::Localization::LocalizedText;

void Replace(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadText(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    WriteText(file, text);
}

// The game scene loaded from a copy of the shipped assets, started (level 1 warmed up).
struct EditedGame {
    EditedGame() {
        RegisterGameTypes();
        std::filesystem::copy(WRECKWAY_ASSETS_DIR, assets.Path(), std::filesystem::copy_options::recursive);
        Engine::AssetDatabase::SetSharedRoot(assets.Path());
        Engine::PhysicsWorld::Install(world);
        Engine::AudioSystem::Install(world, Engine::AudioBackendKind::Null);
        Engine::AssetDatabase::Shared().LoadScene("scenes/game", world);
        world.Tick(0.02f);
        app = world.FindObjectOfType<AppController>();
        core = world.FindObjectOfType<CoreController>();
    }
    ~EditedGame() { Engine::AssetDatabase::SetSharedRoot(Engine::AssetDatabase::DefaultRoot()); }

    // The vehicles of the level built (the start vehicle and those parked) at a speed; copies
    // waiting in pools are inactive.
    int VehiclesAtSpeed(float speed) const {
        int count = 0;
        for (const Vehicule* v : world.FindObjectsOfType<Vehicule>()) count += v->speed == speed ? 1 : 0;
        return count;
    }
    // Of the level's vehicles at a speed, those whose damageable scores that much per smash.
    int VehiclesScoring(float speed, int score) const {
        int count = 0;
        for (const Vehicule* v : world.FindObjectsOfType<Vehicule>()) {
            const auto* damage = v->GetSceneObject()->GetComponent<DamageScript>();
            count += v->speed == speed && damage != nullptr && damage->nbrScoreToAdd == score ? 1 : 0;
        }
        return count;
    }
    std::string Label(const std::string& key) const {
        for (const LocalizedText* label : world.FindObjectsOfType<LocalizedText>(true)) {
            if (label->key == key && label->text) return label->text->text();
        }
        return "(no label)";
    }
    void PressAndTick(Engine::KeyCode key) {
        world.GetInput().QueueKeyUp(key);
        world.Tick(0.02f);
    }

    TempFolder assets;
    ScratchDataFolder dataFolder;
    Engine::LogCapture log;
    Engine::World world;
    AppController* app = nullptr;
    CoreController* core = nullptr;
};

struct DevelopmentBuild {
    explicit DevelopmentBuild(bool development) : previous(Engine::Application::Get().IsDevelopmentBuild()) {
        Engine::Application::Get().SetDevelopmentBuild(development);
    }
    ~DevelopmentBuild() { Engine::Application::Get().SetDevelopmentBuild(previous); }
    bool previous;
};

TEST(ContentReload, F5InADevelopmentBuildWarmsTheSameLevelUpWithTheEditedVehicleAndLocale) {
    EditedGame game;
    ASSERT_NE(game.app, nullptr);
    const int scooters = game.VehiclesAtSpeed(9.0f);
    ASSERT_GT(scooters, 0);
    const int seed = game.core->currentSeed;
    ASSERT_EQ(game.Label("play"), "Play");

    Replace(game.assets.Path() / "vehicles/data/Scooter.json", "\"speed\": 9.0", "\"speed\": 13.5");
    Replace(game.assets.Path() / "locales/English.json", "\"Play\"", "\"RIDE\"");
    // The scooter's template: pooled copies of the old tree must not come back.
    Replace(game.assets.Path() / "vehicles/Scooter.json", "\"nbrScoreToAdd\": 3", "\"nbrScoreToAdd\": 7");
    {
        DevelopmentBuild release(false);
        game.PressAndTick(Engine::KeyCode::F5);
        EXPECT_EQ(game.VehiclesAtSpeed(13.5f), 0);
    }
    DevelopmentBuild development(true);
    game.PressAndTick(Engine::KeyCode::F5);
    EXPECT_TRUE(game.log.Contains("locales/English, vehicles/Scooter, vehicles/data/Scooter"));
    EXPECT_EQ(Engine::AssetDatabase::Shared().Load<VehicleDataDef>("vehicles/data/Scooter")->stats.speed,
              13.5f);
    EXPECT_EQ(game.VehiclesAtSpeed(9.0f), 0);
    EXPECT_EQ(game.VehiclesAtSpeed(13.5f), scooters);
    EXPECT_EQ(game.VehiclesScoring(13.5f, 7), scooters);
    EXPECT_EQ(game.core->currentSeed, seed);
    EXPECT_EQ(game.core->GameStateMachine.CurrentState(), &game.core->GS_WARMUP);
    EXPECT_EQ(LocalizationManager::Instance()->Localize("play"), "RIDE");
    EXPECT_EQ(game.Label("play"), "RIDE");

    // Nothing changed since: nothing is read again.
    game.app->ReloadContent();
    EXPECT_TRUE(game.log.Contains("reload: nothing changed"));
}

// The copies of a pooled template anywhere in the world, waiting ones included: how many are of
// the new version (isNew tells) and how many of those are in use.
struct Copies {
    int old = 0;
    int fresh = 0;
    int freshInUse = 0;
};
template <typename IsNew>
Copies CopiesOf(const Engine::World& world, const std::string& name, IsNew isNew) {
    Copies copies;
    for (const auto* pooled : world.FindObjectsOfType<QEL::Toolkit::Pooling::PooledObject>(true)) {
        const Engine::SceneObject& object = *pooled->GetSceneObject();
        if (object.Name().rfind(name + "_", 0) != 0 || object.IsBeingDestroyed()) continue;
        if (!isNew(object)) {
            ++copies.old;
            continue;
        }
        ++copies.fresh;
        copies.freshInUse += pooled->Used() ? 1 : 0;
    }
    return copies;
}

TEST(ContentReload, TheLevelWarmedUpAfterAReloadHoldsOnlyCopiesOfTheEditedPooledTemplates) {
    EditedGame game;
    ASSERT_NE(game.app, nullptr);
    const auto scoresNine = [](const Engine::SceneObject& o) {
        const auto* damage = o.GetComponent<DamageScript>();
        return damage != nullptr && damage->nbrScoreToAdd == 9;
    };
    const auto peaked = [](const Engine::SceneObject& o) { return o.FindChild("CrownPeak") != nullptr; };
    const Copies zombies = CopiesOf(game.world, "Walker", [](const Engine::SceneObject&) { return true; });
    const Copies trees = CopiesOf(game.world, "Tree", [](const Engine::SceneObject&) { return true; });
    // Level 1 has zombies and trees in use and more of both waiting in their pools.
    ASSERT_GT(zombies.freshInUse, 0);
    ASSERT_GT(trees.freshInUse, 0);
    ASSERT_GT(zombies.fresh, zombies.freshInUse);
    ASSERT_GT(trees.fresh, trees.freshInUse);

    Replace(game.assets.Path() / "zombies/Walker.json", "\"nbrScoreToAdd\": 2", "\"nbrScoreToAdd\": 9");
    Replace(game.assets.Path() / "ambiance/decor/Tree.json", "\"CrownTop\"", "\"CrownPeak\"");
    DevelopmentBuild development(true);
    game.log.Clear();
    game.PressAndTick(Engine::KeyCode::F5);
    game.world.Tick(0.02f);
    ASSERT_TRUE(game.log.Contains("ambiance/decor/Tree, zombies/Walker"));

    const Copies newZombies = CopiesOf(game.world, "Walker", scoresNine);
    const Copies newTrees = CopiesOf(game.world, "Tree", peaked);
    EXPECT_EQ(newZombies.old, 0);
    EXPECT_EQ(newTrees.old, 0);
    EXPECT_EQ(newZombies.freshInUse, zombies.freshInUse);
    EXPECT_EQ(newTrees.freshInUse, trees.freshInUse);
    EXPECT_EQ(game.log.Count("Pooled object ", Engine::LogLevel::Warning), 0u);
    EXPECT_EQ(game.log.Count("Releasing", Engine::LogLevel::Warning), 0u);
    // No pool counts a dead copy as handed out or waiting.
    for (const auto& [id, pool] : QEL::Toolkit::Pooling::PoolsManager::Instance()->Pools()) {
        for (const auto& copy : pool.usedObjets) EXPECT_TRUE(copy.IsAlive()) << "pool " << id;
        for (const auto& copy : pool.freeObjects) EXPECT_TRUE(copy.IsAlive()) << "pool " << id;
    }
}

TEST(ContentReload, BrokenEditIsRefusedWithTheFileNamedAndTheLevelKeepsItsValues) {
    EditedGame game;
    ASSERT_NE(game.app, nullptr);
    const int scooters = game.VehiclesAtSpeed(9.0f);
    Replace(game.assets.Path() / "vehicles/data/Scooter.json", "\"speed\": 9.0", "\"speed\": \"fast\"");
    Replace(game.assets.Path() / "locales/English.json", "\"Play\"", "\"RIDE\"");

    game.app->ReloadContent();
    EXPECT_TRUE(game.log.Contains("vehicles/data/Scooter.json: /stats/speed: expected a number",
                                  Engine::LogLevel::Error));
    EXPECT_TRUE(
        game.log.Contains("reload: 2 changed, 1 problem; the loaded content stays", Engine::LogLevel::Error));
    EXPECT_EQ(Engine::AssetDatabase::Shared().Load<VehicleDataDef>("vehicles/data/Scooter")->stats.speed,
              9.0f);
    EXPECT_EQ(game.VehiclesAtSpeed(9.0f), scooters);
    EXPECT_EQ(LocalizationManager::Instance()->Localize("play"), "Play");
}

}  // namespace
