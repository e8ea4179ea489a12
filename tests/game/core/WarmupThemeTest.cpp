// A warm-up that changes the level's theme: the sections of the level before are still there until
// the end of the frame, and their decoration spawners answer the theme change; what they take from
// the pools must go back there, not die with the old sections.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "game/ambiance/AmbianceController.hpp"
#include "support/ShippedGame.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

namespace {

using QEL::Toolkit::Pooling::PoolsManager;

// Handed-out copies the pools still count although they are gone.
int DeadCopiesInUse() {
    int dead = 0;
    if (const PoolsManager* pools = PoolsManager::Instance()) {
        for (const auto& [id, pool] : pools->Pools())
            for (const auto& copy : pool.usedObjets) dead += copy ? 0 : 1;
    }
    return dead;
}

}  // namespace

TEST(WarmupTheme, TheOldSectionsDecorationsGoBackToTheirPools) {
    ShippedGame::Scene game;
    ASSERT_NE(game.core, nullptr);
    ASSERT_NE(PoolsManager::Instance(), nullptr);
    auto* ambiance = Ambiance::AmbianceController::Instance();
    ASSERT_NE(ambiance, nullptr);
    // Two levels in a row with different themes (the shipped progression changes at level 3).
    game.core->Warmup(1, 5);
    game.world.Tick(0.02f);
    const auto* before = ambiance->CurrentAmbianceToUse();
    Engine::LogCapture log;
    game.core->Warmup(2, 5);
    game.world.TickFrames(3, 0.02f);
    ASSERT_NE(ambiance->CurrentAmbianceToUse(), before) << "the two levels share a theme";
    EXPECT_EQ(log.Count("destroyed whereas not ready", Engine::LogLevel::Warning), 0u);
    EXPECT_EQ(DeadCopiesInUse(), 0);
}
