#include "LevelTool.hpp"

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Game.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "game/levelgen/LevelBandCheck.hpp"
#include "game/levelgen/LevelBuilderMultipleSections.hpp"
#include "game/levelgen/Section.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "game/runner/AIZombie.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/Vehicule.hpp"

namespace App {

namespace {

// Every vehicle of the roster, so that each spawn point shows what it can place.
std::vector<Engine::Ref<VehicleDataDef>> AllVehicles(Engine::AssetDatabase& database) {
    std::vector<Engine::Ref<VehicleDataDef>> vehicles;
    for (const std::string& name : database.Names()) {
        if (database.PathOf(name).extension() != ".json") continue;
        if (auto* vehicle = dynamic_cast<VehicleDataDef*>(database.LoadAsset(name)))
            vehicles.emplace_back(vehicle);
    }
    return vehicles;
}

struct Counts {
    size_t vehicles = 0;
    size_t zombies = 0;
    size_t obstacles = 0;
};

Counts CountPlaced(const LevelBuilderMultipleSections& builder) {
    Counts counts;
    const Engine::Transform* root = builder.root.Get();
    if (root == nullptr) return counts;
    const Engine::SceneObject& level = *root->GetSceneObject();
    counts.vehicles = level.GetComponentsInChildren<Vehicule>().size();
    counts.zombies = level.GetComponentsInChildren<AIZombie>().size();
    for (const DamageScript* damage : level.GetComponentsInChildren<DamageScript>()) {
        const Engine::SceneObject* o = damage->GetSceneObject();
        if (o->GetComponentInParent<Vehicule>() == nullptr && o->GetComponentInParent<AIZombie>() == nullptr)
            ++counts.obstacles;
    }
    return counts;
}

std::string SectionsLine(const LevelBuilderMultipleSections& builder) {
    std::string line;
    const SectionList& templates = builder.CurrentLevelPrefabs();
    for (size_t i = 0; i < templates.size(); ++i) {
        if (i > 0) line += ", ";
        line += templates[i] ? templates[i]->GetSceneObject()->Name() : std::string("<none>");
        if (builder.Built() && i < builder.sectionInstances.size()) {
            const Section* built = builder.sectionInstances[i].Get();
            if (built != nullptr && built->GetTransform().GetLocalScale().x < 0.0f) line += " (mirrored)";
        }
    }
    return line;
}

// The tool's own data folder for as long as it runs: the scene's save components read and write
// there, never the player's save, and tools running side by side do not share one.
class ScratchDataFolder {
public:
    ScratchDataFolder() : previous_(Engine::Application::Get().PersistentDataPath()) {
        path_ = std::filesystem::temp_directory_path() /
                fmt::format("wreckway-levels-{:08x}", std::random_device{}());
        Engine::Application::Get().SetPersistentDataPath(path_);
    }
    ~ScratchDataFolder() {
        Engine::Application::Get().SetPersistentDataPath(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace

int RunLevelTool(const Options& options, std::FILE* out, const LevelVisitor& afterLevel) {
    Options game = options;
    game.headless = true;
    game.inputFile.reset();
    const ScratchDataFolder dataFolder;  // outlives the world
    Engine::World world;
    std::string error;
    if (!StartGame(world, game, error)) {
        fmt::print(stderr, "wreckway: {}\n", error);
        return 2;
    }
    CoreController* core = world.FindObjectOfType<CoreController>(true);
    if (core == nullptr) {
        fmt::print(stderr, "wreckway: the scene '{}' has no run controller\n", game.scene);
        return 2;
    }
    if (!core->levelBuilder) {
        fmt::print(stderr, "wreckway: the run controller has no level builder; using a default one\n");
        core->levelBuilder = core->GetSceneObject()->AddComponent<LevelBuilderMultipleSections>();
    }
    // The tool warms up the levels itself: the application controller must not warm up its own
    // on the first frame.
    for (AppController* app : world.FindObjectsOfType<AppController>(true)) app->SetEnabled(false);
    LevelBuilderMultipleSections& builder = *core->levelBuilder;
    core->SetUnlockedWeaponsDef(AllVehicles(Engine::AssetDatabase::Shared()), nullptr);
    const CoreDef* def = core->def.Get();
    const std::optional<float> deltaMax = def ? LevelBandCheck::RunnerDeltaMax(*def) : std::nullopt;
    if (!deltaMax) {
        fmt::print(stderr,
                   "wreckway: the configuration has no runner template with steering: the band is unknown\n");
        return 2;
    }
    fmt::print(out, "band: |x| <= {:.2f} (the runner's deltaMax) for triggers, <= {:.2f} for elements\n",
               *deltaMax, *deltaMax + LevelBandCheck::kMargin);

    const auto [first, last] = *options.levels;
    const int firstSeed = options.seed.value_or(core->currentSeed);
    int failed = 0;
    int outsideBand = 0;
    // Successive warm-ups: the first level takes the seed, each later one draws its seed from
    // the generator of the level before, as the game does from level to level.
    for (int64_t index = first; index <= last; ++index) {
        if (index == first) {
            core->Warmup(index, firstSeed);
        } else {
            core->Warmup(index);
        }
        // One frame, as the game runs between warm-ups: the previous level's objects are
        // destroyed at its end and pooled copies come back, so memory and the scene stay flat.
        world.Tick(world.GetClock().FixedDeltaTime());
        const Counts counts = CountPlaced(builder);
        std::string outcome = "built";
        if (!builder.Built()) {
            outcome = "NOT BUILT";
        } else if (builder.UsedFallback()) {
            outcome = "FALLBACK to level 1";
        }
        if (!builder.Built() || builder.UsedFallback()) ++failed;
        const std::vector<std::string> band = LevelBandCheck::Problems(builder.sectionInstances, *deltaMax);
        if (!band.empty()) ++outsideBand;
        fmt::print(out,
                   "level {} (index {}) seed {}: {}, attempts {}, sections [{}], vehicles {}, zombies {}, "
                   "obstacles {}, outside the band {}\n",
                   index + 1, index, core->currentSeed, outcome, builder.LastAttempts(),
                   SectionsLine(builder), counts.vehicles, counts.zombies, counts.obstacles, band.size());
        for (const std::string& problem : band) fmt::print(out, "  {}\n", problem);
        if (afterLevel) afterLevel(index, world);
    }
    fmt::print(
        out, "{} level(s), {} needed the fallback or could not be built, {} with elements outside the band\n",
        last - first + 1, failed, outsideBand);
    // As the game does when it quits: the pools let go of their copies before the world goes.
    world.SendApplicationQuit();
    return failed > 0 || outsideBand > 0 ? 1 : 0;
}

}  // namespace App
