// A zombie: stands still until the manager makes it chase the runner, runs at it every physics
// step, and is switched off when left behind or knocked away. A pooled copy comes back waiting.
#pragma once

#include "engine/anim/Animator.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/core/CoreBehaviour.hpp"
#include "toolkit/pooling/PooledObjectListener.hpp"

class DamageScript;
class Player;

class AIZombie : public CoreBehaviour, public QEL::Toolkit::Pooling::PooledObjectListener {
public:
    Engine::Ref<DamageScript> damageScript;
    Engine::Ref<Engine::Animator> anim;
    Engine::Ref<Engine::Rigidbody> body;
    Engine::Ref<Engine::Collider> collider;

    bool IsFolow() const { return isFolow; }

    // Placed by a spawner: not chasing.
    void Setup();
    // Knocked away: switched off, contact collider hidden, a small vibration.
    void AITouch();
    void DisableAI();
    // The win reaction: knocked away from the runner, without score.
    void DisableAIWin(Player* player);
    // Called by the manager: animator on, chases player on a dynamic body upright.
    void StartFollow(Player* player);

    // Taken from its pool again: waiting, animator off, contact collider shown.
    void OnReset() override;
    void OnRelease() override {}

    static void DeclareFields(Engine::FieldDeclarer<AIZombie>& f);

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    bool isFolow = false;
    Engine::Ref<Player> player;
};
ENGINE_REGISTER_COMPONENT(AIZombie, CoreBehaviour);
