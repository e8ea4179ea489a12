/*
 * Moves a shown value towards a target a little each frame and passes it on to a rect anchor, an
 * image fill or both. SetTargetValue only records the goal; Update settles the level first and
 * moves within it once both levels agree. The shown value changes only through SetRawValue. Awake
 * zeroes target and levels, so a goal set before it is lost.
 */
#include "toolkit/ui/UIIncrementableGauge.hpp"

#include <algorithm>

#include "engine/core/World.hpp"

namespace QEL::Toolkit::UI {

void UIIncrementableGauge::DeclareFields(Engine::FieldDeclarer<UIIncrementableGauge>& f) {
    f.Field("incSpeed", &UIIncrementableGauge::incSpeed)
        .Field("decSpeed", &UIIncrementableGauge::decSpeed)
        .Field("levelincSpeed", &UIIncrementableGauge::levelincSpeed)
        .Field("gaugeRect", &UIIncrementableGauge::gaugeRect)
        .Field("gaugeImage", &UIIncrementableGauge::gaugeImage)
        .Field("imageMaxFillRatio", &UIIncrementableGauge::imageMaxFillRatio)
        .Field("x", &UIIncrementableGauge::x)
        .Field("y", &UIIncrementableGauge::y)
        .Field("smoothLevelUp", &UIIncrementableGauge::smoothLevelUp)
        .Field("smoothLevelDown", &UIIncrementableGauge::smoothLevelDown);
}

void UIIncrementableGauge::SetTargetValue(float value, int level) {
    if (value == targetValue && level == targetLevel) return;
    targetValue = std::clamp(value, 0.0f, 1.0f);
    targetLevel = level;
}

void UIIncrementableGauge::QuickResetToLevel(int level, float value) {
    // Target and level change along with the shown value, so the next Update finds nothing left to
    // move.
    targetValue = value;
    currentLevel = level;
    targetLevel = level;
    SetRawValue(value);
}

void UIIncrementableGauge::Awake() {
    currentLevel = 0;
    targetLevel = 0;
    targetValue = 0.0f;
    SetRawValue(0.0f);
}

void UIIncrementableGauge::Update() {
    // At most one level changes per frame.
    if (currentLevel < targetLevel) {
        // Without smoothing each frame adds one level: going from level 1 to 4 takes three frames,
        // all showing targetValue.
        if (!smoothLevelUp) {
            ++currentLevel;
            SetRawValue(targetValue);
        } else if (IncValueToTarget(1.0f, levelincSpeed)) {
            // From level 0 at 0.4 to level 1 at 0.3, the value runs up to 1, wraps to 0 here, then
            // climbs to 0.3 at incSpeed in later frames.
            ++currentLevel;
            SetRawValue(0.0f);
        }
        return;
    }
    if (currentLevel > targetLevel) {
        if (!smoothLevelDown) {
            --currentLevel;
            SetRawValue(targetValue);
        } else if (IncValueToTarget(0.0f, levelincSpeed)) {
            --currentLevel;
            SetRawValue(1.0f);
        }
        return;
    }
    IncValueToTarget(targetValue, targetValue > currentValue_ ? incSpeed : decSpeed);
}

bool UIIncrementableGauge::IncValueToTarget(float target, float speed) {
    // Scaled frame time: gauges stop while the game's time scale is 0.
    const float direction = target >= currentValue_ ? 1.0f : -1.0f;
    const float next = currentValue_ + direction * GetWorld()->GetClock().DeltaTime() * speed;
    // Landing past the target counts as reached: 0.95 plus a step of 0.1 gives 1.05, and exactly 1
    // is shown.
    const bool reached = direction > 0.0f ? next >= target : next <= target;
    SetRawValue(reached ? target : next);
    return reached;
}

void UIIncrementableGauge::SetRawValue(float value) {
    currentValue_ = value;
    // Only the drawn value is clamped; currentValue_ keeps the raw one.
    const float v = std::clamp(value, 0.0f, 1.0f);
    if (gaugeRect) {
        glm::vec2 anchor = gaugeRect->GetAnchorMax();
        // An axis that is not driven gets its present anchor back.
        gaugeRect->SetAnchorMax({x ? v : anchor.x, y ? v : anchor.y});
    }
    if (gaugeImage) gaugeImage->SetFillAmount(v * imageMaxFillRatio);
}

}  // namespace QEL::Toolkit::UI
