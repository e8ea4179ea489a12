/*
 * Holds one set of screen values for the whole process. Size, density and orientation live in a
 * function-local static, the rotation flags in static members, so Reset has to restore both.
 */
#include "engine/render/Screen.hpp"

#include <algorithm>

namespace Engine {

bool Screen::autorotateToPortrait = true;
bool Screen::autorotateToPortraitUpsideDown = true;
bool Screen::autorotateToLandscapeLeft = true;
bool Screen::autorotateToLandscapeRight = true;

Screen::Data& Screen::State() {
    static Data data;
    return data;
}

// Sizes below 1 become 1.
void Screen::SetSize(int width, int height) {
    State().width = std::max(1, width);
    State().height = std::max(1, height);
}

void Screen::Reset() {
    State() = Data();
    autorotateToPortrait = autorotateToPortraitUpsideDown = true;
    autorotateToLandscapeLeft = autorotateToLandscapeRight = true;
}

}  // namespace Engine
