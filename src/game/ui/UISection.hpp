// One marker of the section strip: lit as current or complete through its animator, with an
// optional level number.
#pragma once

#include <cstdint>

#include "engine/anim/Animator.hpp"
#include "engine/data/Reflection.hpp"
#include "toolkit/localization/TextWrapper.hpp"

class UISection : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> anim;
    Engine::Ref<TextWrapper> levelTxt;
    // Off unless a level is set.
    Engine::Ref<Engine::SceneObject> levelCont;

    void Setup() {}
    void SetLevel(int64_t level);
    void Refresh(bool current, bool complete);
    bool IsCurrent() const { return current_; }
    bool IsComplete() const { return complete_; }

    static void DeclareFields(Engine::FieldDeclarer<UISection>& f);

private:
    bool current_ = false;
    bool complete_ = false;
};
ENGINE_REGISTER_COMPONENT(UISection, Engine::Component);
