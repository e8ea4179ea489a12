// The receiver of the run's touch notifications.
#pragma once

#include <glm/vec3.hpp>

class IInputsListener {
public:
    virtual ~IInputsListener() = default;
    virtual void InputDown(glm::vec3 screenPosition) = 0;
    virtual void InputMove(glm::vec3 screenPosition) = 0;
    virtual void InputUp() = 0;
    virtual void InputCancel() = 0;
};
