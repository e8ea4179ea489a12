// Tints its object's particle system with the start colour the base ambiance gives its id; when it
// first runs and at every ambiance change.
#pragma once

#include <string>

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace Ambiance {

class AmbiantParticleColor : public Engine::Component {
public:
    Engine::Ref<Engine::ParticleSystem> part;

    static void DeclareFields(Engine::FieldDeclarer<AmbiantParticleColor>& f) {
        f.Field("id", &AmbiantParticleColor::id).Field("part", &AmbiantParticleColor::part);
    }

protected:
    void Start() override;

private:
    void onAmbianceChange();

    std::string id;
};
ENGINE_REGISTER_COMPONENT(AmbiantParticleColor, Engine::Component);

}  // namespace Ambiance
