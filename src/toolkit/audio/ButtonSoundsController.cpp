/*
 * ButtonClickSound looks up the controller once, at its start, and adds listeners that carry a
 * reference to it. If no controller exists at that moment, nothing is hooked.
 */
#include "toolkit/audio/ButtonSoundsController.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Toggle.hpp"

void ButtonSoundsController::OnButtonClick() {
    clickSound.Play(&GetTransform());
}

void ButtonClickSound::Start() {
    Engine::Ref<ButtonSoundsController> controller = ButtonSoundsController::Instance();
    if (!controller) return;
    if (auto* button = GetComponent<Engine::Button>()) {
        button->onClick.AddListener(
            [controller] {
                // Tested again at the click, since the controller may have been destroyed after
                // the hook-up.
                if (controller) controller->OnButtonClick();
            },
            this);
    }
    if (auto* toggle = GetComponent<Engine::Toggle>()) {
        toggle->onValueChanged.AddListener(
            [controller](bool /*isOn*/) {
                if (controller) controller->OnButtonClick();
            },
            this);
    }
}
