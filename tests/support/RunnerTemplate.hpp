// The runner template as the run controller copies it at each warm-up: a detached "Runner" whose
// Player is wired to its SwerveRunnerRotation, its PlayerAnim and a "Visual" child.
#pragma once

#include <memory>

#include "engine/core/SceneObject.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/PlayerAnim.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"

inline std::unique_ptr<Engine::SceneObject> MakeRunnerTemplate() {
    auto runner = Engine::SceneObject::CreateDetached("Runner");
    auto* swerve = runner->AddComponent<SwerveRunnerRotation>();
    auto* anim = runner->AddComponent<PlayerAnim>();
    auto* player = runner->AddComponent<Player>();
    player->swerveRunnerRotation = swerve;
    player->playerAnim = anim;
    auto visual = Engine::SceneObject::CreateDetached("Visual");
    player->visual = &visual->GetTransform();
    runner->AttachChild(std::move(visual));
    return runner;
}
