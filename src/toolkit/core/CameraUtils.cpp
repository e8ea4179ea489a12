/*
 * Derives view sizes from the field of view: twice the tangent of half the angle, times the
 * distance in z, is the height, and the aspect ratio turns height into width.
 */
#include "toolkit/core/CameraUtils.hpp"

#include <cmath>

namespace QEL::Toolkit {

namespace {
float HalfFovTan(const Engine::Camera& cam) {
    return std::tan(cam.fieldOfView * 0.5f * CameraUtils::kDegToRad);
}
}  // namespace

float CameraUtils::GetFrustumHeightAtZ(const Engine::Camera& cam, float z) {
    return std::fabs(cam.GetTransform().GetPosition().z - z) * 2.0f * HalfFovTan(cam);
}

float CameraUtils::GetFrustumWidthAtZ(const Engine::Camera& cam, float z) {
    return GetFrustumHeightAtZ(cam, z) * cam.GetAspect();
}

float CameraUtils::GetCamZForFrustumWidthAtZ(const Engine::Camera& cam, float z, float width) {
    // The width formula solved for the camera: at 90 degrees and aspect 2, a width of 40 at z 0
    // gives -10.
    return z + width / (HalfFovTan(cam) * -2.0f * cam.GetAspect());
}

CameraUtils::CamBounds CameraUtils::GetCamBounds(const Engine::Camera& cam, float z) {
    float h = GetFrustumHeightAtZ(cam, z) * 0.5f;
    float y = cam.GetTransform().GetPosition().y;
    return {y + h, y - h};
}

}  // namespace QEL::Toolkit
