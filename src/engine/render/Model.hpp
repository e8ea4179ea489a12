// A model: a mesh baked from parts, each a primitive (or another mesh) with its own placement and
// colour, the colours carried by the vertices. The game's vehicles, props and characters are
// models, since it has no external art. As an asset:
//   {"type": "Model", "parts": [{"primitive": "Box", "position": [0, 0.5, 0], "rotation": [0, 0, 0],
//     "scale": [2, 1, 4], "color": "#E04030"}, {"mesh": {"asset": "models/wheel"}, ...}]}
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Primitives.hpp"

namespace Engine {

struct ModelPart {
    PrimitiveType primitive = PrimitiveType::Box;
    Ref<Mesh> mesh;  // used instead of the primitive when set
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler angles in degrees
    glm::vec3 scale{1.0f};
    Color color = Color::White();

    static void DeclareFields(FieldDeclarer<ModelPart>& f) {
        f.Field("primitive", &ModelPart::primitive)
            .Field("mesh", &ModelPart::mesh)
            .Field("position", &ModelPart::position)
            .Field("rotation", &ModelPart::rotation)
            .Field("scale", &ModelPart::scale)
            .Field("color", &ModelPart::color);
    }
};

class Model final : public Mesh {
public:
    explicit Model(std::string name = "Model") : Mesh(std::move(name)) {}

    const std::vector<ModelPart>& Parts() const { return parts_; }
    // Replacing or adding parts bakes the mesh again.
    void SetParts(std::vector<ModelPart> parts);
    void AddPart(const ModelPart& part);

    static void DeclareFields(FieldDeclarer<Model>& f) { f.Field("parts", &Model::parts_); }
    void OnLoaded() override { Bake(); }

private:
    void Bake();

    std::vector<ModelPart> parts_;
};
ENGINE_REGISTER_ASSET(Model, Mesh);

}  // namespace Engine
