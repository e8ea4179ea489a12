// The warning marker over the runner while its vehicle's fuel runs out: its animation speeds up
// from minSpeed to maxSpeed over the warning's duration.
#pragma once

#include "engine/anim/Animator.hpp"
#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"

class WarningPlayer : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> animator;
    float minSpeed = 0.0f;
    float maxSpeed = 0.0f;

    bool IsActive() const { return isActive; }

    // Starts the ramp; time is the seconds it takes to reach maxSpeed.
    void Active(float time);

    static void DeclareFields(Engine::FieldDeclarer<WarningPlayer>& f);

protected:
    void Update() override;
    void OnDisable() override;

private:
    void SetSpeed(float value);

    float time = 0.0f;
    float currentTime = 0.0f;
    bool isActive = false;
};
ENGINE_REGISTER_COMPONENT(WarningPlayer, Engine::Component);
