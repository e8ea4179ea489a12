// Template spawners: the copy taken at creation and its placement, spawning again, cleaning, a
// copy moved elsewhere, spawners inside pooled objects, and the recursive spawn.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/data/TypeInfo.hpp"
#include "support/FieldOf.hpp"
#include "toolkit/pooling/PooledObject.hpp"
#include "toolkit/pooling/PoolsManager.hpp"
#include "toolkit/spawners/PrefabSpawner.hpp"

namespace QEL::Toolkit::Testing {

// Counts the pool notifications its object gets.
class SpawnProbe : public Engine::Component, public Pooling::PooledObjectListener {
public:
    // The counts run on while a copy goes in and out of its pool, so a test that cares about one
    // step compares before and after.
    int resets = 0;
    int releases = 0;
    void OnReset() override { ++resets; }
    void OnRelease() override { ++releases; }
};
ENGINE_REGISTER_COMPONENT(SpawnProbe, Engine::Component);

}  // namespace QEL::Toolkit::Testing

namespace {

using namespace QEL::Toolkit;
using Engine::SceneObject;
using Pooling::PooledObject;
using Pooling::PoolsManager;
using Testing::SpawnProbe;

constexpr float kFrame = 0.02f;

// A detached template with an offset placement, poolable when asked, with a probe.
std::unique_ptr<SceneObject> MakeTemplate(const std::string& name, bool poolable = true) {
    auto root = SceneObject::CreateDetached(name);
    // Deliberately not the neutral placement: a copy found at zero, unrotated and with scale one
    // must have been placed by the spawner.
    root->GetTransform().SetLocalPosition({3, 4, 5});
    root->GetTransform().SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    root->GetTransform().SetLocalScale({2, 2, 2});
    // This component makes the difference between the two kinds: with it copies come from and
    // return to a pool, without it they are plain copies that get destroyed.
    if (poolable) root->AddComponent<PooledObject>();
    root->AddComponent<SpawnProbe>();
    return root;
}

struct SpawnScene {
    explicit SpawnScene(bool withManager = true) {
        container = world.CreateObject("PoolsContainer");
        // Without a manager the pointer stays null, so PoolOf must not be used in such a scene.
        if (!withManager) return;
        auto tree = SceneObject::CreateDetached("Pools");
        manager = tree->AddComponent<PoolsManager>();
        // The container is wired while the tree is still detached, so the manager already has it
        // when the world adopts the tree.
        FieldOf<Engine::Ref<Engine::Transform>>(*manager, "poolsContainer") = &container->GetTransform();
        world.Adopt(std::move(tree));
    }
    // Quitting clears the pools, so copies still in use go quietly with the world (the manager
    // hears application calls once it has had its first frame).
    ~SpawnScene() {
        // This frame of zero length serves scenes whose test never ticked, so that the manager has
        // had a first frame before the quit is sent.
        world.Tick(0.0f);
        world.SendApplicationQuit();
    }

    // A spawner made inactive, wired, then activated, as a scene object loads.
    PrefabSpawner* MakeSpawner(SceneObject* templ, SceneObject* parent = nullptr) {
        SceneObject* o = world.CreateObject("Spawner", parent);
        // Away from the origin, so a copy's world position shows whether it follows the spawner.
        o->GetTransform().SetPosition({10, 0, 0});
        o->SetActive(false);
        auto* s = o->AddComponent<PrefabSpawner>();
        if (templ != nullptr) s->prefab = &templ->GetTransform();
        // Activation triggers the first spawn, so the spawner already holds a copy when this
        // returns. Adding the component to an active object would run that step with prefab still
        // unset.
        o->SetActive(true);
        return s;
    }
    // Pools are keyed by the instance id of the template, not of a copy. at() throws when no copy
    // was ever taken from that template, which fails the test.
    const PoolsManager::Pool& PoolOf(const SceneObject& templ) const {
        return manager->Pools().at(static_cast<int>(templ.GetInstanceID()));
    }
    // A copy at rest meets three conditions: it hangs under the container, it is switched off
    // itself and it is not marked as used. Ask this only of copies made from a poolable template.
    bool InPool(const SceneObject& copy) const {
        return copy.GetParent() == container && !copy.IsActiveSelf() &&
               !copy.GetComponent<PooledObject>()->Used();
    }

    Engine::World world;
    SceneObject* container = nullptr;
    PoolsManager* manager = nullptr;
};

TEST(PrefabSpawner, TakesACopyAtCreationAtItsOwnPlacement) {
    // Both ways of copying must give the same placement. The plain run has neither a manager nor a
    // PooledObject on the template.
    for (bool pooled : {true, false}) {
        SCOPED_TRACE(pooled ? "through a pool" : "plain copy");
        SpawnScene scene(pooled);
        auto crate = MakeTemplate("Crate", pooled);
        PrefabSpawner* spawner = scene.MakeSpawner(crate.get());

        SceneObject* self = spawner->GetSceneObject();
        ASSERT_EQ(self->ChildCount(), 1u);
        SceneObject* copy = self->GetChild(0);
        EXPECT_EQ(spawner->Instance(), &copy->GetTransform());
        EXPECT_NE(copy, crate.get());
        EXPECT_TRUE(copy->IsActiveInHierarchy());
        EXPECT_EQ(copy->GetTransform().GetLocalPosition(), glm::vec3(0.0f));
        EXPECT_EQ(copy->GetTransform().GetLocalRotation(), glm::quat(1, 0, 0, 0));
        EXPECT_EQ(copy->GetTransform().GetLocalScale(), glm::vec3(1.0f));
        // With a neutral local placement the copy sits exactly at the spawner. Had the template's
        // offset been kept, it would be at (13, 4, 5).
        EXPECT_EQ(copy->GetTransform().GetPosition(), glm::vec3(10, 0, 0));
        if (pooled) {
            // Pooled copies are named after the template with a running number from 0.
            EXPECT_EQ(copy->Name(), "Crate_0");
        }
    }
}

TEST(PrefabSpawner, WithoutTemplateCreatesNothingAndKeepsItsChildren) {
    SpawnScene scene;
    PrefabSpawner* spawner = scene.MakeSpawner(nullptr);
    SceneObject* own = scene.world.CreateObject("Decoration", spawner->GetSceneObject());
    spawner->Spawn();
    // Destruction takes effect at the end of a frame, so without this tick a wrongly destroyed
    // child would still be counted.
    scene.world.Tick(kFrame);
    ASSERT_EQ(spawner->GetSceneObject()->ChildCount(), 1u);
    EXPECT_EQ(spawner->GetSceneObject()->GetChild(0), own);
    EXPECT_EQ(spawner->Instance(), nullptr);
}

TEST(PrefabSpawner, SpawningAgainGivesTheFirstCopyBackBeforeTakingOne) {
    SpawnScene scene;
    auto crate = MakeTemplate("Crate");
    PrefabSpawner* spawner = scene.MakeSpawner(crate.get());
    SceneObject* first = spawner->Instance()->GetSceneObject();
    spawner->Spawn();
    ASSERT_EQ(spawner->GetSceneObject()->ChildCount(), 1u);
    EXPECT_EQ(spawner->Instance()->GetSceneObject(), first) << "the copy given back is the one reused";
    // Taking a new copy before giving the old one back would have found the pool empty and raised
    // this to 2.
    EXPECT_EQ(scene.PoolOf(*crate).totalObjectsCount, 1);
    EXPECT_EQ(first->GetComponent<SpawnProbe>()->releases, 1);

    // A plain template: the first copy is destroyed at the end of the frame.
    auto plain = MakeTemplate("Plain", false);
    // The template changes while a Crate copy is still held. The next spawn must send that copy
    // back to its own pool, whatever kind the new template is.
    spawner->prefab = &plain->GetTransform();
    spawner->Spawn();
    // A Ref can be asked whether its object still lives after the destruction, when a raw pointer
    // could no longer be used.
    Engine::Ref<SceneObject> firstPlain(spawner->Instance()->GetSceneObject());
    EXPECT_TRUE(scene.InPool(*first));
    spawner->Spawn();
    scene.world.Tick(kFrame);
    EXPECT_FALSE(firstPlain.IsAlive());
    ASSERT_EQ(spawner->GetSceneObject()->ChildCount(), 1u);
    EXPECT_EQ(spawner->GetSceneObject()->GetChild(0), spawner->Instance()->GetSceneObject());
}

TEST(PrefabSpawner, ReleaseGivesBackTheHeldCopyAndEveryChildButNotACopyMovedAway) {
    SpawnScene scene;
    auto crate = MakeTemplate("Crate");
    auto barrel = MakeTemplate("Barrel");
    PrefabSpawner* spawner = scene.MakeSpawner(crate.get());
    SceneObject* self = spawner->GetSceneObject();
    std::vector<SceneObject*> pooledChildren;
    for (int i = 0; i < 3; ++i) {
        // These copies are placed under the spawner without its knowledge, so only walking its
        // children can find them.
        PooledObject* p =
            PoolsManager::InstantiatePrefab(barrel->GetComponent<PooledObject>(), &self->GetTransform());
        pooledChildren.push_back(p->GetSceneObject());
    }
    Engine::Ref<SceneObject> plainChild(scene.world.CreateObject("Plain", self));
    SceneObject* held = spawner->Instance()->GetSceneObject();

    spawner->OnRelease();
    EXPECT_EQ(spawner->Instance(), nullptr);
    EXPECT_TRUE(scene.InPool(*held));
    for (SceneObject* c : pooledChildren) EXPECT_TRUE(scene.InPool(*c)) << c->Name();
    EXPECT_EQ(scene.PoolOf(*barrel).freeObjects.size(), 3u);
    // Pooled copies are back in their pools at once, but the plain child lives on until the frame
    // ends, hence the tick between the two groups of checks.
    scene.world.Tick(kFrame);
    EXPECT_FALSE(plainChild.IsAlive()) << "a child of no pool is destroyed";
    EXPECT_EQ(self->ChildCount(), 0u);

    // A script moved the copy elsewhere: it is left there and stays the held copy.
    spawner->OnReset();
    // OnReset spawned again, so the spawner holds a copy that the next lines take away from under
    // it.
    SceneObject* moved = spawner->Instance()->GetSceneObject();
    SceneObject* elsewhere = scene.world.CreateObject("Elsewhere");
    moved->GetTransform().SetParent(&elsewhere->GetTransform());
    spawner->OnRelease();
    EXPECT_EQ(moved->GetParent(), elsewhere);
    // Still marked as used, so its pool cannot hand it to anyone else while it sits in its new
    // place.
    EXPECT_TRUE(moved->GetComponent<PooledObject>()->Used());
    EXPECT_EQ(spawner->Instance(), &moved->GetTransform());
}

// A pooled car template whose own object carries a spawner, or whose child does.
struct PooledCar {
    // The flag decides who hears the pool: a spawner on the car itself is told directly, one on
    // the Roof child sits deeper and is treated differently, as the two tests below show.
    PooledCar(SpawnScene& scene, SceneObject& crate, bool spawnerOnChild) {
        car = SceneObject::CreateDetached("Car");
        car->AddComponent<PooledObject>();
        SceneObject* holder = car.get();
        // The car owns the child from here on; the returned plain pointer is only used to add the
        // spawner.
        if (spawnerOnChild) holder = car->AttachChild(SceneObject::CreateDetached("Roof"));
        holder->AddComponent<PrefabSpawner>()->prefab = &crate.GetTransform();
        run = scene.world.CreateObject("Run");
    }
    // The active flag is passed on to the pool, which matters for listeners deeper in the car.
    SceneObject* Take(bool active = true) {
        return PoolsManager::InstantiatePrefab(car->GetComponent<PooledObject>(), &run->GetTransform(),
                                               glm::vec3(0.0f), glm::quat(1, 0, 0, 0), active)
            ->GetSceneObject();
    }

    std::unique_ptr<SceneObject> car;
    SceneObject* run = nullptr;
};

TEST(PrefabSpawner, OnAPooledObjectGivesItsCopyBackWithItAndRetakesOneOnReuse) {
    SpawnScene scene;
    auto crate = MakeTemplate("Crate");
    PooledCar car(scene, *crate, false);

    SceneObject* copy = car.Take();
    auto* spawner = copy->GetComponent<PrefabSpawner>();
    ASSERT_NE(spawner->Instance(), nullptr);
    SceneObject* crateCopy = spawner->Instance()->GetSceneObject();
    EXPECT_EQ(copy->ChildCount(), 1u);
    // Two spawns happen in one Take: one when the spawner is created, one when the pool resets the
    // new car. A count of 1 shows that the second reused the first one's copy.
    EXPECT_EQ(scene.PoolOf(*crate).totalObjectsCount, 1)
        << "the creation-time copy went back before the reset";

    PoolsManager::ReleaseObject(copy);
    EXPECT_TRUE(scene.InPool(*copy));
    // The crate goes to its own place under the container and does not stay parked beneath the
    // released car.
    EXPECT_TRUE(scene.InPool(*crateCopy)) << "given back with its owner";
    EXPECT_EQ(spawner->Instance(), nullptr);
    EXPECT_EQ(copy->ChildCount(), 0u);

    for (bool active : {true, false}) {
        SCOPED_TRACE(active ? "taken active" : "taken inactive");
        // The car's pool holds just this one free object, so each Take must return it. The release
        // at the end of the loop makes that true for the second pass.
        ASSERT_EQ(car.Take(active), copy);
        ASSERT_NE(spawner->Instance(), nullptr) << "the owner's own listeners are always told";
        EXPECT_EQ(spawner->Instance()->GetSceneObject(), crateCopy) << "retaken from its pool";
        EXPECT_EQ(crateCopy->GetParent(), copy);
        // The crate's own flag is checked, since below a car taken inactive it cannot be active in
        // the hierarchy.
        EXPECT_TRUE(crateCopy->IsActiveSelf());
        EXPECT_EQ(scene.PoolOf(*crate).totalObjectsCount, 1);
        PoolsManager::ReleaseObject(copy);
    }
}

TEST(PrefabSpawner, DeeperInAPooledObjectKeepsItsCopyUntilTheObjectIsTakenOutActive) {
    SpawnScene scene;
    auto crate = MakeTemplate("Crate");
    PooledCar car(scene, *crate, true);

    SceneObject* copy = car.Take();
    SceneObject* roof = copy->FindChild("Roof");
    auto* spawner = roof->GetComponent<PrefabSpawner>();
    ASSERT_NE(spawner->Instance(), nullptr);
    SceneObject* crateCopy = spawner->Instance()->GetSceneObject();

    PoolsManager::ReleaseObject(copy);
    EXPECT_EQ(crateCopy->GetParent(), roof) << "only the listeners on the pooled object itself are told";
    EXPECT_TRUE(crateCopy->GetComponent<PooledObject>()->Used());

    // Creating the car may already have added releases, so the checks below look at the change and
    // not at the total.
    const int releases = crateCopy->GetComponent<SpawnProbe>()->releases;
    ASSERT_EQ(car.Take(false), copy);
    EXPECT_EQ(crateCopy->GetComponent<SpawnProbe>()->releases, releases) << "taken inactive: not told";
    // Puts the car back so that the next Take returns the same object, this time active.
    PoolsManager::ReleaseObject(copy);

    ASSERT_EQ(car.Take(true), copy);
    // Taken out active, the deeper spawner is told to reset: it gives its old copy back, one
    // release, and takes one again. The pool hands out the same object, so the pointer alone would
    // not show that anything happened.
    EXPECT_EQ(crateCopy->GetComponent<SpawnProbe>()->releases, releases + 1) << "replaced by a fresh copy";
    EXPECT_EQ(spawner->Instance()->GetSceneObject(), crateCopy);
    EXPECT_EQ(roof->ChildCount(), 1u);
    EXPECT_EQ(scene.PoolOf(*crate).totalObjectsCount, 1);
}

TEST(PrefabSpawner, RecursiveSpawnLeavesOneCopyPerSpawner) {
    SpawnScene scene;
    auto leaf = MakeTemplate("Leaf");
    // Two levels: the root spawner makes a Branch, and the Twig inside that Branch makes a Leaf.
    auto branch = SceneObject::CreateDetached("Branch");
    branch->AddComponent<PooledObject>();
    auto twig = SceneObject::CreateDetached("Twig");
    twig->AddComponent<PrefabSpawner>()->prefab = &leaf->GetTransform();
    branch->AttachChild(std::move(twig));
    PrefabSpawner* root = scene.MakeSpawner(branch.get());

    root->RecursiveSpawn();
    // The static form runs on top of the member form's result, so it must replace the copies made
    // by the first run instead of adding to them.
    PrefabSpawner::RecursiveSpawn(root->GetSceneObject());
    ASSERT_EQ(root->GetSceneObject()->ChildCount(), 1u);
    // Looked up only now, through the spawner, because the runs above may have exchanged the
    // copies.
    SceneObject* twigCopy = root->Instance()->GetSceneObject()->FindChild("Twig");
    ASSERT_NE(twigCopy, nullptr);
    EXPECT_EQ(twigCopy->ChildCount(), 1u);
    EXPECT_EQ(scene.PoolOf(*branch).usedObjets.size(), 1u);
    EXPECT_EQ(scene.PoolOf(*leaf).usedObjets.size(), 1u);
    // The free leaves and the one in use add up to all that were made, so none was lost or
    // destroyed outside the pool. The total itself is left open, as nested spawning may need more
    // than one.
    EXPECT_EQ(scene.PoolOf(*leaf).freeObjects.size() + 1u,
              static_cast<size_t>(scene.PoolOf(*leaf).totalObjectsCount));
}

}  // namespace
