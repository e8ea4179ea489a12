// The runner's animator front: one operation per posture, each setting the animator parameters
// that posture needs.
#pragma once

#include "engine/anim/Animator.hpp"
#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"

class PlayerAnim : public CoreBehaviour {
public:
    Engine::Ref<Engine::Animator> anim;

    void Run();
    void Jump();
    void SitOnVehicule();
    void StopRun();
    void Die();
    // The "Win" trigger only for a win in the air.
    void Victory(bool jump);
    void CanCatch(bool active);

    static void DeclareFields(Engine::FieldDeclarer<PlayerAnim>& f);

private:
    void SetBool(const char* name, bool value);
    void SetTrigger(const char* name);
};
ENGINE_REGISTER_COMPONENT(PlayerAnim, CoreBehaviour);
