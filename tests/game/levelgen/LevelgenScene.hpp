// Shared by the level generation tests: section templates made in code (straight or turning
// stretches with overlap markers), a progression, and a level with the run controller, its
// level builder and a zombie manager.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../runner/RunnerTestLevel.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/MathUtil.hpp"
#include "engine/data/TypeInfo.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/core/CoreController.hpp"
#include "game/levelgen/BuildInfo.hpp"
#include "game/levelgen/LevelBuilderMultipleSections.hpp"
#include "game/levelgen/OptionalElement.hpp"
#include "game/levelgen/ProgressionDef.hpp"
#include "game/levelgen/Section.hpp"
#include "game/levelgen/SectionsBuilderAvoidIntersection.hpp"
#include "game/levelgen/StartSection.hpp"
#include "game/meta/VehicleDataDef.hpp"
#include "game/runner/AIManager.hpp"
#include "game/runner/AISpawner.hpp"
#include "game/runner/AIZombie.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/PlayerAnim.hpp"
#include "game/runner/SpawnVehicule.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"
#include "game/runner/Vehicule.hpp"
#include "support/RunnerTemplate.hpp"

namespace LevelgenTesting {

// Sets a declared (possibly private) field through the data layer's declaration.
template <typename T, typename V>
void SetField(T& object, const char* name, V value) {
    // The lookup works on untyped pointers, so V has to be exactly the field's declared type: the
    // cast through void* checks nothing. Passing an Engine::Ref of a base class where the field
    // holds a derived one would write through the wrong type without any error here.
    void* self = &object;
    const Engine::FieldInfo* field = Engine::TypeInfoOf<T>().FindField(name, self);
    // A fatal assertion leaves this helper only, and the caller carries on with the field unset.
    // It also needs the enclosing function to return void.
    ASSERT_NE(field, nullptr) << name;
    *static_cast<V*>(field->access(self)) = value;
}

// A vertical cylinder at a local position of its section.
struct Marker {
    // Local to the section root, because the marker becomes its child.
    glm::vec3 position{0.0f};
    // Radius fills both the x and z scale and height fills y, so the defaults give a scale of {1,
    // 2, 1}.
    float radius = 1.0f;
    float height = 2.0f;
};

// Plain description of a template. The defaults give a straight stretch whose end lies 40 units
// along z, with no markers, no mirroring and no start points, so a test only sets what it is
// about.
struct SectionShape {
    std::string name;
    int difficulty = 0;
    bool canMirror = false;
    glm::vec3 end{0.0f, 0.0f, 40.0f};
    // Rotation of the end about the y axis. A non-zero value makes a turning section, as the end's
    // transform carries both position and heading.
    float endYaw = 0.0f;
    std::vector<Marker> markers;
    bool start = false;
};

// Section templates, held detached as the asset database holds them.
struct Templates {
    // Turns a shape into a detached object tree and returns its Section. The pointer does not own
    // anything: the tree lives in owned, so it stays valid as long as this Templates object does.
    Section* Make(const SectionShape& shape) {
        auto root = Engine::SceneObject::CreateDetached(shape.name);
        auto* section = root->AddComponent<Section>();
        section->difficulty = shape.difficulty;
        auto* info = root->AddComponent<BuildInfo>();
        info->canMirror = shape.canMirror;
        auto end = Engine::SceneObject::CreateDetached("End");
        end->GetTransform().SetLocalPosition(shape.end);
        end->GetTransform().SetLocalRotation(Engine::Math::Euler(0.0f, shape.endYaw, 0.0f));
        // The transform's address is taken before the move below, which leaves the local pointer
        // null. Moving the unique_ptr does not move the object, so the stored address stays good.
        info->endPosition = &end->GetTransform();
        root->AttachChild(std::move(end));
        for (const Marker& m : shape.markers) {
            auto marker = Engine::SceneObject::CreateDetached("Marker");
            marker->GetTransform().SetLocalPosition(m.position);
            marker->GetTransform().SetLocalScale({m.radius, m.height, m.radius});
            // The build info keeps a reference to each marker's component as well as the tree
            // holding the marker. A marker that was only attached as a child would be missing from
            // this list.
            info->avoidIntersections.emplace_back(marker->AddComponent<SectionsBuilderAvoidIntersection>());
            root->AttachChild(std::move(marker));
        }
        if (shape.start) {
            auto* start = root->AddComponent<StartSection>();
            start->section = section;
            auto points = Engine::SceneObject::CreateDetached("Starts");
            start->startPositions = &points->GetTransform();
            // The third x belongs to the point that is switched off below, so the usable starts
            // are at x = -2 and x = 2.
            const float xs[] = {-2.0f, 2.0f, 4.0f};
            for (int i = 0; i < 3; ++i) {
                auto point = Engine::SceneObject::CreateDetached(fmt::format("Start{}", i));
                point->GetTransform().SetLocalPosition({xs[i], 0.0f, 1.0f});
                if (i == 2) point->SetActive(false);  // not a start point
                points->AttachChild(std::move(point));
            }
            root->AttachChild(std::move(points));
        }
        Section* made = section;
        // Growing this vector moves only the unique_ptrs, so sections returned by earlier calls
        // keep their addresses.
        owned.push_back(std::move(root));
        return made;
    }
    // The template's root, to add spawners or optional elements to.
    static Engine::SceneObject& Root(Section* s) { return *s->GetSceneObject(); }

    // Sole owner of the templates. Dropping an entry would leave dangling every Section pointer
    // handed out for it.
    std::vector<std::unique_ptr<Engine::SceneObject>> owned;
};

// A level with a run controller whose level builder lays sections under the run container.
struct BuilderScene {
    // Wires everything in dependency order: definitions first, then the templates they point to,
    // then the scene objects that use both. The raw pointers set here refer to objects owned by
    // members of this struct or by the level's world.
    BuilderScene() {
        level.coreDef->SetName("core/CoreDef");
        // Leaves no section directories listed, so the tests supply their own templates through
        // Generate.
        progression->sectionDirs.clear();
        SetField(*level.coreDef, "progression", Engine::Ref<ProgressionDef>(progression.get()));

        runnerTemplate = MakeRunnerTemplate();
        level.coreDef->player.prefab = runnerTemplate->GetComponent<Player>();

        // A zombie template and a vehicle for the spawners.
        zombieTemplate = Engine::SceneObject::CreateDetached("Zombie");
        auto* body = zombieTemplate->AddComponent<Engine::Rigidbody>();
        // Kinematic, so the physics simulation does not move the body by forces.
        body->isKinematic = true;
        auto* damage = zombieTemplate->AddComponent<DamageScript>();
        damage->rigidbody = body;
        zombie = zombieTemplate->AddComponent<AIZombie>();
        zombie->damageScript = damage;
        zombie->body = body;
        // Each pass makes a data definition and the object its prefab points into. Both are kept,
        // at the same index in their two vectors, because the definition does not own its prefab.
        for (int i = 0; i < 2; ++i) {
            auto tpl = Engine::SceneObject::CreateDetached(fmt::format("Car{}", i));
            auto data = std::make_unique<VehicleDataDef>();
            data->SetName(fmt::format("vehicles/car{}", i));
            data->prefab = tpl->AddComponent<Vehicule>();
            vehicleTemplates.push_back(std::move(tpl));
            vehicles.push_back(std::move(data));
        }

        manager = level.world.CreateObject("AIManager", level.root)->AddComponent<AIManager>();
        manager->ResetAIManager();
        Engine::SceneObject* run = level.world.CreateObject("Run", level.root);
        container = level.world.CreateObject("DynamicCont", level.root);
        // The object stays inactive while its components are added and wired, and is switched on
        // only once the definition, manager, builder, container and vehicles are set. Activating
        // it earlier would let the components come up with empty fields.
        run->SetActive(false);
        core = run->AddComponent<CoreController>();
        core->def = level.coreDef.get();
        core->aIManager = manager;
        builder = run->AddComponent<LevelBuilderMultipleSections>();
        core->levelBuilder = builder;
        SetField(*core, "dynamicCont", Engine::Ref<Engine::Transform>(&container->GetTransform()));
        // Both vehicles are offered as unlocked. The null second argument names none in
        // particular.
        core->SetUnlockedWeaponsDef({vehicles[0].get(), vehicles[1].get()}, nullptr);
        run->SetActive(true);
        level.Settle();
    }

    // A level of one entry covering every index.
    LevelDef& OneLevel(int sectionCount, std::vector<DifficultyPoolElem> pool = {{}}) {
        // Replaces what an earlier call left, so the progression always holds a single entry after
        // this.
        progression->levels.clear();
        LevelDef l;
        l.levelCount = 1;
        l.sectionCount = sectionCount;
        l.randomDiffPool = std::move(pool);
        // The entry is copied into the list, so the reference returned below is to the stored copy
        // and edits through it reach the progression. The next OneLevel call invalidates it.
        progression->levels.push_back(l);
        return progression->levels.back();
    }

    // Builds the template list as level 0 with the given generator.
    void Generate(Engine::SeededRandom& random, const SectionList& forced, int seed = 1) {
        // The forced list stays on the builder after the call, and the next Generate overwrites
        // it.
        builder->debugForcedLevel = forced;
        // The generator is passed by reference, so the caller can check afterwards how many
        // numbers were drawn, for example with ConsumedExactly. The seed is a separate argument
        // and is not taken from the generator.
        builder->GenerateLevel(core, &container->GetTransform(), random, seed);
    }

    // Adds a spawner for an x by z group, 2 units apart, as a child of the given object. The
    // parent takes ownership, so the returned pointer lasts as long as that child does. Call it on
    // a template before generating for the spawner to be part of what is laid.
    AISpawner* AddZombies(Engine::SceneObject& parent, glm::vec3 at, int x, int z) {
        auto obj = Engine::SceneObject::CreateDetached("Zombies");
        obj->GetTransform().SetLocalPosition(at);
        auto* spawner = obj->AddComponent<AISpawner>();
        spawner->prefabSpawn = zombie;
        spawner->spacing = 2.0f;
        spawner->xCount = x;
        spawner->zCount = z;
        parent.AttachChild(std::move(obj));
        return spawner;
    }
    // Adds a vehicle spawn whose pool lists both test vehicles. Only the element is set in each
    // entry, so the two share the same default settings and differ in nothing but the vehicle.
    SpawnVehicule* AddVehicleSpawn(Engine::SceneObject& parent, glm::vec3 at) {
        auto obj = Engine::SceneObject::CreateDetached("VehicleSpawn");
        obj->GetTransform().SetLocalPosition(at);
        auto* spawn = obj->AddComponent<SpawnVehicule>();
        for (auto& v : vehicles) {
            SpawnVehicule::VehiculeDataPoolElem e;
            e.element = v.get();
            spawn->listDataPrefab.push_back(e);
        }
        parent.AttachChild(std::move(obj));
        return spawn;
    }

    // Declared first, so it is built before the level and destroyed after all the members below.
    Engine::LogCapture log;
    RunnerTesting::Level level;
    // Created by its initializer because the constructor body already uses it.
    std::unique_ptr<ProgressionDef> progression = std::make_unique<ProgressionDef>();
    Templates templates;
    std::unique_ptr<Engine::SceneObject> runnerTemplate;
    std::unique_ptr<Engine::SceneObject> zombieTemplate;
    // Points into zombieTemplate, which owns it.
    AIZombie* zombie = nullptr;
    std::vector<std::unique_ptr<Engine::SceneObject>> vehicleTemplates;
    std::vector<std::unique_ptr<VehicleDataDef>> vehicles;
    // This and the three pointers below refer to objects owned by the level's world.
    AIManager* manager = nullptr;
    Engine::SceneObject* container = nullptr;
    CoreController* core = nullptr;
    LevelBuilderMultipleSections* builder = nullptr;
};

// Whether the generator is where a fresh one of the seed is after draws numbers.
inline bool ConsumedExactly(Engine::SeededRandom random, int seed, int draws) {
    // The generator under test arrives by value, so peeking at it does not advance the caller's.
    // With draws = 3, the fresh one discards three numbers and the fourth and fifth are compared.
    Engine::SeededRandom fresh(seed);
    for (int i = 0; i < draws; ++i) fresh.Next();
    // Two numbers in a row are compared, which makes a chance match at a wrong position much less
    // likely than with one.
    return random.Next() == fresh.Next() && random.Next() == fresh.Next();
}

}  // namespace LevelgenTesting
