#include "toolkit/ui/UIIncrementableCounter.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "toolkit/localization/LocalizationManager.hpp"
#include "toolkit/localization/LocalizationUtils.hpp"

namespace QEL::Toolkit::UI {

using Localization::LocalizationManager;

void UIIncrementableCounter::DeclareFields(Engine::FieldDeclarer<UIIncrementableCounter>& f) {
    f.Field("delay", &UIIncrementableCounter::delay, {0.0, 3600.0})
        .Field("incDuration", &UIIncrementableCounter::incDuration, {0.0, 3600.0})
        .Field("animator", &UIIncrementableCounter::animator)
        .Field("text", &UIIncrementableCounter::text)
        .Field("localized", &UIIncrementableCounter::localized)
        .Field("strFormat", &UIIncrementableCounter::strFormat)
        .Operation("Init", &UIIncrementableCounter::Init)
        .Operation("SetTargetValue", &UIIncrementableCounter::SetTargetValue);
}

void UIIncrementableCounter::Init(int64_t value) {
    targetValue = value;
    SetCurrentValue(value);
}

void UIIncrementableCounter::SetTargetValue(int64_t value) {
    if (value == targetValue) return;
    Engine::Animator* a = animator.Get();
    if (a != nullptr && a->GetSceneObject()->IsActiveSelf()) {
        // Against the previous target, not the value shown.
        if (value > targetValue) {
            a->ResetTrigger("Decrement");
            a->SetTrigger("Increment");
        } else {
            a->ResetTrigger("Increment");
            a->SetTrigger("Decrement");
        }
    }
    targetValue = value;
    lastTargetChangeTime = GetWorld() ? GetWorld()->GetClock().UnscaledTime() : 0.0f;
    lastTargetChangeValue = currentValue_;
}

void UIIncrementableCounter::Update() {
    if (targetValue == currentValue_) return;
    // Unscaled: counters go on while the game is paused or slowed.
    const float elapsed = GetWorld()->GetClock().UnscaledTime() - lastTargetChangeTime;
    if (elapsed >= delay + incDuration) {
        SetCurrentValue(targetValue);
    } else if (elapsed >= delay) {
        const float t = std::clamp((elapsed - delay) / incDuration, 0.0f, 1.0f);
        const auto from = static_cast<float>(lastTargetChangeValue);
        const auto to = static_cast<float>(targetValue);
        SetCurrentValue(static_cast<int64_t>(from + (to - from) * t));
    }
}

void UIIncrementableCounter::SetCurrentValue(int64_t value) {
    currentValue_ = value;
    std::string shown;
    if (strFormat.empty()) {
        shown = std::to_string(value);
    } else {
        std::string format = strFormat;
        if (localized) {
            const LocalizationManager* manager = LocalizationManager::Instance();
            format = Localization::LocalizationUtils::Localize(manager ? manager->CurrentLocale() : nullptr,
                                                               strFormat);
        }
        LocalizationManager::FormatArgs args;
        args.push_back(value);
        try {
            shown = Localization::FormatComposite(format, args);
        } catch (const fmt::format_error&) {
            Engine::Log::Warning("The counter format '" + format + "' does not take one value", this);
            shown = format;
        }
    }
    if (text) text->text(std::move(shown));
}

}  // namespace QEL::Toolkit::UI
