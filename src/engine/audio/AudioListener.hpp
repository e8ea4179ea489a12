// The audio listener: the ears of the scene. While none is active and enabled, everything is
// silent (playback still advances).
#pragma once

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"

namespace Engine {

class AudioListener final : public Component {
protected:
    void OnEnable() override;
};

ENGINE_REGISTER_COMPONENT(AudioListener, Component);

}  // namespace Engine
