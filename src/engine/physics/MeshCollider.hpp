// A triangle-mesh collider for static geometry (also allowed on kinematic bodies; a dynamic
// body leaves it out with a warning). The mesh is given in code as vertices in the object's
// local space and three indices per triangle; it has no data fields until meshes are assets.
#pragma once

#include <vector>

#include "engine/physics/Collider.hpp"

namespace Engine {

class MeshCollider final : public Collider {
public:
    // Replaces the mesh; the physics world rebuilds the shape at its next step. Indices past the
    // vertex count or a count that is not a multiple of three log an error and give no shape.
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices) {
        vertices_ = std::move(vertices);
        indices_ = std::move(indices);
        ++revision_;
    }
    const std::vector<glm::vec3>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }

    ColliderShape DescribeShape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Mesh;
        s.mesh = this;
        s.meshRevision = revision_;
        return s;
    }

private:
    std::vector<glm::vec3> vertices_;
    std::vector<uint32_t> indices_;
    uint64_t revision_ = 0;
};
ENGINE_REGISTER_COMPONENT(MeshCollider, Collider);

}  // namespace Engine
