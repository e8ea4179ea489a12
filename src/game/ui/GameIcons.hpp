// The game's icon atlas, drawn in code from signed-distance shapes (nothing is downloaded):
// coin, star, heart, lock, check, cross, gear, play, pause, arrows, hand, plus, speaker,
// vibrate, retry, home, plus plain shapes for panels (circle, ring, rounded_box for slicing,
// white). The game registers it as the atlas "icons" at start, before content names its sprites.
#pragma once

#include <memory>
#include <string_view>

#include "engine/ui/Sprite.hpp"

class GameIcons {
public:
    static constexpr const char* kAtlasName = "icons";
    // Pixel size of one icon cell.
    static constexpr int kCellSize = 128;

    // Built on the first call (a few milliseconds).
    static const std::shared_ptr<Engine::SpriteAtlas>& Atlas();
    static Engine::Sprite* Get(std::string_view name) { return Atlas()->Find(name); }
};
