// A soft dark disc on the ground under its object: the cheap shadow of the runner, vehicles and
// zombies. It follows the object's position (not its rotation) at the ground height.
#pragma once

#include "engine/render/Renderer.hpp"

namespace Engine {

class BlobShadow final : public Renderer {
public:
    BlobShadow();

    float size = 1.2f;          // the disc's diameter
    float groundHeight = 0.0f;  // world height of the ground it lies on

    const Mesh* GetDrawMesh() const override;
    glm::mat4 GetDrawMatrix() const override;

    static void DeclareFields(FieldDeclarer<BlobShadow>& f) {
        f.Field("size", &BlobShadow::size).Field("groundHeight", &BlobShadow::groundHeight);
    }

protected:
    bool DrawsAtTransform() const override { return false; }
    // The shared material every blob shadow starts with: black, half transparent, unlit.
    static Material* DefaultMaterial();
};
ENGINE_REGISTER_COMPONENT(BlobShadow, Renderer);

}  // namespace Engine
