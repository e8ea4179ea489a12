/*
 * Turns a list of parts into one mesh. Bake moves each part's source vertices into model space,
 * multiplies in the part's colour, appends the triangles and hands the result to SetGeometry,
 * which replaces the earlier bake.
 */
#include "engine/render/Model.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/MathUtil.hpp"

namespace Engine {

void Model::SetParts(std::vector<ModelPart> parts) {
    parts_ = std::move(parts);
    Bake();
}

void Model::AddPart(const ModelPart& part) {
    parts_.push_back(part);
    // Every call bakes all parts again, so SetParts is cheaper for many at once.
    Bake();
}

void Model::Bake() {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    for (const ModelPart& part : parts_) {
        const Mesh* source = part.mesh ? part.mesh.Get() : Primitives::Get(part.primitive);
        // A part that names this model would feed the previous bake into the new one.
        if (source == nullptr || source == this) continue;
        glm::mat4 m = glm::translate(glm::mat4(1.0f), part.position) *
                      glm::mat4_cast(Math::Euler(part.rotation)) * glm::scale(glm::mat4(1.0f), part.scale);
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
        // A mirrored part turns its triangles inside out: wind them the other way.
        bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
        // Source indices count from 0: after 24 vertices, index 5 becomes 29.
        const auto base = static_cast<uint32_t>(vertices.size());
        for (Vertex v : source->Vertices()) {
            v.position = glm::vec3(m * glm::vec4(v.position, 1.0f));
            v.normal = glm::normalize(normalMatrix * v.normal);
            Color c = UnpackColor(v.color);
            v.color =
                PackColor({c.r * part.color.r, c.g * part.color.g, c.b * part.color.b, c.a * part.color.a});
            vertices.push_back(v);
        }
        const std::vector<uint32_t>& src = source->Indices();
        for (size_t i = 0; i + 2 < src.size(); i += 3) {
            indices.push_back(base + src[i]);
            indices.push_back(base + src[mirrored ? i + 2 : i + 1]);
            indices.push_back(base + src[mirrored ? i + 1 : i + 2]);
        }
    }
    // Without sub-meshes given, SetGeometry makes one over all the parts.
    SetGeometry(std::move(vertices), std::move(indices));
}

}  // namespace Engine
