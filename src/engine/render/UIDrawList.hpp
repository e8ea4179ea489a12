// What the UI (engine/ui) hands a renderer every frame: one list per canvas of coloured, textured
// triangles with the textures they sample. Screen canvases give positions in screen pixels (origin
// at the bottom left); world canvases give positions in the canvas plane and the matrix that places
// the plane in the world. Plain data with no GL, so any backend (or a test) can draw it; it lives
// with the renderers so that render never includes the UI.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.hpp"
#include "engine/render/Texture.hpp"

namespace Engine {

// How a command's texture is read.
enum class UIShading : uint8_t {
    // colour = vertex colour x texel.
    Textured,
    // Text: the texel's alpha is a signed distance (0.5 on the glyph's edge, more inside); colour =
    // vertex colour with its alpha scaled by the smoothed coverage. The rgb of the texel is white.
    DistanceField,
};

struct UIVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};  // texture coordinates, v = 0 on the texture's bottom row
    Color color = Color::White();
};

// A run of indexed triangles that share a texture and a shading. The texture belongs to a font,
// an atlas or the asset database and lives at least until the next frame's lists are written.
struct UIDrawCommand {
    const Texture* texture = nullptr;
    UIShading shading = UIShading::Textured;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UIDrawList {
    std::string canvasName;
    uint64_t canvasId = 0;
    bool worldSpace = false;
    // World canvases: from the canvas plane (z = 0) to the world. Identity for screen canvases.
    glm::mat4 localToWorld{1.0f};
    int sortingOrder = 0;
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle, counter-clockwise or not (no culling)
    std::vector<UIDrawCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    size_t TriangleCount() const { return indices.size() / 3; }
};

// Everything the UI draws in one frame: world canvases first (drawn with the 3D scene, depth
// tested), then screen canvases in drawing order (later lists on top).
struct UIFrame {
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<UIDrawList> lists;
};

// Implemented by whatever draws the UI (the GL backend, the software rasteriser of tests).
class UIRenderer {
public:
    virtual ~UIRenderer() = default;
    virtual void DrawUI(const UIFrame& frame) = 0;
};

}  // namespace Engine
