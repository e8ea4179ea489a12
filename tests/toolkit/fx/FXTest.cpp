// Effects: placement of the played copy, what a play starts (and what an empty effect leaves
// alone), remote animator triggers by id, and billboards facing the main camera.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimatorController.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "toolkit/fx/FX.hpp"
#include "toolkit/fx/FXAnimatorTrigger.hpp"
#include "toolkit/fx/FXCamShake.hpp"
#include "toolkit/fx/FacingCamera.hpp"

namespace {

using namespace QEL::Toolkit;
using Engine::SceneObject;
using Vibration::VibrationManager;
using Vibration::VibrationType;

// The tests play effect templates in a bare World and check what happens to the copy and to
// objects around it. MakeTemplate builds a template outside the world, PlayInstance or
// TryPlayInstance puts a copy into it, and the copy's parent, pose, animator, particles and sound
// are then inspected. Effects on others are observed through trigger receivers, camera shakes and
// captured log lines, so these have to be set up before the play. All animators share the
// fixture's controller, which declares the triggers in use.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f) << what;
}
// A quaternion and its negation stand for the same rotation, so comparing components could reject
// a correct result. For unit quaternions the absolute dot product is 1 exactly when the rotations
// agree.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected, const std::string& what) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-4f) << what;
}

class FXTest : public ::testing::Test {
protected:
    // "Play" is the trigger expected on the copy's own animator, while "Open" and "Close" are sent
    // to receivers. The vibration history is kept outside the fixture and is reset so that no test
    // starts with another's, and the null audio backend takes the place of real output.
    FXTest() {
        controller.AddTrigger("Play");
        controller.AddTrigger("Open");
        controller.AddTrigger("Close");
        VibrationManager::ResetHistory();
        Engine::AudioSystem::Install(world, Engine::AudioBackendKind::Null);
    }

    // A detached effect template: animator on the root, one particle system on a child.
    FX* MakeTemplate() {
        // The fixture owns the template. A second call replaces it and destroys the first, after
        // which the FX pointer returned earlier must not be used.
        templ = SceneObject::CreateDetached("HitFX");
        FX* fx = templ->AddComponent<FX>();
        Engine::Animator* animator = templ->AddComponent<Engine::Animator>();
        animator->runtimeAnimatorController = &controller;
        auto sparks = SceneObject::CreateDetached("Sparks");
        auto* particles = sparks->AddComponent<Engine::ParticleSystem>();
        // With this off, particles seen playing on a copy were started by the effect and not by
        // their own awakening.
        particles->main.playOnAwake = false;
        // Only ownership moves here; the object stays where it is.
        templ->AttachChild(std::move(sparks));
        // The FX is returned with its animator and particlesArray fields unset, so a test that
        // wants these parts played has to link them itself.
        return fx;
    }

    // Several receivers may be given the same id, and each gets an animator of its own, so the
    // tests can tell which of them was reached.
    FXAnimatorTrigger* MakeReceiver(const std::string& id) {
        SceneObject* o = world.CreateObject("Door_" + id);
        auto* animator = o->AddComponent<Engine::Animator>();
        animator->runtimeAnimatorController = &controller;
        auto* receiver = o->AddComponent<FXAnimatorTrigger>();
        receiver->SetId(id);
        receiver->SetAnimator(animator);
        return receiver;
    }

    // Looks the animator up on the object instead of asking the receiver for it. The result is
    // dereferenced unchecked, which relies on MakeReceiver having added one.
    static Engine::Animator& AnimatorOf(const FXAnimatorTrigger& r) {
        return *r.GetSceneObject()->GetComponent<Engine::Animator>();
    }

    Engine::World world;
    Engine::AnimatorController controller;
    std::unique_ptr<SceneObject> templ;
};

TEST_F(FXTest, PlayInstancePlacesTheCopy) {
    SceneObject* container = world.CreateObject("Container");
    // Container, spawner and the other parent all stand in different places, so the position of a
    // copy shows whose pose it took.
    container->GetTransform().SetPosition({5, 0, 0});
    SceneObject* spawner = world.CreateObject("Spawner");
    spawner->GetTransform().SetPositionAndRotation({1, 2, 3},
                                                   glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    SceneObject* other = world.CreateObject("Run");
    other->GetTransform().SetPositionAndRotation({-4, 0, 10},
                                                 glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));

    struct Case {
        const char* name;
        SceneObject* spawner;
        SceneObject* other;
        bool withDefault;
        SceneObject* expectedParent;
        glm::vec3 expectedPosition;
        glm::quat expectedRotation;
    };
    const glm::quat identity(1, 0, 0, 0);
    // The third row separates parent from pose: the copy hangs under the object at (-4, 0, 10) but
    // must stand at the spawner's (1, 2, 3) with the spawner's rotation. In the last row a null
    // parent means that the copy is a root object.
    const Case cases[] = {
        {"no place: the default container", nullptr, nullptr, true, container, {5, 0, 0}, identity},
        {"a spawner alone: its child at its pose",
         spawner,
         nullptr,
         true,
         spawner,
         {1, 2, 3},
         spawner->GetTransform().GetRotation()},
        {"a spawner under another parent",
         spawner,
         other,
         true,
         other,
         {1, 2, 3},
         spawner->GetTransform().GetRotation()},
        {"no place and no default: a root at the origin",
         nullptr,
         nullptr,
         false,
         nullptr,
         {0, 0, 0},
         identity},
    };
    for (const Case& c : cases) {
        // Each case builds a new template, so a default container set in one row cannot carry over
        // to the last one, which must have none. Copies from earlier rows stay in the world.
        FX* fx = MakeTemplate();
        if (c.withDefault) fx->defaultSpawningCont = &container->GetTransform();
        FX* copy = fx->PlayInstance(c.spawner ? &c.spawner->GetTransform() : nullptr,
                                    c.other ? &c.other->GetTransform() : nullptr);
        ASSERT_NE(copy, nullptr) << c.name;
        ASSERT_NE(copy, fx) << c.name;
        EXPECT_EQ(copy->GetSceneObject()->GetParent(), c.expectedParent) << c.name;
        EXPECT_TRUE(copy->GetSceneObject()->IsActiveInHierarchy()) << c.name;
        // Position and rotation are compared in world space. Under the moved and tilted parent, a
        // copy that took the spawner's pose as its local pose would land elsewhere.
        ExpectNear(copy->GetTransform().GetPosition(), c.expectedPosition, c.name);
        ExpectSameRotation(copy->GetTransform().GetRotation(), c.expectedRotation, c.name);
    }
}

TEST_F(FXTest, PlayStartsEveryPartOnTheCopy) {
    FX* fx = MakeTemplate();
    auto* templateParticles = templ->FindChild("Sparks")->GetComponent<Engine::ParticleSystem>();
    // The references set here point at the template's own components. The checks after the play
    // expect the copy's counterparts to start and the template's to stay idle, so copying has to
    // redirect them.
    fx->animator = templ->GetComponent<Engine::Animator>();
    fx->particlesArray = {templateParticles};
    std::unique_ptr<Engine::AudioClip> hit =
        Engine::AudioClip::Create("hit", 1, 8000, std::vector<float>(4000, 0.1f));
    // soundFx gets a plain pointer, so hit remains the owner and must outlive the play. The clip's
    // name reappears in the name of the sound object, "SFX_hit".
    fx->soundFx.clip = hit.get();
    // Each entry pairs a receiver id with the trigger to set there. No entry names "other", which
    // serves as the control.
    fx->animatorTriggers = {{"door", "Open"}, {"gate", "Close"}};
    FXCamShakeDef shakeDef;
    shakeDef.shakeDuration = 1.0f;
    fx->SetCamShake(&shakeDef, "main");
    fx->SetVibration(true, VibrationType::BIG);

    FXAnimatorTrigger* door = MakeReceiver("door");
    FXAnimatorTrigger* gate = MakeReceiver("gate");
    FXAnimatorTrigger* other = MakeReceiver("other");
    SceneObject* camObject = world.CreateObject("Camera");
    camObject->AddComponent<Engine::Camera>();
    auto* shake = camObject->AddComponent<FXCamShake>();
    shake->SetId("main");

    SceneObject* spawner = world.CreateObject("Spawner");

    // The capture has to be open before the play, because the vibration is observed only through
    // its log line.
    Engine::LogCapture capture;
    FX* copy = fx->PlayInstance(&spawner->GetTransform(), nullptr);
    ASSERT_NE(copy, nullptr);

    auto* copyAnimator = copy->GetComponent<Engine::Animator>();
    EXPECT_TRUE(copyAnimator->IsTriggerSet("Play"));
    EXPECT_FALSE(templ->GetComponent<Engine::Animator>()->IsTriggerSet("Play")) << "the template stays still";
    EXPECT_TRUE(
        copy->GetSceneObject()->FindChild("Sparks")->GetComponent<Engine::ParticleSystem>()->IsPlaying());
    EXPECT_FALSE(templateParticles->IsPlaying());
    ASSERT_NE(copy->SfxInstance(), nullptr);
    EXPECT_EQ(copy->SfxInstance()->GetName(), "SFX_hit");
    EXPECT_EQ(copy->SfxInstance()->GetSceneObject()->GetParent(), copy->GetSceneObject())
        << "the sound follows the copy";
    EXPECT_TRUE(AnimatorOf(*door).IsTriggerSet("Open"));
    EXPECT_TRUE(AnimatorOf(*gate).IsTriggerSet("Close"));
    EXPECT_FALSE(AnimatorOf(*other).IsTriggerSet("Open"));
    EXPECT_TRUE(shake->IsShaking());
    EXPECT_TRUE(capture.Contains("Vibrate BIG"));
}

TEST_F(FXTest, AnEmptyEffectIsOnlyPlaced) {
    // The object carries an animator and particles, but the FX has no reference to them. The check
    // on "Play" below shows that a play does not go looking for an animator by itself.
    FX* fx = MakeTemplate();
    FXAnimatorTrigger* door = MakeReceiver("door");
    SceneObject* camObject = world.CreateObject("Camera");
    auto* shake = camObject->AddComponent<FXCamShake>();
    shake->SetId("");
    SceneObject* spawner = world.CreateObject("Spawner");
    spawner->GetTransform().SetPosition({0, 0, 7});

    Engine::LogCapture capture;
    // A null effect is allowed here and does nothing, so a caller with an optional effect needs no
    // test of its own.
    FX::TryPlayInstance(nullptr, &spawner->GetTransform(), nullptr);
    EXPECT_EQ(spawner->ChildCount(), 0u) << "no effect, no copy";
    FX::TryPlayInstance(fx, &spawner->GetTransform(), nullptr);

    ASSERT_EQ(spawner->ChildCount(), 1u);
    // Child 0 is the copy from the second call, as the first call added none.
    ExpectNear(spawner->GetChild(0)->GetTransform().GetPosition(), {0, 0, 7}, "placed");
    EXPECT_FALSE(spawner->GetChild(0)->GetComponent<Engine::Animator>()->IsTriggerSet("Play"));
    EXPECT_EQ(spawner->GetChild(0)->GetComponent<FX>()->SfxInstance(), nullptr) << "no sound";
    EXPECT_EQ(spawner->GetChild(0)->FindChild("SFX_noclip"), nullptr);
    EXPECT_FALSE(AnimatorOf(*door).IsTriggerSet("Open"));
    EXPECT_FALSE(shake->IsShaking());
    // The shortened word matches "Vibrate" as well as "Vibration", so the check does not hang on
    // one wording.
    EXPECT_FALSE(capture.Contains("Vibrat"));
}

TEST_F(FXTest, RemoteTriggersReachOnlyEnabledReceiversOfTheId) {
    // The list is static and shared by all tests, so the count below holds only if it starts out
    // empty.
    ASSERT_TRUE(FXAnimatorTrigger::CamAnimList.empty());
    FXAnimatorTrigger* first = MakeReceiver("door");
    FXAnimatorTrigger* second = MakeReceiver("door");
    FXAnimatorTrigger* disabled = MakeReceiver("door");
    FXAnimatorTrigger* inactive = MakeReceiver("door");
    FXAnimatorTrigger* gate = MakeReceiver("gate");
    disabled->SetEnabled(false);
    inactive->GetSceneObject()->SetActive(false);
    // Five receivers were made. Disabling a component and deactivating its object both take it off
    // the list, which leaves first, second and gate.
    EXPECT_EQ(FXAnimatorTrigger::CamAnimList.size(), 3u);

    FXAnimatorTrigger::TriggerAll({{"door", "Open"}, {"DOOR", "Close"}});
    EXPECT_TRUE(AnimatorOf(*first).IsTriggerSet("Open"));
    EXPECT_TRUE(AnimatorOf(*second).IsTriggerSet("Open"));
    EXPECT_FALSE(AnimatorOf(*disabled).IsTriggerSet("Open"));
    EXPECT_FALSE(AnimatorOf(*inactive).IsTriggerSet("Open"));
    EXPECT_FALSE(AnimatorOf(*gate).IsTriggerSet("Open"));
    EXPECT_FALSE(AnimatorOf(*first).IsTriggerSet("Close")) << "ids match exactly";

    // Enabling the receiver again puts it back within reach. "Close" is used because the trigger
    // sent while it was disabled was "Open", and that one must not arrive late.
    disabled->SetEnabled(true);
    FXAnimatorTrigger::TriggerAll({{"door", "Close"}});
    EXPECT_TRUE(AnimatorOf(*disabled).IsTriggerSet("Close"));

    // Trigger on a receiver without an animator warns and goes on.
    gate->SetAnimator(nullptr);
    Engine::LogCapture capture;
    FXAnimatorTrigger::TriggerAll({{"gate", "Open"}});
    EXPECT_TRUE(capture.Contains("no animator", Engine::LogLevel::Warning));
}

TEST_F(FXTest, FacingCameraTakesTheMainCameraRotation) {
    SceneObject* camObject = world.CreateObject("Camera");
    camObject->AddComponent<Engine::Camera>();
    // The camera is pitched as well as turned, so a billboard that only turned about the vertical
    // axis would fail.
    camObject->GetTransform().SetEulerAngles({20, 135, 0});
    SceneObject* billboard = world.CreateObject("Label");
    billboard->AddComponent<FacingCamera>();
    // The billboard takes the rotation during a tick, so the world has to advance before the
    // comparison.
    world.Tick(0.02f);
    ExpectSameRotation(billboard->GetTransform().GetRotation(), camObject->GetTransform().GetRotation(),
                       "first frame");
    // The second pose differs on every axis and adds roll, which shows that the rotation is read
    // again on a later frame and not just once at the start.
    camObject->GetTransform().SetEulerAngles({0, -45, 10});
    world.Tick(0.02f);
    ExpectSameRotation(billboard->GetTransform().GetRotation(), camObject->GetTransform().GetRotation(),
                       "follows");
}

}  // namespace
