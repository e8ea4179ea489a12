// A swerve input listener that turns a SwerveRotation by the drag and also tracks the drag as
// a sideways offset clamped to a band.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "game/core/IInputsListener.hpp"
#include "game/runner/SwerveRotation.hpp"

class SwerveXInput : public Engine::Component, public IInputsListener {
public:
    Engine::Ref<SwerveRotation> swerveRotation;
    // Screen drag to world offset: offset = accumulated dx * sensibility / screen height.
    float sensibility = 20.0f;
    // Drag-to-angle factor, as on SwerveRunnerRotation.
    float rotationSensibility = 20.0f;
    // The offset stays within [-deltaMax, deltaMax].
    float deltaMax = 20.0f;

    float DeltaScreenX() const { return deltaScreenX; }
    float DeltaWorldX() const { return deltaWorldX; }

    void InputDown(glm::vec3 screenPosition) override;
    void InputMove(glm::vec3 screenPosition) override;
    void InputUp() override;
    void InputCancel() override;

    static void DeclareFields(Engine::FieldDeclarer<SwerveXInput>& f);

private:
    float deltaScreenX = 0.0f;
    float deltaWorldX = 0.0f;
    glm::vec3 lastScreenPos{0.0f};
};
ENGINE_REGISTER_COMPONENT(SwerveXInput, Engine::Component);
