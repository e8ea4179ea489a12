/*
 * Shows a 64-bit number in a text element and counts it towards a new target over time.
 * SetTargetValue records the target, the time and the number then shown; Update interpolates from
 * these. Both Update and Init go through SetCurrentValue, which formats the number and sets the
 * text, using the pattern that Format supplies and, when localized, caches.
 */
#include "toolkit/ui/UIIncrementableCounter.hpp"

#include <algorithm>
#include <iterator>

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

// Makes the target and the shown value equal, which also ends a count in progress, since Update
// then returns at once.
void UIIncrementableCounter::Init(int64_t value) {
    targetValue = value;
    SetCurrentValue(value);
}

void UIIncrementableCounter::SetTargetValue(int64_t value) {
    // Repeating the same target must not restart the delay or the count.
    if (value == targetValue) return;
    Engine::Animator* a = animator.Get();
    if (a != nullptr && a->GetSceneObject()->IsActiveSelf()) {
        // Against the previous target, not the value shown.
        if (value > targetValue) {
            // An opposite trigger may still be pending from an earlier change; clearing it leaves
            // only the newest direction.
            a->ResetTrigger("Decrement");
            a->SetTrigger("Increment");
        } else {
            a->ResetTrigger("Increment");
            a->SetTrigger("Decrement");
        }
    }
    targetValue = value;
    lastTargetChangeTime = GetWorld() ? GetWorld()->GetClock().UnscaledTime() : 0.0f;
    // A change in mid-count goes on from the number on screen instead of jumping back to the old
    // start.
    lastTargetChangeValue = currentValue_;
}

void UIIncrementableCounter::Update() {
    if (targetValue == currentValue_) return;
    // Unscaled: counters go on while the game is paused or slowed.
    const float elapsed = GetWorld()->GetClock().UnscaledTime() - lastTargetChangeTime;
    // Tested first, so an incDuration of 0 never reaches the division below, and the count ends on
    // the exact target rather than on a float result.
    if (elapsed >= delay + incDuration) {
        SetCurrentValue(targetValue);
    } else if (elapsed >= delay) {
        const float t = std::clamp((elapsed - delay) / incDuration, 0.0f, 1.0f);
        const auto from = static_cast<float>(lastTargetChangeValue);
        const auto to = static_cast<float>(targetValue);
        // From 100 to 200 with delay 0.5 and incDuration 2, 1.5 s after the change t is 0.5 and
        // 150 is shown. The cast drops the fraction.
        SetCurrentValue(static_cast<int64_t>(from + (to - from) * t));
    }
}

const std::string& UIIncrementableCounter::Format() {
    if (!localized) return strFormat;
    const LocalizationManager* manager = LocalizationManager::Instance();
    const Localization::LocaleDef* locale = manager ? manager->CurrentLocale() : nullptr;
    // 0 stands for no current locale, so the pattern is looked up again once a language is set.
    const uint64_t localeId = locale ? locale->GetInstanceID() : 0;
    // Looked up again only when the language or the key changes.
    if (!formatKnown_ || formatLocaleId_ != localeId || formatKey_ != strFormat) {
        format_ = Localization::LocalizationUtils::Localize(locale, strFormat);
        formatKey_ = strFormat;
        formatLocaleId_ = localeId;
        formatKnown_ = true;
    }
    return format_;
}

void UIIncrementableCounter::SetCurrentValue(int64_t value) {
    currentValue_ = value;
    // Formatted into kept storage: a counting frame allocates nothing.
    shown_.clear();
    if (strFormat.empty()) {
        fmt::format_to(std::back_inserter(shown_), "{}", value);
    } else {
        const std::string& format = Format();
        try {
            fmt::vformat_to(std::back_inserter(shown_), fmt::string_view(format.data(), format.size()),
                            fmt::make_format_args(value));
        } catch (const fmt::format_error&) {
            Engine::Log::Warning("The counter format '" + format + "' does not take one value", this);
            // Assigned, not appended: formatting may have written part of the text before it
            // threw. The pattern itself is shown instead.
            shown_ = format;
        }
    }
    if (text) text->text(shown_);
}

}  // namespace QEL::Toolkit::UI
