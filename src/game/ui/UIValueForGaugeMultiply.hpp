// The victory's multiplier button: drives the gauge, shows the whole multiplier and the
// multiplied amount, and reports (after a short pause in real time) when the player stopped it.
#pragma once

#include <cstdint>

#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/Button.hpp"
#include "game/ui/UIGaugeMultiply.hpp"
#include "toolkit/ui/UIIncrementableCounter.hpp"

class UIValueForGaugeMultiply : public Engine::Component {
public:
    using UIValueForGaugeMultiplyEvent = Engine::Event<UIValueForGaugeMultiply*>;

    UIValueForGaugeMultiplyEvent OnStop;
    float delayStayMultiply = 0.4f;
    Engine::Ref<UIGaugeMultiply> gaugeMultiply;
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableCounter> multiplier;
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableCounter> counter;
    Engine::Ref<Engine::Button> button;
    int64_t initialValue = 0;

    // initialValue times the multiplier truncated to a whole number first.
    int64_t GetCurrentValue() const;
    void Setup(int64_t value);
    void StartGauge();
    void ButtonTapped();

    static void DeclareFields(Engine::FieldDeclarer<UIValueForGaugeMultiply>& f);

protected:
    void Update() override;

private:
    Engine::Routine DelayMultiplyCollectAndContinueABTest();
    int64_t WholeMultiplier() const;
    void SetInteractable(bool value);
};
ENGINE_REGISTER_COMPONENT(UIValueForGaugeMultiply, Engine::Component);
