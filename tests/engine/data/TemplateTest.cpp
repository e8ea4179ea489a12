// Templates and copies: references remapped into the copy, nested templates with overrides,
// creation-time calls only where the copy is active, listeners written in data, scenes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestTypes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/MathUtil.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "engine/data/Instantiate.hpp"

using namespace Engine;
using namespace DataTest;
using Calls = std::vector<std::string>;

namespace {

// Each test starts with an empty call list and ends by comparing the number of errors logged with
// expectedErrors, so an unforeseen error fails a test whose own checks all pass.
class Templates : public ::testing::Test {
protected:
    // gCalls is one global list shared by the whole test program, and some tests compare it in
    // full, so entries from an earlier test would break them.
    void SetUp() override { gCalls.clear(); }
    void TearDown() override {
        EXPECT_EQ(log.CountLevel(LogLevel::Error), expectedErrors) << "errors were logged";
    }

    // Members are built in this order, so the capture is already in place when the database and
    // the world are constructed, and it outlives both.
    LogCapture log;
    AssetDatabase db{Fixtures("content")};
    World world;
    size_t expectedErrors = 0;
};

}  // namespace

TEST_F(Templates, CopiesPointInsideReferencesAtTheCopyAndKeepTheOthers) {
    SceneObject* zombie = db.LoadTemplate("templates/zombie");
    ASSERT_NE(zombie, nullptr);
    SceneObject* outside = world.CreateObject("Outside");

    SceneObject* first = Instantiate(*zombie, nullptr, world);
    // A live copy changed at run time, then copied itself under a moved parent.
    first->GetComponent<Damage>()->outside = outside;
    // The template holds 2 here, so a 9 in the second copy can only have come from the live first
    // copy.
    first->GetComponent<Damage>()->nbrDamage = 9;
    SceneObject* parent = world.CreateObject("Parent");
    parent->GetTransform().SetLocalPosition({0.0f, 0.0f, 100.0f});
    SceneObject* second = Instantiate(*first, parent, world);

    for (SceneObject* copy : {first, second}) {
        SCOPED_TRACE(copy == first ? "copy of the template" : "copy of the live copy");
        auto* damage = copy->GetComponent<Damage>();
        Transform* body = copy->GetTransform().Find("Visual/Body");
        ASSERT_NE(body, nullptr);
        // In the second pass body lies under the second copy, so a reference still aimed at the
        // first copy's body would fail here.
        EXPECT_EQ(damage->target.Get(), body);
        EXPECT_EQ(damage->other.Get(), static_cast<Hittable*>(damage));
        // The material lies outside the copied tree, so both copies must share the very object the
        // database returns for that path.
        EXPECT_EQ(damage->material.Get(), db.Load<TestMaterial>("materials/skin"));
        EXPECT_EQ(damage->prefab.Get(), db.LoadTemplate("templates/crate_active"));
        ASSERT_EQ(damage->onHit.persistentCalls.size(), 1u);
        EXPECT_EQ(damage->onHit.persistentCalls[0].target.Get(),
                  body->GetSceneObject()->GetComponent<Recorder>());
        // life is declared by the base class Hittable with a default of 1, so 3.5 shows that
        // inherited fields are copied too.
        EXPECT_EQ(damage->life, 3.5f);
        EXPECT_EQ(body->GetLocalScale(), glm::vec3(2.0f));
        EXPECT_LT(Math::Angle(body->GetLocalRotation(), Math::Euler(0.0f, 90.0f, 0.0f)), 1e-3f);
        EXPECT_FALSE(body->GetSceneObject()->GetComponent<Hittable>()->IsEnabled());
        EXPECT_EQ(body->GetSceneObject()->GetComponent<Recorder>()->tag, "body");
    }
    EXPECT_EQ(second->GetComponent<Damage>()->nbrDamage, 9);
    EXPECT_EQ(second->GetComponent<Damage>()->outside.Get(), outside);
    EXPECT_EQ(second->GetParent(), parent);
    // The local position (1, 0, 2) under a parent at z 100 gives z 102; keeping the world position
    // instead would leave z at 2.
    EXPECT_EQ(second->GetTransform().GetPosition(), glm::vec3(1.0f, 0.0f, 102.0f));  // local placement kept

    // The template itself is untouched and still points into itself.
    EXPECT_EQ(zombie->GetComponent<Damage>()->nbrDamage, 2);
    EXPECT_EQ(zombie->GetComponent<Damage>()->target.Get(), zombie->GetTransform().Find("Visual/Body"));

    // Placed in world space, and a copy made from a component.
    SceneObject* placed =
        Instantiate(*zombie, {5.0f, 0.0f, 0.0f}, Math::Euler(0.0f, 90.0f, 0.0f), parent, world);
    // The parent sits at z 100, so the same numbers taken as a local position would end at (5, 0,
    // 100).
    EXPECT_LT(glm::length(placed->GetTransform().GetPosition() - glm::vec3(5.0f, 0.0f, 0.0f)), 1e-4f);
    // Passing a component copies the object that owns it, children included, and returns the
    // matching component of the new tree, as the lookup of Visual/Body below shows.
    Damage* fromComponent = Instantiate(*zombie->GetComponent<Damage>(), nullptr, world);
    ASSERT_NE(fromComponent, nullptr);
    EXPECT_NE(fromComponent, zombie->GetComponent<Damage>());
    EXPECT_EQ(fromComponent->target.Get(), fromComponent->GetTransform().Find("Visual/Body"));
}

TEST_F(Templates, ComponentsOfUnregisteredTypesAreReportedAndLeftOut) {
    SceneObject* original = world.CreateObject("Original");
    original->AddComponent<Unregistered>();
    original->AddComponent<Recorder>()->tag = "kept";
    SceneObject* copy = Instantiate(*original, nullptr, world);
    EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
    ASSERT_NE(copy->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Recorder>()->tag, "kept");
    EXPECT_TRUE(log.Contains("Cannot copy a component of type DataTest::Unregistered on \"Original\"",
                             LogLevel::Error));
    // The report checked above is the one error this test may log; TearDown would fail the test
    // without this.
    expectedErrors = 1;
}

TEST_F(Templates, NestedTemplatesTakeTheirOverrides) {
    SceneObject* convoy = db.LoadTemplate("templates/convoy");
    ASSERT_NE(convoy, nullptr);
    SceneObject* first = convoy->FindChild("First");
    SceneObject* second = convoy->FindChild("Second");
    ASSERT_TRUE(first && second);

    EXPECT_EQ(first->GetComponent<Damage>()->nbrDamage, 5);
    EXPECT_EQ(second->GetComponent<Damage>()->nbrDamage, 8);
    // References in overrides and in the outer file are relative to the outer root.
    EXPECT_EQ(second->GetComponent<Damage>()->target.Get(), convoy->GetTransform().Find("First/Cabin"));
    // The references cross over: the outer root points into Second while Second points into First,
    // which resolves only if paths start at the convoy and not at the truck.
    EXPECT_EQ(convoy->GetComponent<Damage>()->target.Get(), convoy->GetTransform().Find("Second/Cabin"));
    EXPECT_FALSE(first->FindChild("Lights")->IsActiveSelf());
    EXPECT_TRUE(second->FindChild("Lights")->IsActiveSelf());
    EXPECT_EQ(first->FindChild("Cabin")->GetComponent<Recorder>()->tag, "cabin");
    EXPECT_EQ(second->FindChild("Cabin")->GetComponent<Recorder>()->tag, "second cabin");
    EXPECT_EQ(second->GetComponent<Recorder>()->tag, "added");
    EXPECT_EQ(second->GetTransform().GetLocalPosition(), glm::vec3(0.0f, 0.0f, 10.0f));

    // The nested template keeps its own values.
    SceneObject* truck = db.LoadTemplate("templates/truck");
    // Loaded after the convoy, so an override written into the shared truck would show here as 8,
    // a changed cabin tag or an extra Recorder.
    EXPECT_EQ(truck->GetComponent<Damage>()->nbrDamage, 5);
    EXPECT_EQ(truck->FindChild("Cabin")->GetComponent<Recorder>()->tag, "cabin");
    EXPECT_EQ(truck->GetComponent<Recorder>(), nullptr);

    // A copy of the whole convoy points at its own first truck.
    SceneObject* copy = Instantiate(*convoy, nullptr, world);
    EXPECT_EQ(copy->FindChild("Second")->GetComponent<Damage>()->target.Get(),
              copy->GetTransform().Find("First/Cabin"));
}

TEST_F(Templates, CreationCallsRunOnlyWhereTheCopyIsActive) {
    struct Case {
        const char* name;
        const char* activate;  // the inactive object to switch on afterwards
        Calls atCopy;
        Calls atActivation;
    };
    // In the active crate only the lid is switched off, so the crate's calls come with the copy
    // and the lid's wait.
    const std::vector<Case> cases = {
        {"templates/crate_inactive", "", {}, {"crate:Awake", "crate:OnEnable", "lid:Awake", "lid:OnEnable"}},
        {"templates/crate_active", "Lid", {"crate:Awake", "crate:OnEnable"}, {"lid:Awake", "lid:OnEnable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* tpl = db.LoadTemplate(c.name);
        ASSERT_NE(tpl, nullptr);
        gCalls.clear();
        SceneObject* copy = Instantiate(*tpl, nullptr, world);
        EXPECT_EQ(gCalls, c.atCopy);
        world.Tick(0.02f);
        // Drops what the tick recorded, such as Start calls, so the next list holds only what
        // SetActive itself causes.
        gCalls.clear();
        copy->GetTransform().Find(c.activate)->GetSceneObject()->SetActive(true);
        EXPECT_EQ(gCalls, c.atActivation);
        EXPECT_FALSE(tpl->IsActiveInHierarchy());
    }
}

TEST_F(Templates, DataListenersRunOnTheCopyWithTheirArgumentsBeforeCodeListeners) {
    SceneObject* button = db.LoadTemplate("templates/button");
    ASSERT_NE(button, nullptr);
    SceneObject* copy = Instantiate(*button, nullptr, world);
    copy->FindChild("Label")->GetComponent<Recorder>()->tag = "copy";
    auto* damage = copy->GetComponent<Damage>();
    damage->onHit.AddListener([] { gCalls.push_back("code"); });

    gCalls.clear();
    damage->onHit.Invoke();
    // std::to_string writes a float with six decimals, hence 2.000000 for a life of 2.
    EXPECT_EQ(gCalls, (Calls{"copy:Note:clicked", "AddScore:3", "SetLife:2.000000", "copy:Follow:Icon",
                             "copy:Ping", "code"}));
    EXPECT_EQ(damage->score, 3);
    EXPECT_FALSE(copy->FindChild("Icon")->IsActiveSelf());
    // The template's own objects were not the targets.
    EXPECT_EQ(button->GetComponent<Damage>()->score, 0);
    EXPECT_TRUE(button->FindChild("Icon")->IsActiveSelf());
}

TEST_F(Templates, ScenesBuildTheirRootsIntoTheWorld) {
    std::vector<SceneObject*> roots = db.LoadScene("scenes/main", world);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(world.Find("Player"), roots[0]);
    SceneObject* enemy = world.Find("Enemy");
    ASSERT_EQ(enemy, roots[1]);
    // The player's target lies in the other root's tree, so references must be resolved across the
    // whole scene and not root by root.
    EXPECT_EQ(roots[0]->GetComponent<Damage>()->target.Get(),
              &world.Find("Enemy/Visual/Body")->GetTransform());
    EXPECT_EQ(enemy->GetComponent<Damage>()->nbrDamage, 4);
    EXPECT_EQ(enemy->GetTransform().GetLocalPosition(), glm::vec3(1.0f, 0.0f, 2.0f));
    // No Start appears because the world has not ticked since the scene was built.
    EXPECT_THAT(gCalls, ::testing::ElementsAre("body:Awake", "body:OnEnable"));
    EXPECT_THAT(db.Problems(), ::testing::IsEmpty());
}
