/*
 * Turns a value fed in through the ApplyPosition operation into the object's local x.
 */
#include "game/runner/InteractivePosition.hpp"

#include <glm/vec3.hpp>

#include "engine/core/Transform.hpp"

void InteractivePosition::DeclareFields(Engine::FieldDeclarer<InteractivePosition>& f) {
    f.Field("offset", &InteractivePosition::offset)
        .Field("multiplier", &InteractivePosition::multiplier)
        .Operation("ApplyPosition", &InteractivePosition::ApplyPosition);
}

// Stores the raw input, not the result: offset 1, multiplier 2 and input 0.5 give x = 3, while
// currentSourcePosition() returns 0.5.
void InteractivePosition::ApplyPosition(float relativePosition) {
    currentSourcePosition_ = relativePosition;
    Engine::Transform& t = GetTransform();
    glm::vec3 local = t.GetLocalPosition();
    local.x = (offset + relativePosition) * multiplier;
    t.SetLocalPosition(local);
}
