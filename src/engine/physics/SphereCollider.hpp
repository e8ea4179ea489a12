// A sphere collider. Under a non-uniform scale the radius takes the largest scale axis.
#pragma once

#include "engine/physics/Collider.hpp"

namespace Engine {

class SphereCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;

    static void DeclareFields(FieldDeclarer<SphereCollider>& f) {
        f.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
    }

    ColliderShape DescribeShape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Sphere;
        s.center = center;
        s.radius = radius;
        return s;
    }
};
ENGINE_REGISTER_COMPONENT(SphereCollider, Collider);

}  // namespace Engine
