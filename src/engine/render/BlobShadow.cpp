/*
 * Supplies the mesh, matrix and starting material that make a renderer draw as a flat ground disc,
 * with its height taken from groundHeight rather than from the object.
 */
#include "engine/render/BlobShadow.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.hpp"
#include "engine/render/Primitives.hpp"

namespace Engine {

BlobShadow::BlobShadow() {
    SetSharedMaterial(DefaultMaterial());
}

Material* BlobShadow::DefaultMaterial() {
    // Built on the first call and kept alive by the static pointer, so returning a raw pointer
    // works; editing it changes every shadow still sharing it.
    static const std::shared_ptr<Material> material = [] {
        auto m = Material::Create("Particles/Alpha", "BlobShadow");
        m->SetColor("_TintColor", Color(0.0f, 0.0f, 0.0f, 0.45f));
        m->SetMainTexture(Texture::SoftCircle());
        return m;
    }();
    return material.get();
}

const Mesh* BlobShadow::GetDrawMesh() const {
    return Primitives::Get(PrimitiveType::Plane);
}

glm::mat4 BlobShadow::GetDrawMatrix() const {
    glm::vec3 p = GetTransform().GetPosition();
    // Lifted a little so it never fights with the ground for depth.
    return glm::scale(glm::translate(glm::mat4(1.0f), {p.x, groundHeight + 0.02f, p.z}), {size, 1.0f, size});
}

}  // namespace Engine
