// A sideways offset driven by a value that scene bindings feed in.
#pragma once

#include "engine/data/Reflection.hpp"

class InteractivePosition : public Engine::Component {
public:
    float offset = 0.0f;

    // Local x = (offset + relativePosition) * multiplier; y and z stay.
    void ApplyPosition(float relativePosition);
    // The last value applied.
    float currentSourcePosition() const { return currentSourcePosition_; }

    static void DeclareFields(Engine::FieldDeclarer<InteractivePosition>& f);

private:
    float multiplier = 1.0f;
    float currentSourcePosition_ = 0.0f;
};
ENGINE_REGISTER_COMPONENT(InteractivePosition, Engine::Component);
