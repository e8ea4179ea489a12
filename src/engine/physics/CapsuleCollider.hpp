// A capsule collider along a local axis (0 x, 1 y, 2 z). The height runs end to end, caps
// included; a height below twice the radius gives a sphere. The scale along the axis scales the
// height, the larger of the two other scales the radius.
#pragma once

#include "engine/physics/Collider.hpp"

namespace Engine {

class CapsuleCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    static void DeclareFields(FieldDeclarer<CapsuleCollider>& f) {
        f.Field("center", &CapsuleCollider::center)
            .Field("radius", &CapsuleCollider::radius)
            .Field("height", &CapsuleCollider::height)
            .Field("direction", &CapsuleCollider::direction);
    }

    ColliderShape DescribeShape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Capsule;
        s.center = center;
        s.radius = radius;
        s.height = height;
        s.direction = direction;
        return s;
    }
};
ENGINE_REGISTER_COMPONENT(CapsuleCollider, Collider);

}  // namespace Engine
