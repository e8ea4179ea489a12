/*
 * Transforms vertices into the list's space as they are added and groups triangles into draw
 * commands. Begin sets the transform and alpha for what follows, while texture and shading carry
 * over until SetTexture changes them.
 */
#include "engine/ui/UIMeshBuilder.hpp"

namespace Engine {

void UIMeshBuilder::Begin(const glm::mat4& toList, float alpha) {
    // glm matrices are indexed by column: 0 and 1 hold the axes, 3 the translation.
    axisX_ = {toList[0][0], toList[0][1]};
    axisY_ = {toList[1][0], toList[1][1]};
    origin_ = {toList[3][0], toList[3][1]};
    alpha_ = alpha;
}

void UIMeshBuilder::SetTexture(const Texture* texture, UIShading shading) {
    texture_ = texture ? texture : Texture::White();
    shading_ = shading;
}

uint32_t UIMeshBuilder::AddVertex(glm::vec2 position, glm::vec2 uv, const Color& color) {
    auto index = static_cast<uint32_t>(list_.vertices.size());
    Color c = color;
    c.a *= alpha_;
    list_.vertices.push_back({origin_ + axisX_ * position.x + axisY_ * position.y, uv, c});
    return index;
}

void UIMeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    if (!texture_) texture_ = Texture::White();
    auto& commands = list_.commands;
    // Only the last command can grow, because a command covers one contiguous range of indices.
    // Textures used in the order A, B, A therefore make three commands, which also preserves the
    // drawing order.
    if (commands.empty() || commands.back().texture != texture_ || commands.back().shading != shading_) {
        commands.push_back({texture_, shading_, static_cast<uint32_t>(list_.indices.size()), 0});
    }
    list_.indices.insert(list_.indices.end(), {a, b, c});
    commands.back().indexCount += 3;
}

void UIMeshBuilder::AddQuad(const glm::vec2 (&positions)[4], const glm::vec2 (&uvs)[4], const Color& color) {
    uint32_t i0 = AddVertex(positions[0], uvs[0], color);
    uint32_t i1 = AddVertex(positions[1], uvs[1], color);
    uint32_t i2 = AddVertex(positions[2], uvs[2], color);
    uint32_t i3 = AddVertex(positions[3], uvs[3], color);
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way.
    AddTriangle(i0, i1, i2);
    AddTriangle(i2, i3, i0);
}

void UIMeshBuilder::AddQuad(const Rect& rect, const Rect& uv, const Color& color) {
    const glm::vec2 positions[4] = {rect.Min(), {rect.x, rect.YMax()}, rect.Max(), {rect.XMax(), rect.y}};
    const glm::vec2 uvs[4] = {uv.Min(), {uv.x, uv.YMax()}, uv.Max(), {uv.XMax(), uv.y}};
    AddQuad(positions, uvs, color);
}

}  // namespace Engine
