/*
 * Finds the ambiance's mesh by id, then gives the collider copied positions and indices and the
 * filter the mesh itself; either target may be absent.
 */
#include "game/ambiance/AmbianceSpecialMesh.hpp"

#include <vector>

#include "game/ambiance/AmbianceController.hpp"

namespace Ambiance {

void AmbianceSpecialMesh::Apply() {
    AmbianceController* controller = AmbianceController::Instance();
    Engine::Mesh* mesh = controller ? controller->GetSpecialMesh(id) : nullptr;
    if (Engine::MeshCollider* collider = meshFilter.Get()) {
        std::vector<glm::vec3> positions;
        std::vector<uint32_t> indices;
        // With no mesh found, both arrays stay empty and still replace the collider's shape, just
        // as the filter is given null.
        if (mesh != nullptr) {
            positions.reserve(mesh->Vertices().size());
            for (const Engine::Vertex& v : mesh->Vertices()) positions.push_back(v.position);
            indices = mesh->Indices();
        }
        collider->SetMesh(std::move(positions), std::move(indices));
    }
    if (Engine::MeshFilter* filter = optionalCollider.Get()) filter->SetSharedMesh(mesh);
}

}  // namespace Ambiance
