/*
 * Sends pointer clicks and clicks from code through one check before raising onClick.
 */
#include "engine/ui/Button.hpp"

namespace Engine {

void Button::OnPointerClick(PointerEventData& /*eventData*/) {
    Press();
}

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace Engine
