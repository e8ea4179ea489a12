// A bar that fills towards a target fraction at configured speeds and can pass through whole
// levels (fill to the top, wrap to empty, go on), for gauges that fill several times.
#pragma once

#include "engine/data/Reflection.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UIImage.hpp"

namespace QEL::Toolkit::UI {

class UIIncrementableGauge : public Engine::Component {
public:
    // Optional bar whose maximum anchor follows the value.
    Engine::Ref<Engine::RectTransform> gaugeRect;

    // The value shown, unclamped, and the level shown.
    float CurrentValue() const { return currentValue_; }
    int CurrentLevel() const { return currentLevel; }

    // Aims at value (clamped to [0, 1]) within level; the display moves in later frames.
    void SetTargetValue(float value, int level);
    // Jumps to level and shows value (not clamped) at once.
    void QuickResetToLevel(int level, float value);

    static void DeclareFields(Engine::FieldDeclarer<UIIncrementableGauge>& f);

protected:
    void Awake() override;
    void Update() override;

private:
    // One step towards target at speed; shows exactly target and returns true once reached.
    bool IncValueToTarget(float target, float speed);
    void SetRawValue(float value);

    // Units per second: rising and falling within a level, and running to the top or bottom
    // during a smooth level change.
    float incSpeed = 1.0f;
    float decSpeed = 1.0f;
    float levelincSpeed = 1.0f;
    // Optional image whose fill amount follows the value, scaled by imageMaxFillRatio.
    Engine::Ref<Engine::UIImage> gaugeImage;
    float imageMaxFillRatio = 1.0f;
    // Which components of gaugeRect's maximum anchor follow the value.
    bool x = false;
    bool y = false;
    // Level changes run the value to 1 (up) or 0 (down) before wrapping, rather than jump.
    bool smoothLevelUp = false;
    bool smoothLevelDown = false;

    int currentLevel = 0;
    int targetLevel = 0;
    float currentValue_ = 0.0f;
    float targetValue = 0.0f;
};
ENGINE_REGISTER_COMPONENT(UIIncrementableGauge, Engine::Component);

}  // namespace QEL::Toolkit::UI
