// Swaps a mesh (and a collider's shape) for the ambiance's mesh of an id when it first runs.
// As designers know them, the two references are crossed: meshFilter holds the mesh collider and
// optionalCollider the mesh filter; both receive the same mesh.
#pragma once

#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/physics/MeshCollider.hpp"
#include "engine/render/MeshFilter.hpp"
#include "game/ambiance/AmbianceSpecialBase.hpp"

namespace Ambiance {

class AmbianceSpecialMesh : public AmbianceSpecialBase {
public:
    std::string id;

    void Apply() override;

    static void DeclareFields(Engine::FieldDeclarer<AmbianceSpecialMesh>& f) {
        f.Field("id", &AmbianceSpecialMesh::id)
            .Field("meshFilter", &AmbianceSpecialMesh::meshFilter)
            .Field("optionalCollider", &AmbianceSpecialMesh::optionalCollider);
    }

private:
    Engine::Ref<Engine::MeshCollider> meshFilter;      // may be empty
    Engine::Ref<Engine::MeshFilter> optionalCollider;  // may be empty
};
ENGINE_REGISTER_COMPONENT(AmbianceSpecialMesh, AmbianceSpecialBase);

}  // namespace Ambiance
