#include "DemoScene.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/AssetDatabase.hpp"

namespace App {

void DemoMotion::Start() {
    start_ = GetTransform().GetLocalPosition();
}

void DemoMotion::Update() {
    const float dt = GetWorld()->GetClock().DeltaTime();
    time_ += dt;
    const float speed = glm::length(velocity);
    travelled_ += speed * dt;
    if (loopLength > 0.0f && travelled_ > loopLength) travelled_ = std::fmod(travelled_, loopLength);
    glm::vec3 along = speed > 0.0f ? velocity / speed * travelled_ : glm::vec3(0.0f);
    float bob = bobHeight * std::sin(time_ * bobSpeed * 6.2831853f);
    GetTransform().SetLocalPosition(start_ + along + glm::vec3(0.0f, bob, 0.0f));
    if (spin != glm::vec3(0.0f)) GetTransform().Rotate(spin * dt);
}
}  // namespace App
