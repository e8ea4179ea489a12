// The vehicles, zombies and win zones of a run come from the pools of the shipped game scene:
// later warm-ups of a level create no new copies, the copies they take again come back as their
// templates made them, whatever happened to them in the run before, and the preload holds the
// worst levels the generator lays.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Random.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/ambiance/AmbiancePrefabSpawner.hpp"
#include "game/core/AppController.hpp"
#include "game/levelgen/LevelBuilderMultipleSections.hpp"
#include "game/levelgen/LevelGenerator.hpp"
#include "game/levelgen/ProgressionDef.hpp"
#include "game/levelgen/Section.hpp"
#include "game/meta/MetaDef.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "game/runner/AISpawner.hpp"
#include "game/runner/AIZombie.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/SpawnVehicule.hpp"
#include "game/runner/Vehicule.hpp"
#include "game/runner/WinZone.hpp"
#include "support/ShippedGame.hpp"
#include "toolkit/pooling/PooledObject.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

namespace {

using QEL::Toolkit::Pooling::PooledObject;
using QEL::Toolkit::Pooling::PoolsManager;

// Copies each pool has created, by template name.
std::map<std::string, int> CopiesCreated() {
    std::map<std::string, int> out;
    if (PoolsManager* pools = PoolsManager::Instance()) {
        for (const auto& [id, pool] : pools->Pools())
            if (pool.prefab) out[pool.prefab->GetSceneObject()->Name()] = pool.totalObjectsCount;
    }
    return out;
}

// Copies of each pooled template a section takes at most: every zombie of its hordes (those of
// all its alternatives), and a vehicle for each spawn point that lists it.
std::map<std::string, int> MostTaken(Section& section) {
    std::map<std::string, int> out;
    Engine::SceneObject* root = section.GetSceneObject();
    for (AISpawner* horde : root->GetComponentsInChildren<AISpawner>(true)) {
        if (horde->prefabSpawn)
            out[horde->prefabSpawn->GetSceneObject()->Name()] += horde->xCount * horde->zCount;
    }
    for (SpawnVehicule* spawn : root->GetComponentsInChildren<SpawnVehicule>(true)) {
        std::set<std::string> listed;
        for (const auto& entry : spawn->listDataPrefab) {
            if (entry.element && entry.element->prefab)
                listed.insert(entry.element->prefab->GetSceneObject()->Name());
        }
        for (const std::string& name : listed) ++out[name];
    }
    return out;
}

template <typename T>
std::vector<T*> InRun(ShippedGame::Scene& game) {
    Engine::SceneObject* run = game.world.Find("Level/DynamicCont");
    return run ? run->GetComponentsInChildren<T>(false) : std::vector<T*>{};
}

Engine::Color MainColor(DamageScript& d) {
    Engine::Material* m = d.mesh ? d.mesh->GetSharedMaterial() : nullptr;
    return m ? m->GetMainColor() : Engine::Color();
}

bool SameColor(const Engine::Color& a, const Engine::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

TEST(PooledRunObjects, LaterWarmupsReuseEveryCopyAndResetWhatTheRunChanged) {
    ShippedGame::Scene game;
    ASSERT_NE(game.core, nullptr);
    ASSERT_NE(PoolsManager::Instance(), nullptr);
    constexpr int64_t kLevel = 30;  // a standard level: hordes, relays and the runway
    constexpr int kSeed = 11;
    // Every vehicle of the roster is unlocked this far.
    const AppController* app = game.world.FindObjectOfType<AppController>();
    ASSERT_TRUE(app != nullptr && app->metaDef);
    game.core->SetUnlockedWeaponsDef(app->metaDef->Vehicles, nullptr);
    game.core->Warmup(kLevel, kSeed);
    game.world.Tick(0.02f);

    const std::vector<Vehicule*> vehicles = InRun<Vehicule>(game);
    const std::vector<AIZombie*> zombies = InRun<AIZombie>(game);
    const std::vector<WinZone*> zones = InRun<WinZone>(game);
    ASSERT_GT(vehicles.size(), 5u);
    ASSERT_GT(zombies.size(), 10u);
    ASSERT_FALSE(zones.empty());
    // Spawned through the pools (the runner's start vehicle is its own plain copy).
    size_t pooled = 0;
    for (Vehicule* v : vehicles) {
        auto* p = v->GetComponent<PooledObject>();
        if (p != nullptr && p->PoolId() != -1) ++pooled;
    }
    EXPECT_GE(pooled, vehicles.size() - 1);
    for (AIZombie* z : zombies) {
        ASSERT_NE(z->GetComponent<PooledObject>(), nullptr);
        EXPECT_NE(z->GetComponent<PooledObject>()->PoolId(), -1) << z->GetSceneObject()->Name();
    }
    for (WinZone* w : zones) EXPECT_NE(w->GetComponent<PooledObject>()->PoolId(), -1);

    // The run wrecks, knocks away and wakes what it meets; half the knocked-away copies are given
    // back by their removal delay before the warm-up, the others by the warm-up itself.
    std::map<uint64_t, Engine::Color> colors;
    for (Vehicule* v : vehicles) colors[v->GetInstanceID()] = MainColor(*v->damageScript);
    for (AIZombie* z : zombies) colors[z->GetInstanceID()] = MainColor(*z->damageScript);
    Player* runner = game.core->CurrentPlayer();
    for (size_t i = 0; i < vehicles.size(); ++i) {
        if (i % 2 == 0) {
            vehicles[i]->damageScript->EjectObject(runner->GetSceneObject(), runner, false);
        } else {
            vehicles[i]->StartTimerVehicule(0.0f);
            vehicles[i]->StartWarning();
            vehicles[i]->damageScript->ExploseObject();
        }
    }
    for (size_t i = 0; i < zombies.size(); ++i) {
        zombies[i]->StartFollow(runner);
        if (i % 2 == 0) zombies[i]->damageScript->EjectObject(runner->GetSceneObject(), runner, false);
    }
    game.world.TickFrames(20, 0.1f);
    const std::map<std::string, int> before = CopiesCreated();

    // The pools hand out their longest-waiting copies first, and the preload outnumbers one
    // level several times over (it holds the worst draws): the copies this run changed come back
    // within some more warm-ups.
    int reusedVehicles = 0;
    int reusedZombies = 0;
    for (int warmup = 0; warmup < 16 && (reusedVehicles == 0 || reusedZombies == 0); ++warmup) {
        game.core->Warmup(kLevel, kSeed);
        game.world.Tick(0.02f);
        EXPECT_EQ(CopiesCreated(), before);

        const std::vector<Vehicule*> again = InRun<Vehicule>(game);
        const std::vector<AIZombie*> zombiesAgain = InRun<AIZombie>(game);
        EXPECT_EQ(again.size(), vehicles.size());
        EXPECT_EQ(zombiesAgain.size(), zombies.size());
        for (Vehicule* v : again) {
            SCOPED_TRACE(v->GetSceneObject()->Name());
            EXPECT_TRUE(v->canBeUse || v->Rider() != nullptr);
            EXPECT_TRUE(v->damageScript->canBeDestroy());
            EXPECT_FALSE(v->IsWarning());
            EXPECT_TRUE(v->damageScript->rigidbody->isKinematic);
            EXPECT_FALSE(v->animator->GetBool("Eject"));
            EXPECT_FALSE(v->animator->GetBool("Warning"));
            EXPECT_FALSE(v->disableFX->GetSceneObject()->IsActiveSelf());
            if (auto it = colors.find(v->GetInstanceID()); it != colors.end()) {
                ++reusedVehicles;
                EXPECT_TRUE(SameColor(MainColor(*v->damageScript), it->second));
            }
        }
        for (AIZombie* z : zombiesAgain) {
            SCOPED_TRACE(z->GetSceneObject()->Name());
            EXPECT_FALSE(z->IsFolow());
            EXPECT_TRUE(z->damageScript->canBeDestroy());
            EXPECT_TRUE(z->body->isKinematic);
            EXPECT_FALSE(z->anim->IsEnabled());
            EXPECT_TRUE(z->collider->GetSceneObject()->IsActiveSelf());
            if (auto it = colors.find(z->GetInstanceID()); it != colors.end()) {
                ++reusedZombies;
                EXPECT_TRUE(SameColor(MainColor(*z->damageScript), it->second));
            }
        }
    }
    EXPECT_GT(reusedVehicles, 0);
    EXPECT_GT(reusedZombies, 0);
}

// What the generator lays fits the preload at its worst: no drawn level (sections repeated once a
// difficulty's run out, every spawn point drawing the same vehicle) takes more copies of a
// template than the pools hold. Then warm-ups of the longest levels in every theme, and with one
// vehicle at a time unlocked (every spawn point that lists it draws it), create no copies.
TEST(PooledRunObjects, ThePreloadHoldsTheWorstDrawsOfTheLevelGenerator) {
    ShippedGame::Scene game;
    ASSERT_NE(game.core, nullptr);
    const AppController* app = game.world.FindObjectOfType<AppController>();
    ASSERT_TRUE(app != nullptr && app->metaDef && game.core->def);
    const std::map<std::string, int> preloaded = CopiesCreated();

    // Runs of levels as the game chains them (each leaves out the previous one's sections).
    std::map<std::string, int> worst;
    std::map<const Section*, std::map<std::string, int>> takes;
    for (int seed = 1; seed <= 40; ++seed) {
        Engine::SeededRandom random(seed);
        SectionList previous;
        for (int64_t level = 0; level < 130; ++level) {
            const SectionList drawn =
                LevelGenerator::GenerateLevel(*game.core->def, level, random, {}, previous);
            ASSERT_FALSE(drawn.empty());
            std::map<std::string, int> levelTakes;
            for (const Engine::Ref<Section>& s : drawn) {
                // The drawn sections are pooled themselves.
                if (s->GetComponent<PooledObject>() != nullptr) ++levelTakes[s->GetSceneObject()->Name()];
                auto [it, fresh] = takes.try_emplace(s.Get());
                if (fresh) it->second = MostTaken(*s);
                for (const auto& [name, n] : it->second) levelTakes[name] += n;
            }
            for (const auto& [name, n] : levelTakes) worst[name] = std::max(worst[name], n);
            previous = drawn;
        }
    }
    for (const char* name : {"Walker", "Brute", "Scooter", "Buggy", "Pickup", "Truck", "Tank"})
        ASSERT_TRUE(worst.count(name)) << name << " is never drawn";
    // Every drawable section is pooled, and some level draws one of them twice.
    const ProgressionDef* progression = game.core->def->GetProgression();
    ASSERT_NE(progression, nullptr);
    int repeated = 0;
    for (const Engine::Ref<Section>& s : progression->sections) {
        ASSERT_TRUE(worst.count(s->GetSceneObject()->Name()))
            << s->GetSceneObject()->Name() << " is not pooled";
        if (worst.at(s->GetSceneObject()->Name()) > 1) ++repeated;
    }
    EXPECT_GT(repeated, 0);
    for (const auto& [name, n] : worst) {
        ASSERT_TRUE(preloaded.count(name)) << name << " is not preloaded";
        EXPECT_LE(n, preloaded.at(name)) << name << ": a drawn level takes " << n;
    }

    const char* const held[] = {"Walker", "Brute",     "Tree",     "Bush",     "Cactus", "Boulder",
                                "Pine",   "SnowMound", "LampPost", "Building", "Tower"};
    for (const char* name : held) ASSERT_TRUE(preloaded.count(name)) << name << " is not preloaded";
    // Two levels share a theme: twelve levels go through every theme.
    game.core->SetUnlockedWeaponsDef(app->metaDef->Vehicles, nullptr);
    for (int64_t level = 150; level < 162; ++level) {
        game.core->Warmup(level, static_cast<int>(level) * 7 + 3);
        game.world.Tick(0.02f);
        ASSERT_GT(InRun<AIZombie>(game).size(), 10u) << "level " << level;
    }
    for (const Engine::Ref<VehicleDataDef>& vehicle : app->metaDef->Vehicles) {
        game.core->SetUnlockedWeaponsDef({vehicle}, nullptr);
        for (int64_t level = 101; level < 104; ++level) {
            game.core->Warmup(level, static_cast<int>(level) * 5 + 1);
            game.world.Tick(0.02f);
        }
    }
    EXPECT_EQ(CopiesCreated(), preloaded);
}

namespace {

// Every object of the built level in hierarchy order: its name (a pooled copy's template name),
// world position, whether it is on, its body's kind and its renderers' state and colour. The
// decorations' places are left out with withDecorationPlaces false: a random offset the level's
// seed does not fix.
std::vector<std::string> Laid(const LevelBuilderMultipleSections& builder, bool withDecorationPlaces = true) {
    std::vector<std::string> out;
    Engine::Transform* root = builder.root.Get();
    if (root == nullptr) return out;
    root->GetSceneObject()->VisitHierarchy([&](Engine::SceneObject& o) {
        std::string name = o.Name();
        if (const PooledObject* copy = o.GetComponent<PooledObject>()) {
            if (const PooledObject* original = PoolsManager::TemplateOf(*copy))
                name = original->GetSceneObject()->Name();
        }
        std::string line = name + (o.IsActiveInHierarchy() ? " on" : " off");
        bool decoration = false;
        for (const Engine::Transform* t = o.GetTransform().GetParent(); t != nullptr && !decoration;
             t = t->GetParent())
            decoration = t->GetSceneObject()->GetComponent<Ambiance::AmbiancePrefabSpawner>() != nullptr;
        if (withDecorationPlaces || !decoration) {
            const glm::vec3 p = o.GetTransform().GetPosition();
            line += fmt::format(" ({:.3f} {:.3f} {:.3f})", p.x, p.y, p.z);
        }
        if (const auto* body = o.GetComponent<Engine::Rigidbody>())
            line += body->isKinematic ? " fixed" : " free";
        for (const Engine::Renderer* r : o.GetComponents<Engine::Renderer>()) {
            const Engine::Material* m = r->GetSharedMaterial();
            line += r->IsEnabled() ? " [shown" : " [hidden";
            if (m != nullptr) {
                const Engine::Color c = m->GetMainColor();
                line += fmt::format(" {} {:.3f},{:.3f},{:.3f}", m->Name(), c.r, c.g, c.b);
            }
            line += "]";
        }
        out.push_back(line);
    });
    return out;
}

void ExpectSameLevel(const std::vector<std::string>& first, const std::vector<std::string>& again) {
    for (size_t i = 0; i < first.size() && i < again.size(); ++i) {
        if (again[i] != first[i]) {
            ADD_FAILURE() << "object " << i << " was\n  " << first[i] << "\nand is\n  " << again[i];
            return;
        }
    }
    EXPECT_EQ(again.size(), first.size());
}

}  // namespace

// A drawn section comes from its pool: warming the same level up again gives the same objects at
// the same places, on and off alike, with the same colours, once the run has smashed every
// obstacle and the pools hand back the copies it wrecked; so does a level of another theme in
// between, but for the decorations' random places.
TEST(PooledRunObjects, AReusedSectionIsLaidAsAFreshCopyIs) {
    ShippedGame::Scene game;
    ASSERT_NE(game.core, nullptr);
    LevelBuilderMultipleSections* builder = game.core->levelBuilder.Get();
    ASSERT_NE(builder, nullptr);
    constexpr int64_t kLevel = 151;
    constexpr int kSeed = 9;
    // The decorations' offsets come from the shared generator: the same state before each build.
    auto warmup = [&](int64_t level, int seed) {
        Engine::Random::InitState(77);
        game.core->Warmup(level, seed);
        game.world.Tick(0.02f);
    };
    // Level 150 shares the theme: the build after it draws as those after the level itself.
    warmup(kLevel - 1, kSeed);
    warmup(kLevel, kSeed);
    const std::vector<std::string> first = Laid(*builder);
    const std::vector<std::string> firstLook = Laid(*builder, false);
    ASSERT_GT(first.size(), 1000u);
    const std::map<std::string, int> created = CopiesCreated();

    std::set<uint64_t> wrecked;
    int reused = 0;
    for (int round = 0; round < 8 && reused < 4; ++round) {
        // Every obstacle of the drawn sections is knocked away, and off once its delay is over.
        Player* runner = game.core->CurrentPlayer();
        ASSERT_NE(runner, nullptr);
        int obstacles = 0;
        for (const Engine::Ref<Section>& section : builder->sectionInstances) {
            if (section->GetComponent<PooledObject>() == nullptr) continue;
            wrecked.insert(section->GetInstanceID());
            for (DamageScript* d : section->GetSceneObject()->GetComponentsInChildren<DamageScript>()) {
                if (d->GetComponent<AIZombie>() || d->GetComponent<Vehicule>()) continue;
                d->EjectObject(runner->GetSceneObject(), runner, false);
                ++obstacles;
            }
        }
        ASSERT_GT(obstacles, 20);
        game.world.TickFrames(40, 0.1f);
        int off = 0;
        for (const Engine::Ref<Section>& section : builder->sectionInstances) {
            for (DamageScript* d : section->GetSceneObject()->GetComponentsInChildren<DamageScript>(true))
                if (!d->GetSceneObject()->IsActiveSelf()) ++off;
        }
        EXPECT_GT(off, 20) << "smashed obstacles are switched off, not destroyed";

        warmup(kLevel, kSeed);
        ExpectSameLevel(first, Laid(*builder));
        for (const Engine::Ref<Section>& section : builder->sectionInstances)
            reused += wrecked.count(section->GetInstanceID()) ? 1 : 0;
    }
    EXPECT_GE(reused, 4);

    // Another theme in between, laying the same sections (forced, since the draw leaves out the
    // previous level's): the appliers follow it, and a copy it used comes back in this theme.
    const SectionList& prefabs = builder->CurrentLevelPrefabs();
    const SectionList middle(prefabs.begin() + 1, prefabs.end() - 1);
    auto forced = [&](int64_t level) {
        builder->debugForcedLevel = middle;
        warmup(level, kSeed);
    };
    forced(kLevel);
    const std::vector<std::string> look = Laid(*builder, false);
    int backFromOtherTheme = 0;
    for (int round = 0; round < 4 && backFromOtherTheme == 0; ++round) {
        forced(kLevel + 2);
        EXPECT_NE(Laid(*builder, false), look);
        std::set<uint64_t> inOther;
        for (const Engine::Ref<Section>& section : builder->sectionInstances)
            inOther.insert(section->GetInstanceID());
        forced(kLevel);
        ExpectSameLevel(look, Laid(*builder, false));
        for (const Engine::Ref<Section>& section : builder->sectionInstances)
            backFromOtherTheme += inOther.count(section->GetInstanceID()) ? 1 : 0;
    }
    EXPECT_GT(backFromOtherTheme, 0);
    EXPECT_EQ(CopiesCreated(), created);
}
