// Follows the device's auto-rotation setting each time the application gains focus: all four
// orientations allowed when it is on, none when it is off, and the screen set to rotate itself.
#pragma once

#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit {

class ScreenAutorotation : public Engine::Component {
public:
    // Reads "accelerometer_rotation" from the Android system settings: on when it equals 1.
    static bool IsAutoRotationOn();

protected:
    void OnApplicationFocus(bool focused) override;
};
ENGINE_REGISTER_COMPONENT(ScreenAutorotation, Engine::Component);

}  // namespace QEL::Toolkit
