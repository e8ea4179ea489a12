// UI helpers over the 3D world and the run's input: place a canvas element over a world point or
// object, and tell whether a screen point lies on a control that keeps the touch for the UI.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Engine {
class RectTransform;
class Transform;
}  // namespace Engine

namespace QEL::Toolkit {

class UIUtils {
public:
    // Moves the element over the point as the main camera sees it; a point behind the camera (or
    // on its plane) leaves it where it is.
    static void AlignToWorldPosition(glm::vec3 targetWorldPosition, Engine::RectTransform& uiObjectToAlign);
    static void AlignToWorldObject(const Engine::Transform& worldObject,
                                   Engine::RectTransform& uiObjectToAlign);
    // True when a UI hit at the point (pixels, origin bottom left), in hit order, carries a
    // button or a UIInputBlocker.
    static bool IsInputBlocked(glm::vec2 inputPos);
};

namespace UI {
using QEL::Toolkit::UIUtils;
}

}  // namespace QEL::Toolkit
