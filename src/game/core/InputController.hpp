// Reads the first touch every frame and hands press, drag and release notifications to the
// current state's input listener; a press on a button or an input blocker stays with the UI.
#pragma once

#include <glm/vec2.hpp>

#include "engine/data/Reflection.hpp"

class CoreController;

class InputController : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldDeclarer<InputController>& f);

    // The press of this frame belongs to a control (the tap that starts the run): neither it nor
    // its drags and release reach a listener, whether this frame's read came first or not.
    void ConsumePress();

protected:
    void Update() override;

private:
    glm::vec2 GetTouchPos() const;
    bool TouchDown() const;
    bool TouchHold() const;
    bool TouchUp() const;

    Engine::Ref<CoreController> core;
    bool downValid = false;
    int64_t consumedFrame = -1;
};
ENGINE_REGISTER_COMPONENT(InputController, Engine::Component);
