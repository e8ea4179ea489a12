// The chest in the last win zone; it opens when that zone lights up.
#pragma once

#include "engine/anim/Animator.hpp"
#include "engine/data/Reflection.hpp"

class ChestEndLevel : public Engine::Component {
public:
    // Trigger "Open".
    Engine::Ref<Engine::Animator> anim;

    void OpenChest();

    static void DeclareFields(Engine::FieldDeclarer<ChestEndLevel>& f);
};
ENGINE_REGISTER_COMPONENT(ChestEndLevel, Engine::Component);
