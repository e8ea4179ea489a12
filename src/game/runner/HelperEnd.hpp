// A section's end marker: placed midway between two points and turned to face along the track.
#pragma once

#include "engine/core/Transform.hpp"
#include "engine/data/Reflection.hpp"

class HelperEnd : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldDeclarer<HelperEnd>& f);

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::Transform> left;
    Engine::Ref<Engine::Transform> right;
    Engine::Ref<Engine::Transform> endPosition;
};
ENGINE_REGISTER_COMPONENT(HelperEnd, Engine::Component);
