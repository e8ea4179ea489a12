/*
 * Copies the camera's rotation instead of aiming at its position; without a world or main camera
 * the rotation stays unchanged.
 */
#include "toolkit/fx/FacingCamera.hpp"

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"

namespace QEL::Toolkit {

void FacingCamera::Update() {
    Engine::World* world = GetWorld();
    if (world == nullptr) return;
    if (Engine::Camera* camera = Engine::Camera::Main(*world)) {
        GetTransform().SetRotation(camera->GetTransform().GetRotation());
    }
}

}  // namespace QEL::Toolkit
