/*
 * Swings a cursor between a start and an end pose and samples a curve for the multiplier along the
 * way. Setup captures the poses and start times, StartGauge lets FixedUpdate move the cursor, and
 * stopping leaves the last multiplier readable.
 */
#include "game/ui/UIGaugeMultiply.hpp"

#include <algorithm>

#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"

void UIGaugeMultiply::DeclareFields(Engine::FieldDeclarer<UIGaugeMultiply>& f) {
    f.Field("cursor", &UIGaugeMultiply::cursor)
        .Field("valueMultiplyWithTime", &UIGaugeMultiply::valueMultiplyWithTime)
        .Field("moveDelta", &UIGaugeMultiply::moveDelta)
        .Field("moveCurve", &UIGaugeMultiply::moveCurve)
        .Field("moveDuration", &UIGaugeMultiply::moveDuration, {0.0, 3600.0})
        .Field("moveRotationDuration", &UIGaugeMultiply::moveRotationDuration, {0.0, 3600.0})
        .Field("rotationDelta", &UIGaugeMultiply::rotationDelta)
        .Operation("Setup", &UIGaugeMultiply::Setup)
        .Operation("StartGauge", &UIGaugeMultiply::StartGauge)
        .Operation("StopGauge", &UIGaugeMultiply::StopGauge);
}

void UIGaugeMultiply::Awake() {
    // The rest rotation is captured once, so that each Setup can undo the tilt left by an earlier
    // swing.
    if (cursor) resetRot = cursor->GetTransform().GetLocalRotation();
}

void UIGaugeMultiply::Setup() {
    if (started_) return;
    const float now = GetWorld()->GetClock().Time();
    startTime = now;
    startTimeRotation = now;
    if (cursor) {
        Engine::Transform& t = cursor->GetTransform();
        t.SetLocalRotation(resetRot);
        // The position is not reset: the next swing starts where the cursor stopped.
        p1 = t.GetLocalPosition();
    }
    P2 = p1 + moveDelta;
    r1 = resetRot;
    // The offset is multiplied on the right, so it turns about the cursor's own rested axes.
    R2 = resetRot * glm::quat(glm::radians(rotationDelta));
}

void UIGaugeMultiply::FixedUpdate() {
    if (!started_) return;
    const float now = GetWorld()->GetClock().Time();
    if (moveDuration > 0.0f) {
        // With a duration of 2, 3 seconds after the start PingPong gives 1, so t is 0.5 on the way
        // back. A full cycle takes 4 seconds.
        const float t = Engine::Math::PingPong(now - startTime, moveDuration) / moveDuration;
        const float frac = std::clamp(moveCurve.Evaluate(t), 0.0f, 1.0f);
        if (cursor) cursor->GetTransform().SetLocalPosition(p1 + (P2 - p1) * frac);
        multiplierValue_ = valueMultiplyWithTime.Evaluate(t);
    }
    if (moveRotationDuration > 0.0f) {
        const float u =
            Engine::Math::PingPong(now - startTimeRotation, moveRotationDuration) / moveRotationDuration;
        const float frac = std::clamp(moveCurve.Evaluate(u), 0.0f, 1.0f);
        if (cursor) cursor->GetTransform().SetLocalRotation(glm::slerp(r1, R2, frac));
        // When both swings are enabled, the rotation's value replaces the one set by the movement.
        multiplierValue_ = valueMultiplyWithTime.Evaluate(u);
    }
}
