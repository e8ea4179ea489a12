// A control that raises onHold once per press held for holdDuration seconds of game time.
#pragma once

#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace QEL::Toolkit::UI {

class UIHoldButton : public Engine::Component,
                     public Engine::IPointerDownHandler,
                     public Engine::IPointerUpHandler {
public:
    float holdDuration = 0.0f;
    Engine::Event<> onHold;

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;
    // The game time of the current press, -1 when not pressed.
    float HoldTime() const { return holdTime; }

    static void DeclareFields(Engine::FieldDeclarer<UIHoldButton>& f);

protected:
    void Update() override;

private:
    float holdTime = -1.0f;
};
ENGINE_REGISTER_COMPONENT(UIHoldButton, Engine::Component);

}  // namespace QEL::Toolkit::UI
