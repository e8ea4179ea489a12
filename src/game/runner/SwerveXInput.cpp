/*
 * Feeds each drag step to two results: a turn passed to swerveRotation, if one is set, and a
 * running offset kept in deltaWorldX. Release and cancel request a turn of 0 but keep the offset,
 * which the next drag continues.
 */
#include "game/runner/SwerveXInput.hpp"

#include "engine/core/MathUtil.hpp"
#include "engine/render/Screen.hpp"

void SwerveXInput::DeclareFields(Engine::FieldDeclarer<SwerveXInput>& f) {
    f.Field("swerveRotation", &SwerveXInput::swerveRotation)
        .Field("sensibility", &SwerveXInput::sensibility)
        .Field("rotationSensibility", &SwerveXInput::rotationSensibility)
        .Field("deltaMax", &SwerveXInput::deltaMax);
}

void SwerveXInput::InputDown(glm::vec3 screenPosition) {
    lastScreenPos = screenPosition;
}

void SwerveXInput::InputMove(glm::vec3 screenPosition) {
    const float dx = screenPosition.x - lastScreenPos.x;
    const float height = static_cast<float>(Engine::Screen::Height());
    deltaScreenX += dx;
    // With sensibility 20, height 1000 and deltaMax 20, a sum of 1200 gives 24, held at 20, and
    // the sum returns to 1000.
    deltaWorldX = Engine::Math::Clamp(deltaScreenX * sensibility / height, -deltaMax, deltaMax);
    // Pull the accumulated drag back to what the clamp allows, so a reversal acts at once.
    deltaScreenX = deltaWorldX / (sensibility / height);
    if (swerveRotation) swerveRotation->Rotate(dx / height * 360.0f * rotationSensibility);
    lastScreenPos = screenPosition;
}

void SwerveXInput::InputUp() {
    if (swerveRotation) swerveRotation->Rotate(0.0f);
}

void SwerveXInput::InputCancel() {
    if (swerveRotation) swerveRotation->Rotate(0.0f);
}
