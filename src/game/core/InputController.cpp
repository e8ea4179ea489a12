/*
 * Turns the first touch into press, drag and release calls on whichever listener the run's current
 * state names. A gesture has to begin with an accepted press, which sets downValid; drags and the
 * release are forwarded only while that flag is set.
 */
#include "game/core/InputController.hpp"

#include "engine/core/World.hpp"
#include "game/core/CoreController.hpp"
#include "toolkit/ui/UIUtils.hpp"

void InputController::DeclareFields(Engine::FieldDeclarer<InputController>& f) {
    f.Field("core", &InputController::core);
}

// Zero stands for no touch; Update passes the position on only after a phase test that requires a
// touch.
glm::vec2 InputController::GetTouchPos() const {
    const Engine::Input& input = GetWorld()->GetInput();
    return input.TouchCount() > 0 ? input.GetTouch(0).position : glm::vec2(0.0f);
}

bool InputController::TouchDown() const {
    const Engine::Input& input = GetWorld()->GetInput();
    return input.TouchCount() > 0 && input.GetTouch(0).phase == Engine::TouchPhase::Began;
}

// A resting finger counts as held, so InputMove arrives even when the position has not changed.
bool InputController::TouchHold() const {
    const Engine::Input& input = GetWorld()->GetInput();
    if (input.TouchCount() == 0) return false;
    Engine::TouchPhase phase = input.GetTouch(0).phase;
    return phase == Engine::TouchPhase::Moved || phase == Engine::TouchPhase::Stationary;
}

bool InputController::TouchUp() const {
    const Engine::Input& input = GetWorld()->GetInput();
    return input.TouchCount() > 0 && input.GetTouch(0).phase == Engine::TouchPhase::Ended;
}

// Clearing the flag drops a press that Update accepted earlier this frame; the frame number makes
// Update refuse it if it runs later.
void InputController::ConsumePress() {
    downValid = false;
    consumedFrame = GetWorld()->GetClock().FrameCount();
}

void InputController::Update() {
    CoreController* controller = core.Get();
    // Looked up anew for each notification, so a gesture that spans a change of state continues
    // with the new state's listener.
    auto listener = [controller]() -> IInputsListener* {
        return controller ? controller->GetCurrentInputsListener() : nullptr;
    };
    glm::vec2 p = GetTouchPos();
    // The UI is asked only about the press: an accepted gesture keeps going over buttons.
    const bool consumed = consumedFrame == GetWorld()->GetClock().FrameCount();
    if (TouchDown() && !consumed && !QEL::Toolkit::UI::UIUtils::IsInputBlocked(p)) {
        if (IInputsListener* l = listener()) l->InputDown(glm::vec3(p, 0.0f));
        downValid = true;
    } else if (downValid) {
        if (TouchHold()) {
            if (IInputsListener* l = listener()) l->InputMove(glm::vec3(p, 0.0f));
        } else if (TouchUp()) {
            downValid = false;
            if (IInputsListener* l = listener()) l->InputUp();
        }
    }
}
