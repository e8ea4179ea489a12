// The pool service: copy names, preloading, reuse order, the requested active state, releases and
// their warnings, the fallbacks without a manager or a pool, and the delayed releases.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/data/TypeInfo.hpp"
#include "support/FieldOf.hpp"
#include "toolkit/pooling/DelayedDestroy.hpp"
#include "toolkit/pooling/PooledObject.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

namespace QEL::Toolkit::Pooling::Testing {

// Counts what its object goes through.
class PoolProbe : public Engine::Component, public PooledObjectListener {
public:
    int awakes = 0;
    int resets = 0;
    int releases = 0;
    void OnReset() override { ++resets; }
    void OnRelease() override { ++releases; }

protected:
    // Tells whether creation-time code has run: an object that has been inactive since its
    // creation keeps this at 0 until it is first activated.
    void Awake() override { ++awakes; }
};
ENGINE_REGISTER_COMPONENT(PoolProbe, Engine::Component);

// Owns routines started in tests.
class RoutineHost : public Engine::Component {};
ENGINE_REGISTER_COMPONENT(RoutineHost, Engine::Component);

}  // namespace QEL::Toolkit::Pooling::Testing

namespace {

using namespace QEL::Toolkit::Pooling;
using Engine::LogLevel;
using Engine::SceneObject;
using QEL::Toolkit::Pooling::Testing::PoolProbe;
using QEL::Toolkit::Pooling::Testing::RoutineHost;

// The expected frame counts below rest on this step: a delay of 0.05 s is not over after two
// frames (0.04 s) but is after three (0.06 s).
constexpr float kFrame = 0.02f;
// Follows the object's name with no space between, so the full message reads "Pooled object
// Car_0destroyed whereas...". The tests match it letter for letter.
constexpr const char* kDestroyWarning =
    "destroyed whereas not ready. You should not destroy a pooled , but use the PoolsManager";

// A detached template: PooledObject (when poolable) and a probe on the root, a probe on a child.
struct Template {
    // Owns the whole template tree, and the two raw pointers below point into it. Destroying a
    // Template is how a test makes a pool's template disappear.
    std::unique_ptr<SceneObject> root;
    PooledObject* pooled = nullptr;
    PoolProbe* probe = nullptr;

    // With `poolable` false, `pooled` stays null, so copies must then be requested through `probe`
    // and not through PoolScene::Take.
    explicit Template(const std::string& name, bool poolable = true)
        : root(SceneObject::CreateDetached(name)) {
        if (poolable) pooled = root->AddComponent<PooledObject>();
        probe = root->AddComponent<PoolProbe>();
        auto wheel = SceneObject::CreateDetached("Wheel");
        wheel->AddComponent<PoolProbe>();
        root->AttachChild(std::move(wheel));
    }
};

// Finds the child by its name, which a copy shares with its template. There is no null check, so
// it suits only copies of a Template.
PoolProbe* WheelProbe(const SceneObject& copy) {
    return copy.FindChild("Wheel")->GetComponent<PoolProbe>();
}

// A world with a pool container and, when asked, a manager configured as a scene would be.
struct PoolScene {
    // First member, so it is built before the world and destroyed after it, and covers what the
    // manager logs while preloading.
    Engine::LogCapture log;
    Engine::World world;
    SceneObject* container = nullptr;
    SceneObject* run = nullptr;
    PoolsManager* manager = nullptr;

    explicit PoolScene(bool withManager = true,
                       const std::vector<PoolsManager::PreloadPrefab>& preload = {}) {
        container = world.CreateObject("PoolsContainer");
        run = world.CreateObject("Run");
        // The offset lets a test tell a local position from a world one; with the parent at the
        // origin both would be equal.
        run->GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
        if (!withManager) return;
        // The manager is put together on a detached tree, because preloading happens when the tree
        // enters the world. Container and preload list must be in place by then; filled in after
        // Adopt, they would come too late.
        auto tree = SceneObject::CreateDetached("Pools");
        PoolsManager* m = tree->AddComponent<PoolsManager>();
        // The tests reach these two fields by name and type, so renaming one or changing its type
        // in PoolsManager means changing it here too.
        FieldOf<Engine::Ref<Engine::Transform>>(*m, "poolsContainer") = &container->GetTransform();
        FieldOf<std::vector<PoolsManager::PreloadPrefab>>(*m, "preloadPrefabs") = preload;
        world.Adopt(std::move(tree));
        manager = m;
    }

    Engine::Transform* Run() const { return &run->GetTransform(); }
    // The position is relative to Run. The result is null when the manager returns no copy, so
    // callers that go on to use it rely on success.
    SceneObject* Take(Template& t, bool active = true, glm::vec3 position = glm::vec3(0.0f)) {
        PooledObject* p =
            PoolsManager::InstantiatePrefab(t.pooled, Run(), position, glm::quat(1, 0, 0, 0), active);
        return p ? p->GetSceneObject() : nullptr;
    }
    // Pools are keyed by the instance ID of the template's root. `at` throws when there is no such
    // pool, so the manager must exist, the pool must have been created and the template must still
    // be alive.
    const PoolsManager::Pool& PoolOf(const Template& t) const {
        return manager->Pools().at(static_cast<int>(t.root->GetInstanceID()));
    }
};

TEST(PoolsManager, NamesCopiesAfterTheTemplateOnePoolPerTemplateAndNumbersAgainAfterClear) {
    Template car("Car");
    PoolScene scene;
    SceneObject* first = scene.Take(car);
    // Passing another component of the template finds the same pool and returns the copy's one.
    PoolProbe* secondProbe =
        PoolsManager::InstantiatePrefab(car.probe, scene.Run(), {}, glm::quat(1, 0, 0, 0), true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(secondProbe, nullptr);
    EXPECT_EQ(first->Name(), "Car_0");
    EXPECT_EQ(secondProbe->GetSceneObject()->Name(), "Car_1");
    EXPECT_NE(secondProbe, car.probe);
    // Both requests came from the same root, one through its PooledObject and one through its
    // probe, so they share one pool holding two copies.
    EXPECT_EQ(scene.manager->Pools().size(), 1u);
    EXPECT_EQ(scene.PoolOf(car).totalObjectsCount, 2);
    EXPECT_EQ(first->GetComponent<PooledObject>()->PoolId(), static_cast<int>(car.root->GetInstanceID()));

    PoolsManager::ReleaseObject(first);
    // These references report whether their object is still alive, so they can be asked after the
    // copies are destroyed, which the raw pointers could not. One copy is waiting and one is in
    // use, as clearing has to deal with both.
    Engine::Ref<SceneObject> freeCopy(first), usedCopy(secondProbe->GetSceneObject());
    scene.world.Tick(kFrame);
    scene.world.SendApplicationQuit();  // clears the pools
    // The pool's entry outlives the clearing, only emptied: the lookup by template still succeeds.
    // The copies themselves are gone after the next Tick.
    EXPECT_EQ(scene.PoolOf(car).totalObjectsCount, 0);
    EXPECT_TRUE(scene.PoolOf(car).freeObjects.empty());
    EXPECT_TRUE(scene.PoolOf(car).usedObjets.empty());
    scene.world.Tick(kFrame);
    EXPECT_FALSE(freeCopy.IsAlive());
    EXPECT_FALSE(usedCopy.IsAlive());
    EXPECT_EQ(scene.log.Count("Pooled object ", LogLevel::Warning), 0u)
        << "cleared copies are destroyed quietly";

    // The number in the name starts over with the emptied pool, so a name is not unique over the
    // life of the manager.
    EXPECT_EQ(scene.Take(car)->Name(), "Car_0");
}

TEST(PoolsManager, PreloadedCopiesWaitInactiveAndAreReusedOldestFirstBeforeTheFifthIsMade) {
    Template car("Car");
    // The preload runs inside this constructor, so the three copies are already waiting under the
    // container on the next line.
    PoolScene scene(true, {{car.pooled, 3}});
    ASSERT_EQ(scene.container->ChildCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const SceneObject* copy = scene.container->GetChild(i);
        EXPECT_EQ(copy->Name(), "Car_" + std::to_string(i));
        EXPECT_FALSE(copy->IsActiveSelf());
        EXPECT_EQ(copy->GetComponent<PoolProbe>()->awakes, 0)
            << "an inactive copy runs no creation-time code";
        EXPECT_FALSE(copy->GetComponent<PooledObject>()->Used());
    }
    EXPECT_EQ(scene.PoolOf(car).totalObjectsCount, 3);

    const glm::vec3 position(1.0f, 2.0f, 3.0f);
    // Rounds 0 to 2 take the waiting copies in the order they were made. Round 3 finds none left,
    // so the pool makes "Car_3". The checks are the same for reused and new copies.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        SceneObject* copy = scene.Take(car, true, position);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Name(), "Car_" + std::to_string(i));
        EXPECT_EQ(copy->GetParent(), scene.run);
        EXPECT_TRUE(copy->IsActiveInHierarchy());
        // For a reused copy this is the delayed creation-time call: it was 0 while the copy waited
        // and becomes 1 at its first activation.
        EXPECT_EQ(copy->GetComponent<PoolProbe>()->awakes, 1);
        EXPECT_EQ(copy->GetTransform().GetLocalPosition(), position) << "the position is local to the parent";
        // The parent stands at (10, 0, 0), so the local (1, 2, 3) must come out as (11, 2, 3) in
        // the world.
        EXPECT_EQ(copy->GetTransform().GetPosition(), position + glm::vec3(10.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(scene.container->ChildCount(), 0u);
    EXPECT_EQ(scene.PoolOf(car).totalObjectsCount, 4);
    EXPECT_EQ(scene.PoolOf(car).usedObjets.size(), 4u);

    // Turns the pool's present size into the preload count: it was configured as 3, a fourth copy
    // was made, and 4 is saved. All four are in use at this point, so copies handed out are
    // counted as well.
    scene.manager->SaveCurrentToPreloading();
    ASSERT_EQ(scene.manager->PreloadPrefabs().size(), 1u);
    EXPECT_EQ(scene.manager->PreloadPrefabs()[0].prefab.Get(), car.pooled);
    EXPECT_EQ(scene.manager->PreloadPrefabs()[0].preloadCount, 4);
}

// The waiting copies form a queue: b is given back first and so leaves first, although a is the
// older copy.
TEST(PoolsManager, ReleasedCopiesComeBackInTheOrderTheyWereReleased) {
    Template car("Car");
    PoolScene scene;
    SceneObject* a = scene.Take(car);
    SceneObject* b = scene.Take(car);
    PoolsManager::ReleaseObject(b);
    PoolsManager::ReleaseObject(a);
    EXPECT_EQ(b->GetParent(), scene.container);
    EXPECT_FALSE(b->IsActiveSelf());
    EXPECT_EQ(scene.Take(car), b);
    EXPECT_EQ(scene.Take(car), a);
    // Both copies are out again, so a new one is made, numbered after the two that exist.
    EXPECT_EQ(scene.Take(car)->Name(), "Car_2");
}

// A bounded pool with none waiting takes back the copy handed out longest ago, even when copies
// were given back and taken again in between, and never creates past its bound.
TEST(PoolsManager, ABoundedPoolHandsOutAgainTheCopyTakenLongestAgo) {
    Template spark("Spark");
    PoolsManager::PreloadPrefab bounded{spark.pooled, 3};
    // The bound equals the preload count, so all the copies exist from the start and a request
    // with none waiting can be met only by taking one back.
    bounded.maxCount = 3;
    PoolScene scene(true, {bounded});
    SceneObject* a = scene.Take(spark);
    SceneObject* b = scene.Take(spark);
    SceneObject* c = scene.Take(spark);
    // Giving a back and taking it again moves it to the end of the line. The copies in use were a,
    // b, c; then b, c; and now b, c, a.
    PoolsManager::ReleaseObject(a);
    ASSERT_EQ(scene.Take(spark), a);  // handed out last now: b, c, a

    // The fourth request with three copies in use: b is taken back and handed out again within
    // this one call, which leaves the order c, a, b.
    SceneObject* d = scene.Take(spark);
    EXPECT_EQ(d, b);
    EXPECT_EQ(b->GetParent(), scene.run);
    EXPECT_TRUE(b->IsActiveSelf());
    EXPECT_EQ(b->GetComponent<PoolProbe>()->releases, 2) << "given back (preload, bound), then taken";
    // One reset for each time it was handed out. A copy taken back by the bound goes through the
    // full release and reset, so its listeners must cope with both in the same call.
    EXPECT_EQ(b->GetComponent<PoolProbe>()->resets, 2);
    EXPECT_EQ(scene.Take(spark), c);
    EXPECT_EQ(scene.PoolOf(spark).totalObjectsCount, 3);
    EXPECT_EQ(scene.PoolOf(spark).usedObjets.size(), 3u);
    EXPECT_EQ(scene.log.Count("", LogLevel::Warning), 0u);

    // An unbounded pool grows instead.
    Template car("Car");
    // No maxCount is set here. The first request takes the preloaded Car_0, and the second makes
    // Car_1 instead of taking Car_0 back.
    PoolScene plain(true, {{car.pooled, 1}});
    plain.Take(car);
    EXPECT_EQ(plain.Take(car)->Name(), "Car_1");
}

// Listeners of the own object are always told; those below only when active in the scene.
TEST(PoolsManager, CopyIsBornInTheRequestedStateAndTheTemplateKeepsItsOwn) {
    struct Case {
        bool templateActive;
        bool startActive;
        int awakes;       // creation-time calls the fresh copy ran
        int wheelResets;  // OnReset heard by the child's listener
    };
    // Each pair of expected counts follows startActive alone; the template's own active state
    // changes neither. An active template asked for an inactive copy must not let that copy run
    // its creation-time code even briefly.
    const Case cases[] = {
        {true, false, 0, 0},
        {true, true, 1, 1},
        {false, true, 1, 1},
        {false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "template active " << c.templateActive << ", start " << c.startActive);
        Template car("Car");
        car.root->SetActive(c.templateActive);
        PoolScene scene;
        // A new scene for each row, so this copy is freshly made and not one left by an earlier
        // row.
        SceneObject* copy = scene.Take(car, c.startActive);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->IsActiveSelf(), c.startActive);
        // Guards against making a copy by switching the shared template on or off and leaving it
        // that way.
        EXPECT_EQ(car.root->IsActiveSelf(), c.templateActive);
        EXPECT_EQ(copy->GetComponent<PoolProbe>()->awakes, c.awakes);
        // The root's listener is told even when the copy starts inactive, so OnReset can run on an
        // object whose Awake has not run yet.
        EXPECT_EQ(copy->GetComponent<PoolProbe>()->resets, 1);
        EXPECT_EQ(WheelProbe(*copy)->resets, c.wheelResets);

        // Given back, the copy is deactivated first: only the own object's listener hears it.
        PoolsManager::ReleaseObject(copy);
        EXPECT_EQ(copy->GetComponent<PoolProbe>()->releases, 1);
        EXPECT_EQ(WheelProbe(*copy)->releases, 0);
        // Taken again, it is reused in the requested state.
        EXPECT_EQ(scene.Take(car, c.startActive), copy);
        EXPECT_EQ(copy->IsActiveSelf(), c.startActive);
        // Reusing a copy resets it again: one call for the first hand-out and one for this.
        EXPECT_EQ(copy->GetComponent<PoolProbe>()->resets, 2);
    }
}

TEST(PoolsManager, ReleasingTwiceWarnsAndChangesNothing) {
    Template car("Car");
    PoolScene scene;
    SceneObject* copy = scene.Take(car);
    PoolsManager::ReleaseObject(copy);
    // The copy is already waiting, so this call must do no more than warn. Were it queued a second
    // time, the two requests at the end would both get the same object.
    PoolsManager::ReleaseObject(copy);
    EXPECT_EQ(scene.log.Count("Releasing a non used object", LogLevel::Warning), 1u);
    EXPECT_EQ(scene.PoolOf(car).freeObjects.size(), 1u);
    EXPECT_EQ(copy->GetComponent<PoolProbe>()->releases, 1);
    // Gives any destruction put off to the end of the frame the chance to happen, so the next line
    // also proves that the second release did not destroy the copy.
    scene.world.Tick(kFrame);
    EXPECT_EQ(scene.Take(car), copy);
    EXPECT_EQ(scene.Take(car)->Name(), "Car_1");
}

TEST(PoolsManager, ObjectsOfNoPoolAreDestroyedAtTheEndOfTheFrame) {
    struct Case {
        const char* what;
        bool withManager;
        bool poolable;
        bool removeFromPool;
        bool throughPooledObject;  // ReleasePooledObject rather than ReleaseObject
    };
    // Three ways to belong to no pool: the template has no PooledObject, the copy was taken out of
    // its pool, or the scene has no manager. Where the copy has a PooledObject, both release calls
    // are tried.
    const Case cases[] = {
        {"no PooledObject", true, false, false, false},
        {"removed from its pool", true, true, true, false},
        {"removed from its pool, given as PooledObject", true, true, true, true},
        {"no manager", false, true, false, false},
        {"no manager, given as PooledObject", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Template car("Car", c.poolable);
        PoolScene scene(c.withManager);
        // Asks through the probe, since the first row's template has no PooledObject to pass.
        PoolProbe* probe = PoolsManager::InstantiatePrefab(car.probe, scene.Run(), {1.0f, 0.0f, 0.0f},
                                                           glm::quat(1, 0, 0, 0), false);
        ASSERT_NE(probe, nullptr);
        SceneObject* copy = probe->GetSceneObject();
        // Only a pooled copy gets a number in its name. In the other rows the copy keeps the
        // template's plain name, but parent, position and active state are honoured all the same.
        const bool pooled = c.poolable && c.withManager;
        EXPECT_EQ(copy->Name(), pooled ? "Car_0" : "Car");
        EXPECT_EQ(copy->GetParent(), scene.run);
        EXPECT_FALSE(copy->IsActiveSelf());
        EXPECT_EQ(copy->GetTransform().GetLocalPosition(), glm::vec3(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(scene.log.Count(
                      "Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene",
                      LogLevel::Warning),
                  c.poolable && !c.withManager ? 1u : 0u);

        // After this the copy still carries its PooledObject but no longer counts as the pool's,
        // so releasing it destroys it.
        if (c.removeFromPool) copy->GetComponent<PooledObject>()->RemoveFromPool();
        Engine::Ref<SceneObject> alive(copy);
        if (c.throughPooledObject) {
            PoolsManager::ReleasePooledObject(copy->GetComponent<PooledObject>());
        } else {
            PoolsManager::ReleaseObject(copy);
        }
        EXPECT_TRUE(alive.IsAlive()) << "not before the end of the frame";
        // Until the end of the frame the object stays where it was; it is not moved to the
        // container on its way out.
        EXPECT_EQ(copy->GetParent(), scene.run);
        scene.world.Tick(kFrame);
        EXPECT_FALSE(alive.IsAlive());
        EXPECT_EQ(scene.log.CountLevel(LogLevel::Error), 0u);
    }
}

// Unlike an object of no pool, one that claims an unknown pool is not destroyed: it stays in the
// scene, active and marked as in use.
TEST(PoolsManager, APoolIdThatNamesNoPoolWarnsAndLeavesTheObjectWhereItIs) {
    Template car("Car");
    PoolScene scene;
    // Copied by the engine directly, around the manager, so the copy has a PooledObject that no
    // pool knows about.
    SceneObject* copy = Engine::Instantiate(*car.root, scene.run, scene.world);
    copy->GetComponent<PooledObject>()->AddToPool(12345);
    Engine::Ref<SceneObject> alive(copy);
    PoolsManager::ReleaseObject(copy);
    // Destruction waits for the end of the frame, so a Tick is needed before the object can be
    // said to have survived.
    scene.world.Tick(kFrame);
    EXPECT_EQ(scene.log.Count("Releasing used object but no pool found", LogLevel::Warning), 1u);
    ASSERT_TRUE(alive.IsAlive());
    EXPECT_EQ(copy->GetParent(), scene.run);
    EXPECT_TRUE(copy->IsActiveSelf());
    EXPECT_TRUE(copy->GetComponent<PooledObject>()->Used());
}

TEST(PoolsManager, ReleaseAllPooledChildrenGivesBackOnlyTheCopiesInUse) {
    Template car("Car");
    PoolScene scene;
    // The pool container sits under the parent, so the parent also holds a free copy.
    scene.container->GetTransform().SetParent(scene.Run(), false);
    SceneObject* active = scene.Take(car);
    // Inactive but in use, so the search for children must not skip inactive objects.
    SceneObject* inactive = scene.Take(car, false);
    SceneObject* released = scene.Take(car);
    // Now waits in the container, which sits below Run, so the search meets it as well and has to
    // leave it alone. Releasing it again would log the warning counted below.
    PoolsManager::ReleaseObject(released);
    SceneObject* plain = scene.world.CreateObject("Plain", scene.run);

    PoolsManager::ReleaseAllPooledChildren(scene.Run());
    EXPECT_EQ(scene.log.Count("Releasing a non used object", LogLevel::Warning), 0u);
    for (SceneObject* copy : {active, inactive, released}) {
        EXPECT_FALSE(copy->GetComponent<PooledObject>()->Used());
        EXPECT_EQ(copy->GetParent(), scene.container);
        // Exactly one for each: the first two were released by the sweep, the third by the direct
        // call before it.
        EXPECT_EQ(copy->GetComponent<PoolProbe>()->releases, 1);
    }
    EXPECT_EQ(scene.PoolOf(car).freeObjects.size(), 3u);
    EXPECT_TRUE(scene.PoolOf(car).usedObjets.empty());
    EXPECT_EQ(plain->GetParent(), scene.run) << "objects without PooledObject are left alone";
}

TEST(PoolsManager, APoolWhoseTemplateIsGoneIsDroppedAndItsCopiesDieQuietly) {
    // Held by pointer so that the template can be destroyed in the middle of the test, while its
    // pool and copies still exist.
    auto zombie = std::make_unique<Template>("Zombie");
    Template coin("Coin");
    PoolScene scene;
    Engine::Ref<SceneObject> handedOut(scene.Take(*zombie));
    Engine::Ref<SceneObject> waiting(scene.Take(*zombie));
    PoolsManager::ReleaseObject(waiting.Get());
    // A copy of a pool that stays, held by the handed-out one (as its spawners would).
    Engine::Ref<SceneObject> heldCoin(
        PoolsManager::InstantiatePrefab(coin.pooled, &handedOut->GetTransform())->GetSceneObject());
    // Read while the template exists, because the pool is looked up by this ID after the template
    // is gone.
    const int oldPool = static_cast<int>(zombie->root->GetInstanceID());

    EXPECT_EQ(scene.manager->DropPoolsWithoutTemplate(), 0) << "every template is there";
    // From here the zombie pool has no template. The coin's template stays alive, so just one pool
    // is dropped.
    zombie.reset();  // replaced by a reload
    Template newZombie("Zombie");
    EXPECT_EQ(scene.manager->DropPoolsWithoutTemplate(), 1);
    // The pool's entry itself is removed, unlike on application quit, where an emptied pool stays
    // listed.
    EXPECT_EQ(scene.manager->Pools().count(oldPool), 0u);
    scene.world.Tick(kFrame);
    // The waiting copy goes with its pool, as nothing could hand it out any more. The one handed
    // out is left to whoever holds it.
    EXPECT_FALSE(waiting.IsAlive());
    ASSERT_TRUE(handedOut.IsAlive()) << "still in the level until given back";

    // The new version's copies start a pool of their own.
    SceneObject* fresh = scene.Take(newZombie);
    // The new template has the same name but its own instance ID, so its pool starts counting at
    // 0. Matching by name would have mixed old and new copies.
    EXPECT_EQ(fresh->Name(), "Zombie_0");
    // This copy's own pool is gone, so giving it back ends in its destruction. The coin below it
    // is rescued first, or it would die with its parent and leave the coin pool listing a dead
    // object.
    PoolsManager::ReleaseObject(handedOut.Get());
    scene.world.Tick(kFrame);
    EXPECT_FALSE(handedOut.IsAlive());
    ASSERT_TRUE(heldCoin.IsAlive()) << "given back to its own pool first";
    EXPECT_FALSE(heldCoin->GetComponent<PooledObject>()->Used());
    EXPECT_EQ(scene.PoolOf(coin).freeObjects.size(), 1u);
    // Only `fresh` is counted: the old zombie did not slip into the new pool when it was given
    // back.
    EXPECT_EQ(scene.PoolOf(newZombie).usedObjets.size(), 1u);
    // A dropped pool is a normal event, so neither the warning for a destroyed copy nor one of the
    // release warnings may appear.
    EXPECT_EQ(scene.log.Count("Pooled object ", LogLevel::Warning), 0u);
    EXPECT_EQ(scene.log.Count("Releasing", LogLevel::Warning), 0u);
}

TEST(PooledObject, DestroyingACopyInUseWarnsWithItsName) {
    Template car("Car");
    PoolScene scene;
    SceneObject* copy = scene.Take(car);
    // Destroys at once, so the warning can be checked without a Tick.
    scene.world.DestroyImmediate(copy);
    EXPECT_EQ(scene.log.Count(std::string("Pooled object Car_0") + kDestroyWarning, LogLevel::Warning), 1u);

    // Detached copies and plain copies go quietly.
    scene.log.Clear();
    SceneObject* detached = scene.Take(car);
    // The way to destroy a pooled copy on purpose: once it is out of the pool, the same call logs
    // nothing.
    detached->GetComponent<PooledObject>()->RemoveFromPool();
    scene.world.DestroyImmediate(detached);
    scene.world.DestroyImmediate(Engine::Instantiate(*car.root, scene.run, scene.world));
    EXPECT_EQ(scene.log.Count("Pooled object ", LogLevel::Warning), 0u);
}

// With a manager the object returns to its pool, without one it is destroyed, and in both cases in
// the first frame whose summed time reaches the delay.
TEST(DelayedDestroy, GivesItsObjectBackOnceTheDelayHasPassed) {
    struct Case {
        const char* fields;  // as a template sets them
        float timeScale;
        bool withManager;
        // Example for 0.045 at half speed: a frame adds 0.01 s, so after four frames 0.04 s have
        // passed and after five 0.05 s, which makes it frame 5. At time scale 0 only the row with
        // unscaledTime ever gets there, in frame 3.
        int releaseFrame;  // the frame (from 1) in which the object goes; 0: not within 10 frames
    };
    const Case cases[] = {
        {R"({"delay": 0})", 1.0f, true, 1},    {R"({"delay": 0})", 1.0f, false, 1},
        {R"({"delay": 0.05})", 1.0f, true, 3}, {R"({"delay": 0.045})", 0.5f, true, 5},
        {R"({"delay": 0.05})", 0.0f, true, 0}, {R"({"delay": 0.05, "unscaledTime": true})", 0.0f, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fields << " at time scale " << c.timeScale
                                        << (c.withManager ? "" : " without a manager"));
        Template effect("Effect");
        auto* delayed = effect.root->AddComponent<DelayedDestroy>();
        std::vector<Engine::DataError> errors;
        Engine::ReadContext context("effect.json", &errors);
        // Fills the template's component from JSON the way a data file would, before a copy is
        // made, so the copies start out with these values.
        Engine::ReadFields(Engine::TypeInfoOf<DelayedDestroy>(), delayed, Engine::Json::parse(c.fields),
                           context);
        ASSERT_TRUE(errors.empty());

        PoolScene scene(c.withManager);
        scene.world.GetClock().SetTimeScale(c.timeScale);
        Engine::Ref<SceneObject> copy(scene.Take(effect));
        // Leaving looks different in the two setups: a pooled copy is switched off, one without a
        // manager is destroyed. Testing IsAlive first keeps the second half from touching a dead
        // object.
        auto gone = [&] { return !copy.IsAlive() || !copy->IsActiveSelf(); };
        int frame = 0;
        // The limit of 10 frames ends the loop when the delay cannot pass, as at time scale 0.
        while (frame < 10 && !gone()) {
            scene.world.Tick(kFrame);
            ++frame;
        }
        EXPECT_EQ(gone() ? frame : 0, c.releaseFrame);
        // Without a manager the copy has been destroyed, so there is nothing to take again.
        if (!c.withManager) {
            EXPECT_FALSE(copy.IsAlive());
            continue;
        }
        // This copy is still out, so another request would make a new one instead of reusing it.
        if (c.releaseFrame == 0) continue;
        EXPECT_EQ(copy->GetParent(), scene.container);

        // Taken again, it lives the whole delay again.
        EXPECT_EQ(scene.Take(effect), copy.Get());
        // Starts counting frames again. Were the elapsed time kept from the first use, the reused
        // copy would go in frame 1 and not after the full delay.
        for (frame = 0; frame < 10 && !gone();) {
            scene.world.Tick(kFrame);
            ++frame;
        }
        EXPECT_EQ(frame, c.releaseFrame);
    }
}

TEST(PoolsManager, DelayReleaseObjectReleasesAfterTheDelayThenEndsAFrameLater) {
    Template car("Car");
    PoolScene scene;
    // The routine runs on an object of its own, so its owner stays active when the copy is
    // switched off by the release.
    auto* host = scene.world.CreateObject("Host")->AddComponent<RoutineHost>();
    SceneObject* copy = scene.Take(car);
    host->StartRoutine(PoolsManager::DelayReleaseObject(copy, 0.05f));
    int frame = 0;
    // Asks the copy itself whether it is in use, because a pooled copy stays alive after its
    // release. The limit keeps the loop from hanging if that never happens.
    while (frame < 10 && copy->GetComponent<PooledObject>()->Used()) {
        scene.world.Tick(kFrame);
        ++frame;
    }
    EXPECT_EQ(frame, 3) << "released in the first frame at or past 0.05 s of game time";
    EXPECT_EQ(copy->GetParent(), scene.container);
    // The release happens inside the routine, which then waits one more frame. Code that counts
    // active routines still sees it in the frame of the release.
    EXPECT_EQ(scene.world.ActiveRoutineCount(), 1u);
    scene.world.Tick(kFrame);
    EXPECT_EQ(scene.world.ActiveRoutineCount(), 0u);
}

}  // namespace
