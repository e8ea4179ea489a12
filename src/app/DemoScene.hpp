// The visual demo scene (wreckway --scene scenes/demo): assets/scenes/demo (a road under a sky
// and fog, primitives in several materials, a car driving, a spinning sign and a fountain of
// sparks), and the small motion component it uses.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {
class World;
}

namespace App {

// Moves its object at a steady velocity, back to where it started after loopLength metres, while
// spinning and bobbing; on scaled time.
class DemoMotion final : public Engine::Component {
public:
    glm::vec3 velocity{0.0f};
    float loopLength = 0.0f;  // 0: never comes back
    glm::vec3 spin{0.0f};     // degrees per second around each axis
    float bobHeight = 0.0f;
    float bobSpeed = 1.0f;  // bobs per second

    static void DeclareFields(Engine::FieldDeclarer<DemoMotion>& f) {
        f.Field("velocity", &DemoMotion::velocity)
            .Field("loopLength", &DemoMotion::loopLength)
            .Field("spin", &DemoMotion::spin)
            .Field("bobHeight", &DemoMotion::bobHeight)
            .Field("bobSpeed", &DemoMotion::bobSpeed);
    }

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec3 start_{0.0f};
    float travelled_ = 0.0f;
    float time_ = 0.0f;
};
ENGINE_REGISTER_COMPONENT(DemoMotion, Engine::Component);

}  // namespace App
