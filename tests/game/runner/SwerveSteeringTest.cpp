// Swerve steering: drag to heading with the angle limit, turning at the given rate, holding the
// heading when the finger stops or lifts, forward motion inside the band, the running gate, and
// the secondary components (heading only, offset listener, smoothing step).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "RunnerTestLevel.hpp"
#include "engine/core/MathUtil.hpp"
#include "game/runner/SwerveRotation.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"
#include "game/runner/SwerveXInput.hpp"
#include "game/runner/SwerveXSmoothMover.hpp"

using RunnerTesting::SignedYaw;

namespace {

constexpr float kHeight = 960.0f;
// A drag of this fraction of the screen height asks for 36 degrees with rotationSensibility 20.
constexpr float k36Degrees = 0.005f;

class SwerveTest : public ::testing::Test {
protected:
    void SetUp() override {
        object = level.world.CreateObject("Runner", level.root);
        swerve = object->AddComponent<SwerveRunnerRotation>();
        swerve->rotationSpeed = 100.0f;
        swerve->ActiveRunner(true);
        swerve->InputDown(glm::vec3(0.0f));
        level.Settle();
    }
    // A move of the finger by a fraction of the screen height from its last position.
    void DragBy(float fraction) {
        fingerX += fraction * kHeight;
        swerve->InputMove(glm::vec3(fingerX, 0.0f, 0.0f));
    }
    float Yaw() const { return SignedYaw(object->GetTransform().GetRotation()); }
    float TargetYaw() const { return SignedYaw(swerve->GetTargetRotation()); }

    RunnerTesting::Level level;
    Engine::SceneObject* object = nullptr;
    SwerveRunnerRotation* swerve = nullptr;
    float fingerX = 0.0f;
};

// The shipped steering tuning, read from the content: the runner's drag sensitivity, the heading
// limit, and the turning rates on foot and on each vehicle.
struct ShippedSteering {
    float sensibility = 0.0f;
    float limit = 0.0f;
    std::vector<std::pair<std::string, float>> rates;
};

nlohmann::json ReadAsset(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, true, true);
}

ShippedSteering ReadShippedSteering() {
    const std::filesystem::path assets(WRECKWAY_ASSETS_DIR);
    ShippedSteering shipped;
    const nlohmann::json runner = ReadAsset(assets / "runner/Player.json");
    for (const nlohmann::json& c : runner.at("components")) {
        if (c.at("type") == "SwerveRunnerRotation")
            shipped.sensibility = c.at("rotationSensibility").get<float>();
    }
    const nlohmann::json player = ReadAsset(assets / "core/CoreDef.json").at("player");
    shipped.limit = player.at("maxRotationAngle").get<float>();
    shipped.rates.emplace_back("on foot", player.at("maxRotationSpeed").get<float>());
    for (const auto& entry : std::filesystem::directory_iterator(assets / "vehicles/data")) {
        const nlohmann::json stats = ReadAsset(entry.path()).at("stats");
        shipped.rates.emplace_back(entry.path().stem().string(), stats.at("rotationSpeed").get<float>());
    }
    return shipped;
}

}  // namespace

TEST(SwerveClampAngle, Table) {
    struct Case {
        float angle;
        float expected;
    };
    const std::vector<Case> cases = {
        {350.0f, 350.0f},                    // 10 left of ahead: inside the limit
        {300.0f, 330.0f},                    // 60 left: held at 30 left
        {40.0f, 30.0f},                      // 40 right: held at 30 right
        {10.0f, 10.0f},   {-10.0f, 350.0f},  // negative angles are wrapped first
        {180.0f, 30.0f},                     // 180 counts as the right half
        {181.0f, 330.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(SwerveRunnerRotation::ClampAngle(c.angle, -30.0f, 30.0f), c.expected) << c.angle;
        EXPECT_FLOAT_EQ(SwerveRotation::ClampAngle(c.angle, -30.0f, 30.0f), c.expected) << c.angle;
    }
}

TEST_F(SwerveTest, DragSetsTargetWithinTheLimit) {
    struct Case {
        const char* name;
        float fraction;
        float targetYaw;
    };
    const std::vector<Case> cases = {
        {"36 degrees right clamped to 30", k36Degrees, 30.0f},
        {"36 degrees left clamped to 30", -k36Degrees, -30.0f},
        {"14.4 degrees right within the limit", 0.002f, 14.4f},
    };
    for (const Case& c : cases) {
        swerve->ResetRotation();
        DragBy(c.fraction);
        EXPECT_NEAR(TargetYaw(), c.targetYaw, 1e-3f) << c.name;
        EXPECT_NEAR(Yaw(), 0.0f, 1e-4f) << c.name << ": the heading turns only in physics steps";
    }
}

TEST_F(SwerveTest, HeadingTurnsTowardTargetAtRotationSpeed) {
    DragBy(k36Degrees);
    level.Steps(5);
    EXPECT_NEAR(Yaw(), 10.0f, 1e-2f);  // 100 degrees per second for 0.1 s
    level.Steps(50);
    EXPECT_NEAR(Yaw(), 30.0f, 1e-2f);
}

// A request is clamped to the limit on its own side before any wrap: a flick that asks for more
// than half a turn still turns the way the finger went.
TEST_F(SwerveTest, AFlickPastHalfATurnTurnsTheWayTheFingerWent) {
    struct Case {
        float heading;
        float request;
        float target;
    };
    const std::vector<Case> cases =
        {
            {14.4f, 200.0f, 30.0f},  {14.4f, 360.0f, 30.0f},    {0.0f, 540.0f, 30.0f},
            {0.0f, -200.0f, -30.0f}, {-20.0f, -350.0f, -30.0f}, {20.0f, -170.0f, -30.0f},
            {20.0f, -30.0f, -10.0f},  // an ordinary request is unchanged
        };
    for (const Case& c : cases) {
        object->GetTransform().SetRotation(Engine::Math::Euler(0.0f, c.heading, 0.0f));
        swerve->Rotate(c.request);
        EXPECT_NEAR(TargetYaw(), c.target, 1e-3f) << c.heading << " + " << c.request;
    }
}

TEST_F(SwerveTest, StillFingerAndReleaseKeepTheHeadingReached) {
    DragBy(k36Degrees);
    level.Steps(5);
    ASSERT_NEAR(Yaw(), 10.0f, 1e-2f);
    // The input controller sends a move every frame while the finger is down.
    for (int i = 0; i < 20; ++i) {
        DragBy(0.0f);
        level.Steps(1);
    }
    EXPECT_NEAR(Yaw(), 10.0f, 1e-2f) << "a still finger stops the turn where it is";

    DragBy(k36Degrees);
    level.Steps(3);
    ASSERT_NEAR(Yaw(), 16.0f, 1e-2f);
    swerve->InputUp();
    level.Steps(30);
    EXPECT_NEAR(Yaw(), 16.0f, 1e-2f) << "lifting keeps the heading, no drift back to straight ahead";

    swerve->InputDown(glm::vec3(fingerX, 0.0f, 0.0f));
    DragBy(k36Degrees);
    swerve->InputCancel();
    level.Steps(30);
    EXPECT_NEAR(Yaw(), 16.0f, 1e-2f) << "a cancel releases like a lift";
}

TEST_F(SwerveTest, MovesForwardAlongHeadingInsideTheBand) {
    swerve->speed = 10.0f;
    object->GetTransform().SetPosition(glm::vec3(0.0f, 1.5f, 0.0f));
    object->GetTransform().SetRotation(Engine::Math::Euler(0.0f, 30.0f, 0.0f));
    swerve->InputUp();  // target = current heading
    level.Steps(50);
    glm::vec3 p = object->GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 5.0f, 1e-3f);
    EXPECT_NEAR(p.y, 1.5f, 1e-5f);
    EXPECT_NEAR(p.z, 10.0f * std::cos(30.0f * Engine::Math::Deg2Rad), 1e-3f);

    // Past the right edge in one step: put back on the edge in that step, z still advancing.
    object->GetTransform().SetPosition(glm::vec3(19.95f, 1.5f, 0.0f));
    level.Steps(1);
    p = object->GetTransform().GetPosition();
    EXPECT_FLOAT_EQ(p.x, 20.0f);
    EXPECT_NEAR(p.z, 0.2f * std::cos(30.0f * Engine::Math::Deg2Rad), 1e-4f);

    // Pushed far past the left edge, whatever the heading.
    object->GetTransform().SetPosition(glm::vec3(-25.0f, 1.5f, 0.0f));
    level.Steps(1);
    EXPECT_FLOAT_EQ(object->GetTransform().GetPosition().x, -20.0f);
}

TEST_F(SwerveTest, NotRunningIgnoresInputAndStaysStill) {
    swerve->speed = 10.0f;
    swerve->ActiveRunner(false);
    DragBy(k36Degrees);
    swerve->InputUp();
    swerve->InputDown(glm::vec3(500.0f, 0.0f, 0.0f));
    level.Steps(20);
    EXPECT_EQ(object->GetTransform().GetPosition(), glm::vec3(0.0f));
    EXPECT_NEAR(Yaw(), 0.0f, 1e-6f);
    EXPECT_NEAR(TargetYaw(), 0.0f, 1e-6f);

    // Moves while stopped did not update the finger position either: the first move after the
    // restart is measured from the last press while running (x = 0).
    swerve->ActiveRunner(true);
    swerve->InputMove(glm::vec3(fingerX, 0.0f, 0.0f));
    EXPECT_NEAR(TargetYaw(), 30.0f, 1e-3f);
}

TEST_F(SwerveTest, ResetRotationTurnsStraightAheadAtOnce) {
    DragBy(k36Degrees);
    level.Steps(10);
    ASSERT_GT(Yaw(), 1.0f);
    swerve->ResetRotation();
    EXPECT_NEAR(Yaw(), 0.0f, 1e-6f);
    level.Steps(10);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-6f) << "the target was reset too";
}

// Drags of a growing share of the screen height, in one frame and spread over ten, with the
// shipped tuning on foot and on every vehicle. In one frame the drag only asks for a heading (a
// still finger then stops the turn where it is); spread over ten the heading follows the finger.
// Either way the heading grows with the drag's length and reaches the limit only at the top.
TEST(SwerveShippedTuning, TheHeadingGrowsWithHowFarTheFingerGoesNotHowLong) {
    const ShippedSteering shipped = ReadShippedSteering();
    ASSERT_GT(shipped.sensibility, 0.0f);
    ASSERT_GE(shipped.rates.size(), 2u) << "on foot and at least one vehicle";
    const std::vector<float> fractions = {0.01f, 0.05f, 0.10f, 0.25f, 0.50f};
    for (const auto& [who, rate] : shipped.rates) {
        for (int frames : {1, 10}) {
            for (float side : {1.0f, -1.0f}) {
                SCOPED_TRACE(
                    fmt::format("{}, over {} frame(s), to the {}", who, frames, side > 0 ? "right" : "left"));
                std::vector<float> headings;
                for (float fraction : fractions) {
                    RunnerTesting::Level level;
                    level.coreDef->player.maxRotationAngle = shipped.limit;
                    Engine::SceneObject* object = level.world.CreateObject("Runner", level.root);
                    auto* swerve = object->AddComponent<SwerveRunnerRotation>();
                    swerve->rotationSensibility = shipped.sensibility;
                    swerve->rotationSpeed = rate;
                    swerve->ActiveRunner(true);
                    swerve->InputDown(glm::vec3(0.0f));
                    level.Settle();
                    float x = 0.0f;
                    for (int i = 0; i < frames; ++i) {
                        x += side * fraction * kHeight / static_cast<float>(frames);
                        swerve->InputMove(glm::vec3(x, 0.0f, 0.0f));
                        if (frames > 1) level.Steps(1);
                    }
                    if (frames == 1) {
                        headings.push_back(side * SignedYaw(swerve->GetTargetRotation()));
                        continue;
                    }
                    for (int i = 0; i < 20; ++i) {  // the finger held still
                        swerve->InputMove(glm::vec3(x, 0.0f, 0.0f));
                        level.Steps(1);
                    }
                    headings.push_back(side * SignedYaw(object->GetTransform().GetRotation()));
                }
                EXPECT_GT(headings.front(), 0.0f) << "the drag's direction";
                for (size_t i = 1; i < headings.size(); ++i) {
                    EXPECT_GT(headings[i], headings[i - 1] + 0.5f)
                        << "grows from " << fractions[i - 1] << " to " << fractions[i];
                }
                for (size_t i = 0; i + 1 < headings.size(); ++i) {
                    EXPECT_LT(headings[i], shipped.limit - 2.0f) << "below the limit at " << fractions[i];
                }
                if (frames == 1) {
                    EXPECT_NEAR(headings.back(), shipped.limit, 1e-3f) << "the limit at the top";
                }
            }
        }
    }
}

TEST(SwerveRotationTest, TurnsAtConfiguredRateWithoutGateOrMotion) {
    RunnerTesting::Level level;
    Engine::SceneObject* object = level.world.CreateObject("Heading", level.root);
    auto* rotation = object->AddComponent<SwerveRotation>();
    level.Settle();
    rotation->Rotate(36.0f);
    EXPECT_NEAR(SignedYaw(rotation->GetTargetRotation()), 30.0f, 1e-3f);
    level.Steps(5);
    EXPECT_NEAR(SignedYaw(object->GetTransform().GetRotation()), 10.0f, 1e-2f);  // maxRotationSpeed 100
    EXPECT_EQ(object->GetTransform().GetPosition(), glm::vec3(0.0f));
    rotation->Rotate(0.0f);
    level.Steps(20);
    EXPECT_NEAR(SignedYaw(object->GetTransform().GetRotation()), 10.0f, 1e-2f);
    rotation->Rotate(200.0f);
    EXPECT_NEAR(SignedYaw(rotation->GetTargetRotation()), 30.0f, 1e-3f) << "the runner's clamp: no wrap";
}

TEST(SwerveXInputTest, OffsetClampsAndReversesAtOnce) {
    RunnerTesting::Level level;
    Engine::SceneObject* object = level.world.CreateObject("Heading", level.root);
    auto* rotation = object->AddComponent<SwerveRotation>();
    auto* input = object->AddComponent<SwerveXInput>();
    input->swerveRotation = rotation;
    input->rotationSensibility = 0.01f;  // 0.01 * 360 = 3.6 degrees per screen height

    input->InputDown(glm::vec3(100.0f, 0.0f, 0.0f));
    input->InputMove(glm::vec3(100.0f + 2.0f * kHeight, 0.0f, 0.0f));  // offset 40, clamped to 20
    EXPECT_FLOAT_EQ(input->DeltaWorldX(), 20.0f);
    EXPECT_NEAR(input->DeltaScreenX(), kHeight, 1e-2f) << "the accumulated drag is pulled back to the clamp";
    EXPECT_NEAR(SignedYaw(rotation->GetTargetRotation()), 7.2f, 1e-3f);

    input->InputMove(glm::vec3(100.0f + 1.5f * kHeight, 0.0f, 0.0f));  // half a screen back
    EXPECT_NEAR(input->DeltaWorldX(), 10.0f, 1e-3f);

    input->InputMove(glm::vec3(100.0f - 2.0f * kHeight, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(input->DeltaWorldX(), -20.0f);

    input->InputUp();
    EXPECT_NEAR(SignedYaw(rotation->GetTargetRotation()), 0.0f, 1e-4f)
        << "release aims at the current heading";
}

TEST(SwerveXSmoothMoverTest, SpeedCapScalesAndVelocityCarries) {
    RunnerTesting::Level level;
    Engine::SceneObject* object = level.world.CreateObject("Mover", level.root);
    auto* full = object->AddComponent<SwerveXSmoothMover>();
    auto* half = object->AddComponent<SwerveXSmoothMover>();
    auto* settle = object->AddComponent<SwerveXSmoothMover>();
    for (SwerveXSmoothMover* m : {full, half, settle}) {
        m->smoothTime = 0.5f;
        m->maxSpeed = 4.0f;
    }

    level.Run(1, 0.0625f);
    const float first = full->ApplyMove(0.0f, 100.0f, 1.0f);
    const float again = full->ApplyMove(0.0f, 100.0f, 1.0f);
    EXPECT_GT(first, 0.0f);
    EXPECT_GT(again, first) << "the velocity of the first call carries into the second";

    float xFull = again;
    float xHalf = 0.0f;
    for (int i = 0; i < 80; ++i) {  // 5 seconds
        level.Run(1, 0.0625f);
        xFull = full->ApplyMove(xFull, 100.0f, 1.0f);
        xHalf = half->ApplyMove(xHalf, 100.0f, 0.5f);
    }
    EXPECT_LE(xFull, 4.0f * 5.0f + again);
    EXPECT_LE(xHalf, 2.0f * 5.0f);
    EXPECT_NEAR(xHalf / xFull, 0.5f, 0.05f) << "the cap is maxSpeed times speedRatio";

    // Near the target: it settles without overshooting.
    float x = 0.0f;
    for (int i = 0; i < 160; ++i) {
        level.Run(1, 0.0625f);
        x = settle->ApplyMove(x, 1.0f, 1.0f);
        ASSERT_LE(x, 1.0f);
    }
    EXPECT_NEAR(x, 1.0f, 1e-3f);
}
