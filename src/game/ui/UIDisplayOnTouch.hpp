// The on-screen hand that follows the finger while it touches the screen, when the run
// configuration asks for it.
#pragma once

#include "engine/anim/Animator.hpp"
#include "engine/data/Reflection.hpp"
#include "game/core/CoreDef.hpp"

class UIDisplayOnTouch : public Engine::Component {
public:
    Engine::Ref<::CoreDef> CoreDef;
    Engine::Ref<Engine::Animator> humanHandAnim;
    bool isShown = false;

    static void DeclareFields(Engine::FieldDeclarer<UIDisplayOnTouch>& f);

protected:
    void Start() override;
    void Update() override;
};
ENGINE_REGISTER_COMPONENT(UIDisplayOnTouch, Engine::Component);
