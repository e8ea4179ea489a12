#include "game/runner/HelperEnd.hpp"

#include <glm/glm.hpp>

#include "engine/core/MathUtil.hpp"

void HelperEnd::DeclareFields(Engine::FieldDeclarer<HelperEnd>& f) {
    f.Field("left", &HelperEnd::left)
        .Field("right", &HelperEnd::right)
        .Field("endPosition", &HelperEnd::endPosition);
}

void HelperEnd::Awake() {
    if (!endPosition || !left || !right) return;
    const glm::vec3 l = left->GetPosition();
    const glm::vec3 r = right->GetPosition();
    endPosition->SetPosition((l + r) * 0.5f);

    // A mirrored section swaps its sides: take the direction from right to left so the marker
    // still faces forward.
    const bool mirrored = GetTransform().GetLossyScale().x < 0.0f;
    const glm::vec3 across = mirrored ? l - r : r - l;
    const glm::vec3 forward = glm::cross(across, glm::vec3(0.0f, 1.0f, 0.0f));
    // Both points on one vertical line give no direction: keep the marker's rotation.
    if (glm::dot(forward, forward) < 1e-12f) return;
    endPosition->SetRotation(Engine::Math::LookRotation(forward));
}
