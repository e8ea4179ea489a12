// Camera shakes: which cameras an id reaches, the offset only while the camera renders over the
// shake's normalised time, its end after the first frame past the end time, and the amplitude draws.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "toolkit/fx/FXCamShake.hpp"
#include "toolkit/fx/FXCamShakeDef.hpp"
#include "toolkit/random/RandomExtensions.hpp"

namespace QEL::Toolkit::FxTesting {
// Records the camera's world position while it renders (it runs after the shake's pre-render).
class RenderProbe : public Engine::Component {
public:
    // Empty until a camera renders, which tells a frame that was not drawn from one drawn at the
    // origin.
    std::optional<glm::vec3> seen;

protected:
    void OnPreRender(Engine::Camera& camera) override { seen = camera.GetTransform().GetPosition(); }
};
ENGINE_REGISTER_COMPONENT(RenderProbe, Engine::Component);
}  // namespace QEL::Toolkit::FxTesting

namespace {

using namespace QEL::Toolkit;
using Engine::SceneObject;
using QEL::Toolkit::FxTesting::RenderProbe;

class CamShakeTest : public ::testing::Test {
protected:
    // With a null render system in the world, Tick still runs the cameras' pre-render callbacks,
    // and Frame depends on that.
    CamShakeTest() { world.AddSystem(Engine::RenderSystem::CreateNull()); }

    // Plain pointers to what the world created. Cam owns nothing and is of use only while the
    // fixture's world lives.
    struct Cam {
        SceneObject* object;
        FXCamShake* shake;
        RenderProbe* probe;
    };
    Cam MakeCamera(const std::string& id) {
        SceneObject* o = world.CreateObject("Camera_" + id);
        o->AddComponent<Engine::Camera>();
        auto* shake = o->AddComponent<FXCamShake>();
        shake->SetId(id);
        // The probe goes on after the camera and the shake, because it has to see the position
        // that the shake has already offset.
        return {o, shake, o->AddComponent<RenderProbe>()};
    }

    // Renders one frame of the given length and returns where the camera was drawn from.
    glm::vec3 Frame(const Cam& cam, float dt) {
        // Without the reset, a position left from the previous frame could pass for this one.
        cam.probe->seen.reset();
        world.Tick(dt);
        EXPECT_TRUE(cam.probe->seen.has_value());
        // NaN is neither equal nor near to any position, so EXPECT_EQ and EXPECT_NEAR on the
        // result fail as well when nothing was rendered.
        return cam.probe->seen.value_or(glm::vec3(NAN));
    }

    // With equal ends the random draw has one possible result, so a test can work out the offset
    // in advance.
    static void Fixed(FXCamShakeDef& def, glm::vec3 amplitude) {
        def.shakeDeltaMin = amplitude;
        def.shakeDeltaMax = amplitude;
    }

    Engine::World world;
};

TEST_F(CamShakeTest, ShakeReachesEveryEnabledCameraOfTheId) {
    // The list is static and outlives each test's world. An entry left over from elsewhere would
    // spoil the size check below, so the test stops here if there is one.
    ASSERT_TRUE(FXCamShake::CamShakeList.empty());
    Cam a = MakeCamera("main");
    Cam b = MakeCamera("main");
    Cam off = MakeCamera("main");
    Cam other = MakeCamera("ui");
    off.shake->SetEnabled(false);
    // Four shakes were made, but disabling one takes it off the list, which leaves the two other
    // "main" cameras and the "ui" one.
    EXPECT_EQ(FXCamShake::CamShakeList.size(), 3u);
    FXCamShakeDef def;
    def.shakeDuration = 1.0f;

    FXCamShake::Shake("nobody", &def);
    for (const Cam* c : {&a, &b, &off, &other}) EXPECT_FALSE(c->shake->IsShaking());

    FXCamShake::Shake("main", &def);
    EXPECT_TRUE(a.shake->IsShaking());
    EXPECT_TRUE(b.shake->IsShaking());
    EXPECT_FALSE(off.shake->IsShaking());
    EXPECT_FALSE(other.shake->IsShaking());

    // The "ui" camera has not been shaken so far, so a shake on it can only come from Test, which
    // plays the definition on the id set here.
    def.SetTargetTestId("ui");
    def.Test();
    EXPECT_TRUE(other.shake->IsShaking());
}

TEST_F(CamShakeTest, OffsetFollowsNormalisedTimeOnlyWhileRenderingAndEndsAfterTheFirstFramePastTheEnd) {
    Cam cam = MakeCamera("main");
    // Rotated a quarter turn about y and scaled by 2: local x is world -z, lengths double.
    cam.object->GetTransform().SetPositionAndRotation(
        {10, 1, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    cam.object->GetTransform().SetLocalScale(glm::vec3(2.0f));
    FXCamShakeDef def;
    def.shakeDuration = 0.5f;
    // The global curve scales all three axes and rises from 0 to 1 with normalised time, while the
    // z curve halves z alone. At t = 0.5 the amplitude (1, 2, 4) becomes (0.5, 1, 4 * 0.5 * 0.5 =
    // 1).
    def.globalShakeCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    def.zShakeCurve = Engine::AnimationCurve::Constant(0.0f, 1.0f, 0.5f);
    Fixed(def, {1.0f, 2.0f, 4.0f});
    const glm::vec3 home(10, 1, 0);

    // Forty frames of 0.25 put the clock at exactly 10. Starting away from zero shows that the end
    // time is the current time plus the duration, 10 + 0.5.
    world.TickFrames(40, 0.25f);
    ASSERT_FLOAT_EQ(world.GetClock().Time(), 10.0f);
    FXCamShake::Shake("main", &def);
    EXPECT_FLOAT_EQ(cam.shake->ShakeEndTime(), 10.5f);
    EXPECT_EQ(cam.object->GetTransform().GetPosition(), home) << "starting moves nothing";

    // t = 0.5 at 10.25: g = 0.5, local offset (0.5, 1, 1) -> world x2 through the rotation.
    glm::vec3 local(0.5f, 1.0f, 1.0f);
    // Doubling the local offset gives (1, 2, 2). A quarter turn about y maps (x, y, z) to (z, y,
    // -x), which makes (2, 2, -1), the literal compared below.
    glm::vec3 expected = home + glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * (2.0f * local);
    glm::vec3 seen = Frame(cam, 0.25f);
    EXPECT_NEAR(glm::distance(seen, expected), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(seen, home + glm::vec3(2.0f, 2.0f, -1.0f)), 0.0f, 1e-4f);
    EXPECT_EQ(cam.object->GetTransform().GetPosition(), home) << "put back after rendering";

    // Game logic moves the camera between frames; the shake adds to the new place.
    cam.object->GetTransform().SetPosition(home + glm::vec3(0, 0, 3));
    seen = Frame(cam, 0.25f);  // 10.5: t = 1, not past the end
    // At t = 1 the global curve gives 1, so the local offset is (1, 2, 4 * 0.5 = 2). Doubled it is
    // (2, 4, 4), and turned it is (4, 4, -2).
    EXPECT_NEAR(glm::distance(seen, home + glm::vec3(0, 0, 3) + glm::vec3(4.0f, 4.0f, -2.0f)), 0.0f, 1e-4f);
    EXPECT_TRUE(cam.shake->IsShaking());

    seen = Frame(cam, 0.25f);  // 10.75: the first frame past the end still renders shaken, then stops
    EXPECT_NE(seen, home + glm::vec3(0, 0, 3));
    EXPECT_FALSE(cam.shake->IsShaking());
    // With the shake over nothing is added, so the position has to match exactly and not just
    // closely.
    EXPECT_EQ(Frame(cam, 0.25f), home + glm::vec3(0, 0, 3));
    EXPECT_EQ(cam.object->GetTransform().GetPosition(), home + glm::vec3(0, 0, 3));
}

TEST_F(CamShakeTest, ANewShakeReplacesTheRunningOne) {
    Cam cam = MakeCamera("main");
    FXCamShakeDef longDef;
    longDef.shakeDuration = 5.0f;
    FXCamShakeDef shortDef;
    shortDef.shakeDuration = 0.1f;
    FXCamShake::Shake("main", &longDef);
    world.Tick(0.25f);
    FXCamShake::Shake("main", &shortDef);
    // The end is counted from the second call, 0.25 + 0.1, even though the first shake would have
    // run until 5.
    EXPECT_FLOAT_EQ(cam.shake->ShakeEndTime(), 0.35f);
    // These frames fall at 0.5 and 0.75. The first is already past 0.35, so the short shake is
    // over, while the long one would still be running.
    world.TickFrames(2, 0.25f);
    EXPECT_FALSE(cam.shake->IsShaking());
}

TEST_F(CamShakeTest, AmplitudesAreDrawnPerAxisThenMirroredFromTheSharedGenerator) {
    Cam cam = MakeCamera("main");
    FXCamShakeDef def;
    def.shakeDuration = 1.0f;
    // The x range lies wholly above zero, so a mirrored x shows up as a negative number; the y
    // range spans zero.
    def.shakeDeltaMin = {2.0f, -1.0f, 0.5f};
    def.shakeDeltaMax = {3.0f, 1.0f, 0.75f};
    struct Case {
        bool x, y, z;
    };
    const Case cases[] = {
        {false, false, false}, {true, false, false}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        def.randomMirrorX = c.x;
        def.randomMirrorY = c.y;
        def.randomMirrorZ = c.z;
        for (int32_t seed = 1; seed <= 20; ++seed) {
            // Both generators start from the same seed, so the reference can replay, number by
            // number, what Shake draws from the static one.
            FXCamShake::random = Engine::SeededRandom(seed);
            Engine::SeededRandom reference(seed);
            glm::vec3 drawn;
            // The three amplitudes are drawn before any mirror decision. Every draw advances the
            // generator, so mixing the two loops would give other values from the same seed.
            for (int axis = 0; axis < 3; ++axis) {
                drawn[axis] =
                    RandomExtensions::MinMax(reference, def.shakeDeltaMin[axis], def.shakeDeltaMax[axis]);
            }
            const bool flags[3] = {c.x, c.y, c.z};
            for (int axis = 0; axis < 3; ++axis) {
                // The flag is tested first, so an axis without mirroring takes no number from the
                // generator. With {false, true, true}, the first number after the amplitudes
                // decides y, not x.
                if (flags[axis] && reference.NextDouble() >= 0.5) drawn[axis] = -drawn[axis];
            }
            FXCamShake::Shake("main", &def);
            // Exact equality is right here, since both sides apply the same steps to the same
            // sequence.
            EXPECT_EQ(cam.shake->ShakeDelta(), drawn) << "seed " << seed;
            if (!c.x) {
                EXPECT_GE(cam.shake->ShakeDelta().x, 2.0f);
                EXPECT_LE(cam.shake->ShakeDelta().x, 3.0f);
            }
        }
    }
}

TEST_F(CamShakeTest, ZeroDurationAndAVanishedDefinitionDoNotLeaveTheCameraMoved) {
    Cam cam = MakeCamera("main");
    auto def = std::make_unique<FXCamShakeDef>();
    // A constant global curve of 1 gives the full amplitude at any normalised time.
    def->globalShakeCurve = Engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    Fixed(*def, {1.0f, 0.0f, 0.0f});
    FXCamShake::Shake("main", def.get());
    glm::vec3 seen = Frame(cam, 0.02f);
    EXPECT_NEAR(seen.x, 1.0f, 1e-5f) << "a zero duration renders at t = 1 once";
    EXPECT_FALSE(cam.shake->IsShaking());

    def->shakeDuration = 1.0f;
    FXCamShake::Shake("main", def.get());
    // The shake was started from a plain pointer, and its definition is destroyed before the next
    // frame. That frame has to render from the camera's own place, here the origin, and end the
    // shake.
    def.reset();
    EXPECT_EQ(Frame(cam, 0.02f), glm::vec3(0.0f));
    EXPECT_FALSE(cam.shake->IsShaking());
}

}  // namespace
