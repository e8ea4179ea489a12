// A number label that counts from the value it shows to a new target over a short time (after a
// delay, on unscaled time) and tells its animator whether the number went up or down.
#pragma once

#include <cstdint>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/data/Reflection.hpp"
#include "toolkit/localization/TextWrapper.hpp"

namespace QEL::Toolkit::UI {

class UIIncrementableCounter : public Engine::Component {
public:
    int64_t currentValue() const { return currentValue_; }

    // Shows value at once and makes it the target: no trigger, no count.
    void Init(int64_t value);
    // Starts a count towards value; the current target does nothing.
    void SetTargetValue(int64_t value);

    static void DeclareFields(Engine::FieldDeclarer<UIIncrementableCounter>& f);

protected:
    void Update() override;

private:
    void SetCurrentValue(int64_t value);
    // strFormat, or its text in the current locale.
    const std::string& Format();

    float delay = 0.0f;
    float incDuration = 0.1f;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<TextWrapper> text;
    // strFormat is a localization key rather than a format.
    bool localized = false;
    // A composite format whose {0} takes the value; empty: plain decimal.
    std::string strFormat;
    int64_t targetValue = 0;
    int64_t currentValue_ = 0;
    float lastTargetChangeTime = 0.0f;
    int64_t lastTargetChangeValue = 0;

    std::string shown_;
    std::string format_;
    std::string formatKey_;
    uint64_t formatLocaleId_ = 0;
    bool formatKnown_ = false;
};
ENGINE_REGISTER_COMPONENT(UIIncrementableCounter, Engine::Component);

}  // namespace QEL::Toolkit::UI
