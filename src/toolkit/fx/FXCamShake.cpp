/*
 * Runs camera shakes in two phases. Shake finds enabled instances by id, and StartShake fixes the
 * end time and draws one amplitude per axis for the whole shake. On each render OnPreRender saves
 * the position and adds the offset, and OnPostRender puts the saved position back, so offsets
 * never accumulate.
 */
#include "toolkit/fx/FXCamShake.hpp"

#include <algorithm>
#include <random>

#include "engine/core/World.hpp"
#include "toolkit/random/RandomExtensions.hpp"

namespace QEL::Toolkit {

namespace {
int32_t ArbitrarySeed() {
    // Clearing the top bit keeps the seed from being negative.
    return static_cast<int32_t>(std::random_device{}() & 0x7fffffffu);
}
}  // namespace

Engine::SeededRandom FXCamShake::random{ArbitrarySeed()};

void FXCamShakeDef::Test() {
    FXCamShake::Shake(targetTestId, this);
}

void FXCamShake::Shake(const std::string& targetId, FXCamShakeDef* def) {
    // A copy, so a list change cannot disturb the loop; its storage is kept for the next shake.
    static std::vector<FXCamShake*> targets;
    targets.assign(CamShakeList.begin(), CamShakeList.end());
    for (FXCamShake* camShake : targets) {
        if (camShake->id == targetId) camShake->StartShake(def);
    }
}

void FXCamShake::StartShake(FXCamShakeDef* def) {
    if (def == nullptr) return;
    currentDef = def;
    shaking = true;
    shakeEndTime = GameTime() + def->shakeDuration;
    shakeDelta.x = RandomExtensions::MinMax(random, def->shakeDeltaMin.x, def->shakeDeltaMax.x);
    shakeDelta.y = RandomExtensions::MinMax(random, def->shakeDeltaMin.y, def->shakeDeltaMax.y);
    shakeDelta.z = RandomExtensions::MinMax(random, def->shakeDeltaMin.z, def->shakeDeltaMax.z);
    const bool mirrors[3] = {def->randomMirrorX, def->randomMirrorY, def->randomMirrorZ};
    for (int axis = 0; axis < 3; ++axis) {
        // The mirror draw is made only for flagged axes, so the flags change how many numbers the
        // shared generator gives out.
        if (mirrors[axis] && random.NextDouble() >= 0.5) shakeDelta[axis] = -shakeDelta[axis];
    }
}

void FXCamShake::OnEnable() {
    CamShakeList.push_back(this);
}

void FXCamShake::OnDisable() {
    std::erase(CamShakeList, this);
}

void FXCamShake::OnPreRender(Engine::Camera& /*camera*/) {
    if (!shaking) return;
    FXCamShakeDef* def = currentDef.Get();
    // The flag is cleared before the camera is moved, so OnPostRender has nothing to restore.
    if (def == nullptr) {
        shaking = false;
        return;
    }
    Engine::Transform& transform = GetTransform();
    prevPos = transform.GetPosition();
    // A zero duration is over at once.
    float t = def->shakeDuration > 0.0f ? 1.0f - (shakeEndTime - GameTime()) / def->shakeDuration : 1.0f;
    // With a duration of 2 and an end time of 10, time 9 gives t = 0.5; a frame rendered after the
    // end gives t slightly above 1.
    float g = def->globalShakeCurve.Evaluate(t);
    glm::vec3 offset(shakeDelta.x * g * def->xShakeCurve.Evaluate(t),
                     shakeDelta.y * g * def->yShakeCurve.Evaluate(t),
                     shakeDelta.z * g * def->zShakeCurve.Evaluate(t));
    transform.SetPosition(prevPos + transform.TransformVector(offset));
}

void FXCamShake::OnPostRender(Engine::Camera& /*camera*/) {
    if (!shaking) return;
    // Restoring comes before the flag is cleared, and needs no definition, so the last shaken
    // frame is undone too.
    GetTransform().SetPosition(prevPos);
    if (GameTime() > shakeEndTime) shaking = false;
}

float FXCamShake::GameTime() const {
    Engine::World* world = GetWorld();
    return world ? world->GetClock().Time() : 0.0f;
}

}  // namespace QEL::Toolkit
