// The level tool over the shipped content, in process: what one level leaves behind is gone by
// the next, so a long range keeps the world (and memory) flat.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "app/Game.hpp"
#include "app/LevelTool.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"
#include "game/core/CoreController.hpp"
#include "game/levelgen/LevelBuilderMultipleSections.hpp"

TEST(LevelTool, EachLevelLeavesOnlyItsOwnObjectsInTheRunContainer) {
    App::RegisterAllTypes();
    Engine::AssetDatabase::SetSharedRoot(WRECKWAY_ASSETS_DIR);
    App::Options options;
    options.levels = std::make_pair(int64_t{0}, int64_t{11});
    options.seed = 1;
    std::vector<size_t> children;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    App::RunLevelTool(options, out, [&](int64_t, const Engine::World& world) {
        const CoreController* core = world.FindObjectOfType<CoreController>(true);
        ASSERT_NE(core, nullptr);
        ASSERT_TRUE(core->levelBuilder);
        // The level's root lies in the run container.
        const Engine::Transform* root = core->levelBuilder->root.Get();
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->GetParent(), nullptr);
        children.push_back(root->GetParent()->ChildCount());
    });
    std::fclose(out);
    // The level's root and the runner; earlier levels' objects were destroyed between levels.
    EXPECT_EQ(children, std::vector<size_t>(12, 2u));
}
