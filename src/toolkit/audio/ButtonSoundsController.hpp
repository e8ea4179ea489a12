// Click sounds of UI buttons and toggles: ButtonClickSound, next to a button or a toggle,
// forwards its clicks to the scene's ButtonSoundsController, which plays one click effect.
#pragma once

#include "engine/data/Reflection.hpp"
#include "toolkit/audio/SFX.hpp"
#include "toolkit/core/UniqueInstance.hpp"

class ButtonSoundsController : public QEL::Toolkit::UniqueInstance<ButtonSoundsController> {
public:
    // Plays the click sound under the controller's own transform.
    void OnButtonClick();

    static void DeclareFields(Engine::FieldDeclarer<ButtonSoundsController>& f) {
        f.Field("clickSound", &ButtonSoundsController::clickSound);
    }

private:
    QEL::Toolkit::SFX clickSound;
};
ENGINE_REGISTER_COMPONENT(ButtonSoundsController, Engine::Component);

class ButtonClickSound : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldDeclarer<ButtonClickSound>& /*f*/) {}

protected:
    // Hooks the object's button and toggle to the controller, when there is one.
    void Start() override;
};
ENGINE_REGISTER_COMPONENT(ButtonClickSound, Engine::Component);
