/*
 * Each call hands currentXSpeed to SmoothDamp and keeps what it leaves there, so one instance
 * should serve one coordinate; with no world the time step is 0.
 */
#include "game/runner/SwerveXSmoothMover.hpp"

#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"

float SwerveXSmoothMover::ApplyMove(float currentX, float targetX, float speedRatio) {
    const Engine::World* world = GetWorld();
    const float deltaTime = world ? world->GetClock().DeltaTime() : 0.0f;
    return Engine::Math::SmoothDamp(currentX, targetX, currentXSpeed, smoothTime, maxSpeed * speedRatio,
                                    deltaTime);
}
