// The game's icon atlas: every icon drawn in its own cell, and found by name once the game has
// registered it.
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Sprite.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/ui/GameIcons.hpp"

namespace {

TEST(GameIcons, EveryIconIsDrawnInItsOwnCellAndContentFindsItByName) {
    // Registration makes the atlas known to FindSprite, so it comes before the lookups by name.
    RegisterGameTypes();
    const auto& atlas = GameIcons::Atlas();
    // A sprite is found with the "icons/" path or by its bare name, and both give the same object
    // as the atlas itself. An unknown name gives null.
    EXPECT_EQ(Engine::SpriteAtlas::FindSprite("icons/coin"), atlas->Find("coin"));
    EXPECT_EQ(Engine::SpriteAtlas::FindSprite("coin"), atlas->Find("coin"));
    EXPECT_EQ(Engine::SpriteAtlas::FindSprite("icons/none"), nullptr);
    const Engine::Texture& t = *atlas->GetTexture();
    for (const char* name :
         {"coin",    "hand",  "arrow_left", "arrow_right", "arrow_up", "arrow_down",  "star", "lock",
          "check",   "cross", "heart",      "gear",        "play",     "pause",       "plus", "speaker",
          "vibrate", "retry", "home",       "circle",      "ring",     "rounded_box", "white"}) {
        auto sprite = atlas->Find(name);
        ASSERT_NE(sprite, nullptr) << name;
        const Engine::Rect r = sprite->rect;
        // Counts the pixels more than half opaque, with the right and far edges of the cell left
        // out.
        int opaque = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x)
                opaque += t.GetPixel(x, y).a > 0.5f;
        }
        const float area = r.width * r.height;
        // The bounds catch an empty cell and a filled one: in a cell of 10 by 10, between 11 and
        // 94 pixels must be opaque. "white" is meant to fill its cell, so it has no upper bound.
        EXPECT_GT(opaque, area * 0.1f) << name;
        if (std::string(name) != "white") {
            EXPECT_LT(opaque, area * 0.95f) << name;
        }
    }
}

}  // namespace
