/*
 * Keeps the mark's alpha in step with the on/off value; setting the value it already has changes
 * nothing and raises no event.
 */
#include "engine/ui/Toggle.hpp"

#include "engine/ui/Graphic.hpp"

namespace Engine {

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // The isOn field can be filled in without passing through Set.
    ShowMark();
}

void Toggle::OnPointerClick(PointerEventData& /*eventData*/) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    isOn_ = value;
    ShowMark();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowMark() {
    Graphic* mark = graphic.Get();
    if (mark == nullptr) return;
    Color c = mark->GetRendererColor();
    c.a = isOn_ ? 1.0f : 0.0f;
    mark->SetRendererColor(c);
}

}  // namespace Engine
