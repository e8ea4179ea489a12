// Switches its own scene object off when it first runs.
#pragma once

#include "engine/core/SceneObject.hpp"
#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit {

class DisableOnStart : public Engine::Component {
protected:
    void Start() override { GetSceneObject()->SetActive(false); }
};
ENGINE_REGISTER_COMPONENT(DisableOnStart, Engine::Component);

}  // namespace QEL::Toolkit
