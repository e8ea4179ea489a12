// A button: raises onClick when pressed and released on it while interactable.
#pragma once

#include "engine/core/Event.hpp"
#include "engine/ui/Selectable.hpp"

namespace Engine {

class Button final : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // Clicks from code (when active and interactable).
    void Press();

    static void DeclareFields(FieldDeclarer<Button>& f) {
        f.Field("onClick", &Button::onClick).Operation("Press", &Button::Press);
    }
};
ENGINE_REGISTER_COMPONENT(Button, Selectable);

}  // namespace Engine
