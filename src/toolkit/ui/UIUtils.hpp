// UI helpers of the run's input: whether a screen point lies on a control that keeps the touch
// for the UI.
#pragma once

#include <glm/vec2.hpp>

namespace QEL::Toolkit {

class UIUtils {
public:
    // True when a UI hit at the point (pixels, origin bottom left), in hit order, carries a
    // button or a UIInputBlocker.
    static bool IsInputBlocked(glm::vec2 inputPos);
};

namespace UI {
using QEL::Toolkit::UIUtils;
}

}  // namespace QEL::Toolkit
