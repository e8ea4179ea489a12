// Run paths: advancing along a polyline, the marker chain a path root gathers, following joined
// section paths, and the small placement components.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "RunnerTestLevel.hpp"
#include "engine/data/TypeInfo.hpp"
#include "game/levelgen/Section.hpp"
#include "game/runner/InteractivePosition.hpp"
#include "game/runner/PathRunner.hpp"
#include "game/runner/PathToRun.hpp"
#include "game/runner/PlaceBetween.hpp"
#include "game/runner/SampleTarget.hpp"
#include "game/runner/Waypoints.hpp"
#include "support/FieldOf.hpp"
#include "toolkit/fx/FX.hpp"

namespace {

using Engine::SceneObject;
using Points = std::vector<glm::vec3>;

// Compares by distance, so the tolerance applies to the whole offset and a failure prints the
// point that was reached.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what = "") {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f)
        << what << " (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST(Waypoints, AdvanceWaypointsMovesThroughPointsUntilTheDistanceOrThePathRunsOut) {
    // The points are 2, 2 and 6 apart when walked from the origin, which the cases below build on.
    const Points path{{0, 0, 2}, {0, 0, 4}, {0, 0, 10}};
    struct Case {
        const char* what;
        glm::vec3 start;
        // The index of the next point to reach, not of the last one left behind.
        int targetIndex;
        float distance;
        glm::vec3 expected;
        int passed;
    };
    // Walking 5 from the origin uses 2 + 2 to pass two points and has 1 left, so it stops at z =
    // 5. Reaching a point exactly counts as passing it. From (3, 0, 2), the way to the first point
    // costs 3, and the remaining 1 leads on to z = 3. A distance that is not positive, or an index
    // outside the path, leaves the start unchanged.
    const Case cases[] = {
        {"two passed, stops between", {0, 0, 0}, 0, 5.0f, {0, 0, 5}, 2},
        {"lands exactly on a point", {0, 0, 0}, 0, 4.0f, {0, 0, 4}, 2},
        {"more than the path", {0, 0, 0}, 0, 50.0f, {0, 0, 10}, 3},
        {"from a later target", {0, 0, 2}, 1, 1.0f, {0, 0, 3}, 0},
        {"no distance", {0, 0, 0}, 0, 0.0f, {0, 0, 0}, 0},
        {"negative distance", {0, 0, 0}, 0, -3.0f, {0, 0, 0}, 0},
        {"target past the end", {0, 0, 1}, 3, 5.0f, {0, 0, 1}, 0},
        {"negative target", {0, 0, 1}, -1, 5.0f, {0, 0, 1}, 0},
        {"off the line", {3, 0, 2}, 0, 4.0f, {0, 0, 3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [p, passed] = Waypoints::AdvanceWaypoints(c.start, path, c.targetIndex, c.distance);
        ExpectNear(p, c.expected);
        EXPECT_EQ(passed, c.passed);
    }
    const auto [p, passed] = Waypoints::AdvanceWaypoints({1, 0, 0}, {}, 0, 5.0f);
    EXPECT_EQ(p, glm::vec3(1, 0, 0)) << "an empty path";
    EXPECT_EQ(passed, 0);
}

TEST(PathToRun, GathersTheRootAndItsActiveMarkersInHierarchyOrderThenSmoothsThem) {
    RunnerTesting::Level level;
    SceneObject* rootObject = level.world.CreateObject("Path", level.root);
    // Shifts the whole chain by 1 in x, so markers gathered in local instead of world coordinates
    // would not match.
    rootObject->GetTransform().SetPosition({1, 0, 0});
    auto marker = [&](const char* name, SceneObject* parent, glm::vec3 local) {
        SceneObject* o = level.world.CreateObject(name, parent);
        o->GetTransform().SetLocalPosition(local);
        return o;
    };
    SceneObject* a = marker("A", rootObject, {0, 0, 10});
    // A child of A, gathered right after it and before C. Its world position is (1, 0, 0) + (0, 0,
    // 10) + (2, 0, 5) = (3, 0, 15).
    marker("A1", a, {2, 0, 5});
    SceneObject* hidden = marker("Hidden", rootObject, {0, 0, 20});
    marker("UnderHidden", hidden, {0, 0, 1});  // active itself, but under an inactive marker
    hidden->SetActive(false);
    marker("C", rootObject, {0, 0, 30});
    auto* path = rootObject->AddComponent<PathToRun>();

    // With no smoothing rounds the gathered points come out as they are, so the order can be
    // checked by itself.
    path->chaikin = {0.25f, 0};
    path->UpdatePath();
    const Points raw{{1, 0, 0}, {1, 0, 10}, {3, 0, 15}, {1, 0, 30}};
    ASSERT_EQ(path->pathToEnd.size(), raw.size());
    for (size_t i = 0; i < raw.size(); ++i) ExpectNear(path->pathToEnd[i], raw[i]);

    // The default settings smooth in five rounds, each turning n points into 2n - 2. The first and
    // last points are kept, so the path still starts and ends at its markers.
    path->chaikin = Chaikin::Def{};
    path->Setup(nullptr);
    EXPECT_EQ(path->pathToEnd.size(), 66u) << "4 -> 6 -> 10 -> 18 -> 34 -> 66";
    ExpectNear(path->pathToEnd.front(), raw.front());
    ExpectNear(path->pathToEnd.back(), raw.back());
    path->UpdatePath();
    EXPECT_EQ(path->pathToEnd.size(), 66u) << "recomputed, not appended";
}

// A mover with its PathRunner, and sections whose points are set directly instead of gathered from
// markers. The sections stand at the origin.
struct RunnerScene {
    RunnerScene() {
        runnerObject = level.world.CreateObject("Mover", level.root);
        runner = runnerObject->AddComponent<PathRunner>();
        runner->speed = 5.0f;  // 0.1 per physics step
        level.Settle();
    }
    // A section whose path root sits on a child, as in a section template.
    Section* MakeSection(const Points& points) {
        SceneObject* o = level.world.CreateObject("Section", level.root);
        auto* section = o->AddComponent<Section>();
        PathToRun* p = level.world.CreateObject("Path", o)->AddComponent<PathToRun>();
        p->pathToEnd = points;
        section->pathToRun = p;
        return section;
    }
    glm::vec3 Position() const { return runnerObject->GetTransform().GetPosition(); }

    RunnerTesting::Level level;
    SceneObject* runnerObject = nullptr;
    PathRunner* runner = nullptr;
};

TEST(PathRunner, FollowsTheSectionsPathsJoinedInListOrderAndStopsOnTheLastPoint) {
    RunnerScene scene;
    Section* first = scene.MakeSection({{0, 0, 0}, {0, 0, 1}});
    Section* second = scene.MakeSection({{0, 0, 1.5f}, {1, 0, 1.5f}});
    // A section without a path and a null entry both go into the list below. Neither may add
    // points or break the join.
    Section* pathless = scene.level.world.CreateObject("Pathless", scene.level.root)->AddComponent<Section>();
    // A value other than 1, so that the reset made by Setup can be seen.
    scene.runner->speedRatio = 3.0f;
    scene.runner->Setup({first, nullptr, pathless, second});
    EXPECT_EQ(scene.runner->speedRatio, 1.0f);
    ASSERT_EQ(scene.runner->Path().size(), 4u);

    scene.level.Steps(5);
    ExpectNear(scene.Position(), {0, 0, 0}, "not running");

    scene.runner->isRunning = true;
    // The 2 units are spent as 1 along the first section, 0.5 across the gap to the second, and
    // 0.5 along x. The gap is walked like any other segment.
    scene.level.Steps(20);  // 2 units: through (0,0,1), (0,0,1.5), then half way along x
    ExpectNear(scene.Position(), {0.5f, 0, 1.5f});
    EXPECT_EQ(scene.runner->PathIndex(), 3);

    // Another 3 units with only 0.5 of the path left: the surplus is dropped, and the index stays
    // valid instead of running past the end.
    scene.level.Steps(30);
    ExpectNear(scene.Position(), {1, 0, 1.5f});
    EXPECT_EQ(scene.runner->PathIndex(), 3) << "kept on the last point";
    scene.level.Steps(10);
    ExpectNear(scene.Position(), {1, 0, 1.5f});

    scene.runner->speedRatio = 2.0f;
    scene.runner->Setup({first});
    EXPECT_EQ(scene.runner->speedRatio, 1.0f);
    EXPECT_EQ(scene.runner->Path().size(), 2u) << "the path is replaced";
}

TEST(PathRunner, TurnsSlowlyTowardTheSegmentItFollows) {
    RunnerScene scene;
    Section* section = scene.MakeSection({{0, 0, 0}, {100, 0, 0}});  // along +x: heading 90
    scene.runner->Setup({section});
    scene.runner->isRunning = true;
    scene.level.Steps(10);
    // Each step closes about 0.02 / 30 of the 90 degrees, or 0.06, so ten steps give about 0.6.
    // The position moves at full speed meanwhile and does not wait for the turn.
    const float yaw = RunnerTesting::SignedYaw(scene.runnerObject->GetTransform().GetRotation());
    EXPECT_GT(yaw, 0.3f) << "turning right";
    EXPECT_LT(yaw, 1.0f) << "by a thirtieth of the step time per step";
    ExpectNear(scene.Position(), {1, 0, 0});
}

TEST(PathRunner, KeepsItsHeadingWhereThePathGivesNoDirection) {
    // A single point forms no segment, and two equal points form one of zero length. Neither has a
    // direction to turn to.
    const Points cases[] = {{{0, 0, 2}}, {{0, 0, 0}, {0, 0, 0}}};
    for (const Points& points : cases) {
        SCOPED_TRACE(points.size());
        RunnerScene scene;
        const glm::quat facingRight = Engine::Math::Euler(0, 90, 0);
        scene.runnerObject->GetTransform().SetRotation(facingRight);
        Section* section = scene.MakeSection(points);
        scene.runner->Setup({section});
        scene.runner->isRunning = true;
        // 20 units of travel, enough to reach the end and then stand there for many steps.
        scene.level.Steps(200);
        ExpectNear(scene.Position(), points.back());
        // A quaternion and its negative are the same rotation, hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(scene.runnerObject->GetTransform().GetRotation(), facingRight)), 1.0f,
                    1e-5f);
    }
}

TEST(PathRunner, RunningWithoutSetupStaysInPlace) {
    RunnerScene scene;
    scene.runnerObject->GetTransform().SetPosition({2, 0, 3});
    scene.runner->isRunning = true;
    scene.level.Steps(10);
    ExpectNear(scene.Position(), {2, 0, 3});
}

TEST(PlacementComponents, InteractivePositionSetsLocalXFromOffsetValueAndMultiplier) {
    RunnerTesting::Level level;
    SceneObject* parent = level.world.CreateObject("Parent", level.root);
    // Puts the parent well away from the origin, so writing the world x instead of the local one
    // would show.
    parent->GetTransform().SetPosition({100, 0, 0});
    SceneObject* o = level.world.CreateObject("Slider", parent);
    o->GetTransform().SetLocalPosition({7, 2, 3});
    auto* p = o->AddComponent<InteractivePosition>();
    p->offset = 1.0f;
    FieldOf<float>(*p, "multiplier") = 3.0f;
    p->ApplyPosition(0.5f);
    // The offset is added before multiplying: (1 + 0.5) * 3 = 4.5. Local y and z keep their
    // values.
    ExpectNear(o->GetTransform().GetLocalPosition(), {4.5f, 2, 3});
    EXPECT_EQ(p->currentSourcePosition(), 0.5f);
}

TEST(PlacementComponents, PlaceBetweenMovesToTheWorldMidpointOnlyWhenBothEndsAreSet) {
    RunnerTesting::Level level;
    SceneObject* parent = level.world.CreateObject("Parent", level.root);
    parent->GetTransform().SetPosition({0, 0, 10});
    SceneObject* a = level.world.CreateObject("A", parent);
    // The parent makes this (2, 0, 10) in the world. Halfway to (4, 4, 0) is (3, 2, 5), while
    // using the local position would give z = 0.
    a->GetTransform().SetLocalPosition({2, 0, 0});
    SceneObject* b = level.world.CreateObject("B", level.root);
    b->GetTransform().SetPosition({4, 4, 0});
    SceneObject* o = level.world.CreateObject("Between", level.root);
    o->GetTransform().SetPosition({9, 9, 9});
    auto* place = o->AddComponent<PlaceBetween>();

    place->obj1 = &a->GetTransform();
    // Only one end is set, so the object must stay where it is.
    place->Place();
    ExpectNear(o->GetTransform().GetPosition(), {9, 9, 9});
    place->obj2 = &b->GetTransform();
    place->Place();
    ExpectNear(o->GetTransform().GetPosition(), {3, 2, 5});
}

TEST(PlacementComponents, SampleTargetPlaysItsHitEffectAtItselfUnderItsParent) {
    RunnerTesting::Level level;
    auto fxTemplate = SceneObject::CreateDetached("Hit");
    auto* fx = fxTemplate->AddComponent<QEL::Toolkit::FX>();
    SceneObject* parent = level.world.CreateObject("Parent", level.root);
    SceneObject* o = level.world.CreateObject("Target", parent);
    o->GetTransform().SetPosition({0, 1, 7});
    auto* target = o->AddComponent<SampleTarget>();

    target->OnHit();
    EXPECT_EQ(parent->ChildCount(), 1u) << "no effect set: nothing played";
    // The field is reached by its name, so renaming it in SampleTarget has to be matched here.
    FieldOf<Engine::Ref<QEL::Toolkit::FX>>(*target, "hitFx") = fx;
    target->OnHit();
    // The effect becomes a sibling of the target, not its child, so it does not depend on the
    // target staying in place.
    ASSERT_EQ(parent->ChildCount(), 2u);
    ExpectNear(parent->GetChild(1)->GetTransform().GetPosition(), {0, 1, 7});
    EXPECT_NE(parent->GetChild(1)->GetComponent<QEL::Toolkit::FX>(), nullptr);
}

}  // namespace
