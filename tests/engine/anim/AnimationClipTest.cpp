// Clip curves: targets found by path below the animated object, the built-in transform and
// active properties, registered component properties, and clip lengths.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animator.hpp"
#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"

using namespace Engine;

namespace {

// A component with an animatable property registered the way UI modules register theirs.
class Glow : public Component {
public:
    float intensity = 0.0f;
};

// SetUp calls this for each test, but the registration belongs to the process, so the static flag
// lets only the first call through.
void RegisterGlow() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The full name "Glow.intensity" is what a curve gives as its property. The setter writes the
    // sampled value into the component and the getter reads the present one.
    AnimatedProperties::RegisterComponent<Glow>(
        "Glow.intensity", [](Glow& g, float v) { g.intensity = v; },
        [](const Glow& g) { return g.intensity; });
}

// The animator sits on Rig, and curve paths start below it: "Visual/Body" is the grandchild and an
// empty path is Rig itself. The clip lasts 1 second, so times in seconds and normalised times are
// the same number.
class AnimationClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGlow();
        rig = world.CreateObject("Rig");
        visual = world.CreateObject("Visual", rig);
        body = world.CreateObject("Body", visual);
        animator = rig->AddComponent<Animator>();
        clip = std::make_unique<AnimationClip>("Clip");
        clip->SetLength(1.0f);
    }
    // The only state is also the default one and has no transitions, so the clip plays from the
    // first tick.
    void Play() {
        controller.AddState("S", clip.get());
        animator->runtimeAnimatorController = &controller;
    }

    World world;
    SceneObject* rig = nullptr;
    SceneObject* visual = nullptr;
    SceneObject* body = nullptr;
    Animator* animator = nullptr;
    std::unique_ptr<AnimationClip> clip;
    AnimatorController controller;
};

TEST_F(AnimationClipTest, CurvesDriveTransformsOfDescendantsByPath) {
    clip->SetCurve("Visual/Body", "localPosition.y", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f));
    clip->SetCurve("Visual", "localEulerAngles.y", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 90.0f));
    clip->SetCurve("", "localScale.z", AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f));
    body->GetTransform().SetLocalPosition({5.0f, 0.0f, 7.0f});
    Play();

    // Two frames of 0.25 reach 0.5, half of each curve: y goes from 0 to 2 and gives 1, the angle
    // gives 45 of 90 degrees, and the scale from 1 to 3 gives 2.
    world.TickFrames(2, 0.25f);
    const glm::vec3 p = body->GetTransform().GetLocalPosition();
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.x, 5.0f) << "an unanimated axis moved";
    EXPECT_FLOAT_EQ(p.z, 7.0f);
    // Compared by the angle between the rotations, because two quaternions of opposite sign stand
    // for the same rotation.
    EXPECT_LT(Math::Angle(visual->GetTransform().GetLocalRotation(), Math::Euler(0.0f, 45.0f, 0.0f)), 1e-2f);
    EXPECT_NEAR(rig->GetTransform().GetLocalScale().z, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(rig->GetTransform().GetLocalScale().x, 1.0f);
}

TEST_F(AnimationClipTest, ActiveCurveSwitchesAChildAtHalf) {
    // The curve's value is read as a switch at one half: at 0.25 it is 0.75 and the child stays
    // on, at 0.583 it is about 0.417 and the child goes off.
    clip->SetCurve("Visual", "active", AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f));
    Play();
    world.Tick(0.25f);
    EXPECT_TRUE(visual->IsActiveSelf());
    world.Tick(0.5f / 3);
    world.Tick(0.5f / 3);  // 0.583
    EXPECT_FALSE(visual->IsActiveSelf());
}

TEST_F(AnimationClipTest, RegisteredPropertiesReachTheirComponent) {
    Glow* glow = body->AddComponent<Glow>();
    clip->SetCurve("Visual/Body", "Glow.intensity", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 4.0f));
    clip->SetCurve("Visual", "Glow.intensity", AnimationCurve::Constant(0.0f, 1.0f, 9.0f));  // no Glow there
    clip->SetCurve("Visual", "Glow.unknown", AnimationCurve::Constant(0.0f, 1.0f, 9.0f));
    Play();
    // A quarter of the way from 0 to 4 is 1. The two curves that match nothing must not keep this
    // one from being applied.
    world.Tick(0.25f);
    EXPECT_NEAR(glow->intensity, 1.0f, 1e-4f);
}

TEST_F(AnimationClipTest, MissingTargetIsSkippedAndFoundOnceItExists) {
    clip->SetCurve("Visual/Late", "localPosition.x", AnimationCurve::Constant(0.0f, 1.0f, 3.0f));
    clip->SetCurve("Visual/Body", "localPosition.x", AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
    Play();
    // "Late" does not exist yet. Its curve is passed over while the curve for Body still applies.
    world.Tick(0.1f);
    EXPECT_FLOAT_EQ(body->GetTransform().GetLocalPosition().x, 1.0f);
    // The clip is already playing when the object appears, so a failed search for a target must
    // not be remembered as final.
    SceneObject* late = world.CreateObject("Late", visual);
    world.Tick(0.1f);
    EXPECT_FLOAT_EQ(late->GetTransform().GetLocalPosition().x, 3.0f);
}

TEST_F(AnimationClipTest, LoopingClipWrapsItsCurves) {
    clip->SetCurve("", "localPosition.x", AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
    clip->loop = true;
    Play();
    // 1.25 seconds is one full pass plus 0.25. Without looping, x would stay at the end value of
    // 1.
    world.TickFrames(5, 0.25f);  // 1.25
    EXPECT_NEAR(rig->GetTransform().GetLocalPosition().x, 0.25f, 1e-4f);
}

TEST_F(AnimationClipTest, LengthDefaultsToTheLastKeyOrEventAndSampleClamps) {
    // A clip of its own, because the fixture's clip already has an explicit length that would hide
    // the default.
    AnimationClip c("Free");
    c.SetCurve("", "localPosition.x", AnimationCurve::Linear(0.0f, 0.0f, 0.8f, 8.0f));
    EXPECT_FLOAT_EQ(c.Length(), 0.8f);
    c.AddEvent({1.5f, "Done", {}});
    EXPECT_FLOAT_EQ(c.Length(), 1.5f);
    // An explicit length wins even when it is shorter than the last key and the last event.
    c.SetLength(0.5f);
    EXPECT_FLOAT_EQ(c.Length(), 0.5f);

    // Sampling works without an animator or a tick. Time 10 is held to the length of 0.5, where
    // the curve from 0 to 8 over 0.8 seconds gives 5.
    c.SampleAnimation(*rig, 10.0f);
    EXPECT_NEAR(rig->GetTransform().GetLocalPosition().x, 5.0f, 1e-4f);
}

}  // namespace
