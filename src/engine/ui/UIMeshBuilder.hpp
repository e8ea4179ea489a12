// Writes graphics' triangles into a canvas's draw list: the canvas sets, per graphic, the matrix
// from the graphic's own space to the list's space and the alpha of its canvas groups; the
// graphic adds quads and triangles in its own space. Consecutive triangles that share a texture
// and a shading share one draw command.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/UIDrawList.hpp"
#include "engine/ui/Rect.hpp"

namespace Engine {

class UIMeshBuilder {
public:
    explicit UIMeshBuilder(UIDrawList& list) : list_(list) {}

    // Starts a graphic: its space to the list's (only the plane part is used) and the alpha that
    // multiplies every colour.
    void Begin(const glm::mat4& toList, float alpha);
    // nullptr: plain white.
    void SetTexture(const Texture* texture, UIShading shading = UIShading::Textured);

    // A rectangle with texture coordinates uv (u, v, width, height in [0, 1]).
    void AddQuad(const Rect& rect, const Rect& uv, const Color& color);
    // Corners in order lower left, upper left, upper right, lower right.
    void AddQuad(const glm::vec2 (&positions)[4], const glm::vec2 (&uvs)[4], const Color& color);
    uint32_t AddVertex(glm::vec2 position, glm::vec2 uv, const Color& color);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);

    float Alpha() const { return alpha_; }
    UIDrawList& List() { return list_; }

private:
    UIDrawList& list_;
    glm::vec2 axisX_{1.0f, 0.0f};
    glm::vec2 axisY_{0.0f, 1.0f};
    glm::vec2 origin_{0.0f};
    float alpha_ = 1.0f;
    const Texture* texture_ = nullptr;
    UIShading shading_ = UIShading::Textured;
};

}  // namespace Engine
