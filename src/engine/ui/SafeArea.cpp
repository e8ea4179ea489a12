/*
 * Keeps one set of insets for the whole program and works out the usable rectangle from them and
 * the current screen size at each call, so a resize needs no extra step.
 */
#include "engine/ui/SafeArea.hpp"

#include <algorithm>

#include "engine/render/Screen.hpp"

namespace Engine {

namespace {
SafeAreaInsets& Insets() {
    static SafeAreaInsets insets;
    return insets;
}
}  // namespace

SafeAreaInsets SafeArea::GetInsets() {
    return Insets();
}

void SafeArea::SetInsets(const SafeAreaInsets& insets) {
    Insets() = {std::max(0.0f, insets.left), std::max(0.0f, insets.bottom), std::max(0.0f, insets.right),
                std::max(0.0f, insets.top)};
}

Rect SafeArea::GetRect() {
    const SafeAreaInsets& i = Insets();
    float w = static_cast<float>(Screen::Width());
    float h = static_cast<float>(Screen::Height());
    // On a screen 100 wide, a left inset of 150 is cut to 99, which leaves a one-pixel column.
    float left = std::min(i.left, w - 1.0f);
    float bottom = std::min(i.bottom, h - 1.0f);
    return {left, bottom, std::max(1.0f, w - left - i.right), std::max(1.0f, h - bottom - i.top)};
}

}  // namespace Engine
