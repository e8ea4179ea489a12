// The victory's multiplier gauge: a cursor swinging back and forth along a path and/or an arc in
// game time, while a curve turns the swing's progress into the multiplier.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/AnimationCurve.hpp"
#include "engine/data/Reflection.hpp"

class UIGaugeMultiply : public Engine::Component {
public:
    Engine::Ref<Engine::SceneObject> cursor;
    Engine::AnimationCurve valueMultiplyWithTime;
    glm::vec3 moveDelta{0.0f};
    Engine::AnimationCurve moveCurve;
    // Half periods of the swings; 0 disables one.
    float moveDuration = 0.0f;
    float moveRotationDuration = 0.0f;
    // Euler angles in degrees, applied after the rest rotation.
    glm::vec3 rotationDelta{0.0f};

    glm::vec3 p1{0.0f};
    glm::vec3 P2{0.0f};
    glm::quat r1{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat R2{1.0f, 0.0f, 0.0f, 0.0f};
    float startTime = 0.0f;
    float startTimeRotation = 0.0f;
    glm::quat resetRot{1.0f, 0.0f, 0.0f, 0.0f};

    bool Started() const { return started_; }
    void Started(bool value) { started_ = value; }
    float MultiplierValue() const { return multiplierValue_; }
    void MultiplierValue(float value) { multiplierValue_ = value; }

    // Only from rest: a running gauge ignores it.
    void Setup();
    void StartGauge() { started_ = true; }
    void StopGauge() { started_ = false; }

    static void DeclareFields(Engine::FieldDeclarer<UIGaugeMultiply>& f);

protected:
    void Awake() override;
    void OnDisable() override { started_ = false; }
    void FixedUpdate() override;

private:
    bool started_ = false;
    float multiplierValue_ = 0.0f;
};
ENGINE_REGISTER_COMPONENT(UIGaugeMultiply, Engine::Component);
