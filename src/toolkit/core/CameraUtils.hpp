// Frustum arithmetic of a perspective camera looking along the world z axis.
#pragma once

#include "engine/render/Camera.hpp"

namespace QEL::Toolkit {

class CameraUtils {
public:
    struct CamBounds {
        float top = 0.0f;
        float bottom = 0.0f;
    };

    static constexpr float kDegToRad = 0.017453292f;

    // Height of the view at depth z (the same in front of and behind the camera).
    static float GetFrustumHeightAtZ(const Engine::Camera& cam, float z);
    static float GetFrustumWidthAtZ(const Engine::Camera& cam, float z);
    // The camera depth at which the view is `width` wide at depth z (camera on the smaller-z side).
    static float GetCamZForFrustumWidthAtZ(const Engine::Camera& cam, float z, float width);
    static CamBounds GetCamBounds(const Engine::Camera& cam, float z);
};

}  // namespace QEL::Toolkit
