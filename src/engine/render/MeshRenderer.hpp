// Draws the mesh of the MeshFilter on the same object with the renderer's material slots.
#pragma once

#include "engine/render/Renderer.hpp"

namespace Engine {

class MeshRenderer final : public Renderer {
public:
    const Mesh* GetDrawMesh() const override;
};
ENGINE_REGISTER_COMPONENT(MeshRenderer, Renderer);

}  // namespace Engine
