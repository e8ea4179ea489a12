/*
 * Looks the mesh up through the object's MeshFilter on each call, giving nullptr without a filter.
 */
#include "engine/render/MeshRenderer.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/render/MeshFilter.hpp"

namespace Engine {

const Mesh* MeshRenderer::GetDrawMesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->GetSharedMesh() : nullptr;
}

}  // namespace Engine
