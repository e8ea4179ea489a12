// A smoothing step for a sideways coordinate: critically damped toward a target over the frame
// time, with a speed cap scaled per call.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"

class SwerveXSmoothMover : public Engine::Component {
public:
    float smoothTime = 0.0f;
    float maxSpeed = 0.0f;

    // The next value of currentX on its way to targetX; the velocity carries over between calls.
    float ApplyMove(float currentX, float targetX, float speedRatio);

    static void DeclareFields(Engine::FieldDeclarer<SwerveXSmoothMover>& f) {
        f.Field("smoothTime", &SwerveXSmoothMover::smoothTime)
            .Field("maxSpeed", &SwerveXSmoothMover::maxSpeed);
    }

private:
    float currentXSpeed = 0.0f;
};
ENGINE_REGISTER_COMPONENT(SwerveXSmoothMover, Engine::Component);
