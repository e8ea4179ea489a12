/*
 * Drives the animator's "Speed" value by the time since Active. The ramp rests on time and
 * currentTime alone; isActive only reports to callers, and OnDisable clears it.
 */
#include "game/runner/WarningPlayer.hpp"

#include "engine/core/MathUtil.hpp"
#include "engine/core/World.hpp"

void WarningPlayer::DeclareFields(Engine::FieldDeclarer<WarningPlayer>& f) {
    f.Field("animator", &WarningPlayer::animator)
        .Field("minSpeed", &WarningPlayer::minSpeed)
        .Field("maxSpeed", &WarningPlayer::maxSpeed);
}

void WarningPlayer::SetSpeed(float value) {
    if (animator) animator->SetFloat("Speed", value);
}

void WarningPlayer::Active(float duration) {
    isActive = true;
    SetSpeed(minSpeed);
    currentTime = 0.0f;
    time = duration;
}

void WarningPlayer::Update() {
    currentTime += GetWorld()->GetClock().DeltaTime();
    // A warning of no duration is at full speed at once.
    const float ratio = time > 0.0f ? Engine::Math::Clamp01(currentTime / time) : 1.0f;
    // With speeds from 1 to 3 over 4 seconds, 1 second in gives 1 + 2 * 0.25 = 1.5.
    SetSpeed(minSpeed + (maxSpeed - minSpeed) * ratio);
}

void WarningPlayer::OnDisable() {
    isActive = false;
}
