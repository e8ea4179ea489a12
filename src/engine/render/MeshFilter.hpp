// The mesh a MeshRenderer on the same object draws: a mesh asset, or one of the primitives by name
// ({"type": "MeshFilter", "primitive": "Cylinder"}) when no mesh is set.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Primitives.hpp"

namespace Engine {

class MeshFilter final : public Component {
public:
    Mesh* GetSharedMesh() const { return mesh_ ? mesh_.Get() : Primitives::Get(primitive_); }
    // Setting a mesh (or nullptr) drops the primitive.
    void SetSharedMesh(Mesh* mesh) {
        mesh_ = mesh;
        primitive_ = PrimitiveType::None;
    }
    PrimitiveType GetPrimitive() const { return primitive_; }
    void SetPrimitive(PrimitiveType primitive) {
        mesh_.Reset();
        primitive_ = primitive;
    }

    static void DeclareFields(FieldDeclarer<MeshFilter>& f) {
        f.Field("mesh", &MeshFilter::mesh_).Field("primitive", &MeshFilter::primitive_);
    }

private:
    Ref<Mesh> mesh_;
    PrimitiveType primitive_ = PrimitiveType::None;
};
ENGINE_REGISTER_COMPONENT(MeshFilter, Component);

}  // namespace Engine
