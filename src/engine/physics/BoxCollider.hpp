// A box collider: an oriented box around a centre in the object's local space.
#pragma once

#include "engine/physics/Collider.hpp"

namespace Engine {

class BoxCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    static void DeclareFields(FieldDeclarer<BoxCollider>& f) {
        f.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
    }

    ColliderShape DescribeShape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Box;
        s.center = center;
        s.size = size;
        return s;
    }
};
ENGINE_REGISTER_COMPONENT(BoxCollider, Collider);

}  // namespace Engine
