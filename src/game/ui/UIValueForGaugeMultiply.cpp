/*
 * Turns the value of a running gauge into a whole multiplier and a multiplied amount. Setup takes
 * the base amount, StartGauge sets the gauge going, and Update feeds both counters from the
 * gauge's present value. A tap stops the gauge, locks the button and, after the delay, raises
 * OnStop with this object, whose listener can then read GetCurrentValue.
 */
#include "game/ui/UIValueForGaugeMultiply.hpp"

#include <cmath>

#include "engine/core/World.hpp"

void UIValueForGaugeMultiply::DeclareFields(Engine::FieldDeclarer<UIValueForGaugeMultiply>& f) {
    f.Field("OnStop", &UIValueForGaugeMultiply::OnStop)
        .Field("delayStayMultiply", &UIValueForGaugeMultiply::delayStayMultiply, {0.0, 3600.0})
        .Field("gaugeMultiply", &UIValueForGaugeMultiply::gaugeMultiply)
        .Field("multiplier", &UIValueForGaugeMultiply::multiplier)
        .Field("counter", &UIValueForGaugeMultiply::counter)
        .Field("button", &UIValueForGaugeMultiply::button)
        .Operation("ButtonTapped", &UIValueForGaugeMultiply::ButtonTapped);
}

int64_t UIValueForGaugeMultiply::WholeMultiplier() const {
    if (!gaugeMultiply) return 0;
    // Cut toward zero before multiplying: a gauge at 2.9 with a base of 100 gives 200, not 290.
    // The range test below is negated so that NaN, which fails both comparisons, also gives 0.
    const float m = std::trunc(gaugeMultiply->MultiplierValue());
    // A curve gone wild must not overflow the product.
    if (!(m > -1000000.0f && m < 1000000.0f)) return 0;
    return static_cast<int64_t>(m);
}

int64_t UIValueForGaugeMultiply::GetCurrentValue() const {
    return initialValue * WholeMultiplier();
}

void UIValueForGaugeMultiply::SetInteractable(bool value) {
    if (button) button->interactable = value;
}

void UIValueForGaugeMultiply::Setup(int64_t value) {
    initialValue = value;
    if (gaugeMultiply) gaugeMultiply->Setup();
    if (multiplier) multiplier->SetTargetValue(WholeMultiplier());
    SetInteractable(true);
}

void UIValueForGaugeMultiply::StartGauge() {
    if (gaugeMultiply) gaugeMultiply->StartGauge();
    SetInteractable(true);
}

void UIValueForGaugeMultiply::Update() {
    if (counter) counter->SetTargetValue(GetCurrentValue());
    if (multiplier) multiplier->SetTargetValue(WholeMultiplier());
}

void UIValueForGaugeMultiply::ButtonTapped() {
    if (gaugeMultiply) gaugeMultiply->StopGauge();
    // Locked at once, so a second tap can't start a second routine during the wait.
    SetInteractable(false);
    StartRoutine(DelayMultiplyCollectAndContinueABTest());
}

Engine::Routine UIValueForGaugeMultiply::DelayMultiplyCollectAndContinueABTest() {
    co_await Engine::WaitRealSeconds{delayStayMultiply};
    OnStop.Invoke(this);
}
