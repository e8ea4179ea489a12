#include "toolkit/ui/UIHoldButton.hpp"

#include "engine/core/World.hpp"

namespace QEL::Toolkit::UI {

void UIHoldButton::DeclareFields(Engine::FieldDeclarer<UIHoldButton>& f) {
    f.Field("holdDuration", &UIHoldButton::holdDuration, {0.0, 3600.0})
        .Field("onHold", &UIHoldButton::onHold);
}

void UIHoldButton::OnPointerDown(Engine::PointerEventData& /*eventData*/) {
    holdTime = GetWorld()->GetClock().Time();
}

void UIHoldButton::OnPointerUp(Engine::PointerEventData& /*eventData*/) {
    holdTime = -1.0f;
}

void UIHoldButton::Update() {
    // Game time: a press does not ripen while the game is frozen.
    if (holdTime >= 0.0f && GetWorld()->GetClock().Time() - holdTime > holdDuration) {
        holdTime = -1.0f;
        onHold.Invoke();
    }
}

}  // namespace QEL::Toolkit::UI
