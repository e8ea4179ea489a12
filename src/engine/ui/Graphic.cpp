/*
 * Gives graphics their rect transform, and the rectangle and canvas found through it.
 */
#include "engine/ui/Graphic.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Engine {

// Added on waking, so the object has a rect transform before anything asks the graphic for its
// rectangle.
void Graphic::Awake() {
    RectTransform::Ensure(*GetSceneObject());
}

RectTransform& Graphic::GetRectTransform() const {
    return RectTransform::Ensure(*GetSceneObject());
}

Rect Graphic::GetRect() const {
    return GetRectTransform().GetRect();
}

Canvas* Graphic::GetCanvas() const {
    return GetRectTransform().GetCanvas();
}

// Multiplied per channel, alpha included: 0.5 and 0.5 give 0.25.
Color Graphic::GetDrawColor() const {
    return {color.r * rendererColor_.r, color.g * rendererColor_.g, color.b * rendererColor_.b,
            color.a * rendererColor_.a};
}

}  // namespace Engine
