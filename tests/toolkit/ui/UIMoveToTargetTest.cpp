// The flying icon: its flight along the two curves from its anchored position to the target's
// local position, the initial delay on game time, a flight of duration 0, and its return to the
// pool, which ends every flight running side by side.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "support/FieldOf.hpp"
#include "toolkit/pooling/PooledObject.hpp"
#include "toolkit/pooling/PoolsManager.hpp"
#include "toolkit/ui/UIMoveToTarget.hpp"

namespace {

using Engine::SceneObject;
using QEL::Toolkit::Pooling::PooledObject;
using QEL::Toolkit::Pooling::PoolsManager;
using QEL::Toolkit::UI::UIMoveToTarget;

constexpr float kFrame = 0.125f;

void Configure(UIMoveToTarget& icon, float delay, float duration, bool autoStart, bool destroyOnEnd) {
    FieldOf<float>(icon, "initialDelay") = delay;
    FieldOf<float>(icon, "animDuration") = duration;
    FieldOf<bool>(icon, "autoStart") = autoStart;
    FieldOf<bool>(icon, "destroyOnEnd") = destroyOnEnd;
    FieldOf<Engine::AnimationCurve>(icon, "xCurve") = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    FieldOf<Engine::AnimationCurve>(icon, "yCurve") = Engine::AnimationCurve::Constant(0, 1, 1);
}

TEST(UIMoveToTarget, FliesAlongItsCurvesToTheTargetThenRaisesOnMoveDoneOnce) {
    Engine::World world;
    SceneObject* panel = Engine::CreateUIObject(world, "Panel");
    SceneObject* counter = Engine::CreateUIObject(world, "Counter", panel);
    counter->GetComponent<Engine::RectTransform>()->SetAnchoredPosition({100.0f, 40.0f});
    SceneObject* coin = Engine::CreateUIObject(world, "Coin", panel);
    auto* rect = coin->GetComponent<Engine::RectTransform>();
    rect->SetAnchoredPosition({-20.0f, 0.0f});
    // Switched on with the component: one flight, none more at its first run.
    auto* icon = coin->AddComponent<UIMoveToTarget>();
    Configure(*icon, 0.25f, 0.5f, false, false);
    icon->target = counter->GetComponent<Engine::RectTransform>();
    int done = 0;
    icon->onMoveDone.AddListener([&] { ++done; });

    std::vector<glm::vec2> path;
    for (int i = 0; i < 10; ++i) {
        world.Tick(kFrame);
        path.push_back(rect->GetAnchoredPosition());
        if (done > 0) break;
    }
    ASSERT_EQ(done, 1);
    // Where it stands after each frame once moving: a quarter of the way per step in x, y at
    // once. The frame its delay ends in takes two steps (when the wait resumes, and at the end of
    // that frame).
    std::vector<glm::vec2> moving;
    for (glm::vec2 p : path)
        if (p != glm::vec2(-20.0f, 0.0f) && (moving.empty() || moving.back() != p)) moving.push_back(p);
    EXPECT_EQ(moving, (std::vector<glm::vec2>{{40, 40}, {70, 40}, {100, 40}}));
    EXPECT_GE(path.size(), 6u) << "0.25 s of delay, then 0.5 s of flight";
    world.Tick(kFrame);
    world.Tick(kFrame);
    EXPECT_EQ(done, 1);

    icon->StartMove();  // a new flight from where it stands: it stays on the target
    for (int i = 0; i < 8; ++i) world.Tick(kFrame);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(rect->GetAnchoredPosition(), glm::vec2(100, 40));
}

TEST(UIMoveToTarget, ADurationOfZeroEndsAfterTheDelayWithoutMovingAndGoesBackToItsPool) {
    Engine::World world;
    auto poolTree = SceneObject::CreateDetached("Pools");
    poolTree->AddComponent<PoolsManager>();
    world.Adopt(std::move(poolTree));
    SceneObject* panel = Engine::CreateUIObject(world, "Panel");

    auto templ = SceneObject::CreateDetached("Coin");
    Engine::RectTransform::Ensure(*templ);
    auto* pooled = templ->AddComponent<PooledObject>();
    Configure(*templ->AddComponent<UIMoveToTarget>(), 0.25f, 0.0f, true, true);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "a new copy" : "the copy again, from the pool");
        PooledObject* copy = PoolsManager::InstantiatePrefab(pooled, &panel->GetTransform());
        ASSERT_NE(copy, nullptr);
        auto* icon = copy->GetComponent<UIMoveToTarget>();
        auto* rect = copy->GetComponent<Engine::RectTransform>();
        rect->SetAnchoredPosition({5.0f, 6.0f});
        icon->target = panel->GetComponent<Engine::RectTransform>();
        int done = 0;
        const Engine::ListenerId id = icon->onMoveDone.AddListener([&] { ++done; });
        icon->StartMove();  // as the coin counter does: two or three flights side by side
        world.Tick(kFrame);
        EXPECT_EQ(done, 0) << "still in its delay";
        for (int i = 0; i < 4; ++i) world.Tick(kFrame);
        EXPECT_EQ(done, 1) << "the first flight to end returns the icon; the others end with it";
        EXPECT_EQ(rect->GetAnchoredPosition(), glm::vec2(5.0f, 6.0f));
        EXPECT_FALSE(copy->GetSceneObject()->IsActiveSelf());
        EXPECT_EQ(PoolsManager::Instance()->Pools().begin()->second.freeObjects.size(), 1u);
        icon->onMoveDone.RemoveListener(id);
    }
}

}  // namespace
