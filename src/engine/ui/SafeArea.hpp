// The screen's safe area: the insets in pixels that notches and rounded corners take from each
// edge. The platform sets them; screen canvases that fit the safe area lay out inside it.
#pragma once

#include "engine/ui/Rect.hpp"

namespace Engine {

struct SafeAreaInsets {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    friend constexpr bool operator==(const SafeAreaInsets&, const SafeAreaInsets&) = default;
};

class SafeArea {
public:
    static SafeAreaInsets GetInsets();
    static void SetInsets(const SafeAreaInsets& insets);
    // The safe rectangle of the current screen in pixels (origin at the bottom left); never
    // smaller than one pixel.
    static Rect GetRect();
    static void Reset() { SetInsets({}); }
};

}  // namespace Engine
