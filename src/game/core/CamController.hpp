// The camera rig of the game scene: follows the runner with a smoothed lag every physics step and
// fires the rig's "Reset", "Win" and "GameOver" animations.
#pragma once

#include <glm/vec3.hpp>

#include "engine/anim/Animator.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/Camera.hpp"

class Player;

class CamController : public Engine::Component {
public:
    Engine::Ref<Engine::Camera> cam;

    void Setup(Player* followTarget);
    void Win();
    void GameOver();

    static void DeclareFields(Engine::FieldDeclarer<CamController>& f);

protected:
    void FixedUpdate() override;

private:
    float smoothTime = 0.2f;
    Engine::Ref<Engine::Animator> anim;
    bool hasWinAnim = false;
    bool hasGameOverAnim = false;
    Engine::Ref<Player> followTarget;
    glm::vec3 posVelocity{0.0f};
};
ENGINE_REGISTER_COMPONENT(CamController, Engine::Component);
