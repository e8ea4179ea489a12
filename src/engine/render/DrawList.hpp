// What one view draws, gathered without any graphics API: the view and lighting set-up, the
// visible mesh draws split into opaque and transparent (sorted), and particle quads built facing
// the view. Consecutive draws of one mesh part with one material (facing the same way) form a batch
// that the backend draws instanced. Opaque batches go near to far and the sky after them, at the
// far plane, so a software rasteriser shades as few hidden pixels as it can. The rendering backend
// only has to execute it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

namespace Engine {

struct Particle;

class SceneObject;
class RenderSettings;

struct ViewSetup {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    glm::ivec4 viewport{0, 0, 1, 1};
    glm::ivec2 targetSize{1, 1};
    const RenderTexture* target = nullptr;  // nullptr: the screen
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color background = Color::Black();
    const Material* sky = nullptr;

    static ViewSetup FromCamera(const Camera& camera, const RenderSettings* settings);
};

struct LightingSetup {
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
    Color lightColor = Color::Black();            // colour times intensity
    Color ambient = Color::Black();
    bool fog = false;
    Color fogColor = Color::White();
    float fogStart = 0.0f;
    float fogEnd = 1.0f;
    bool pixelLighting = false;  // see RenderSettings

    static LightingSetup FromWorld(const World& world, const RenderSettings& settings);
};

struct DrawItem {
    const Mesh* mesh = nullptr;  // nullptr: quads of the list's particle vertices
    const Material* material = nullptr;
    glm::mat4 model{1.0f};
    uint32_t first = 0;  // first index (mesh) or first quad (particles)
    uint32_t count = 0;  // index count (mesh) or quad count (particles)
    float depth = 0.0f;  // distance along the view axis
    int queue = 0;
    int sortingOrder = 0;
    uint32_t sequence = 0;  // place in the collection: the last tie-break, so sorting needs no buffer
    bool mirrored = false;  // the model matrix turns the faces around
    bool sky = false;       // the view's sky (no mesh): drawn where nothing opaque lies
    // The opaque sort's batch: its first item and that item's depth (the batch's nearest).
    uint32_t group = 0;
    float groupDepth = 0.0f;
};

// A run of items drawn by one instanced call (particles: always one item).
struct DrawBatch {
    uint32_t first = 0;  // index of its first item
    uint32_t count = 0;
};

struct FrameDrawList {
    // Levels of detail: a mesh spanning few pixels on screen draws its coarse stand-in, and fewer
    // still that one's own (see Mesh::Coarse). Nearer than kFullDetailWithin along the view (the
    // runner and what surrounds it) everything draws in full, whatever its size, so that nothing
    // up close ever changes.
    static constexpr float kFullDetailWithin = 20.0f;
    // The mesh drawn for one at `depth` along the view whose bounding sphere spans `radiusPixels`.
    static const Mesh* DetailFor(const Mesh& mesh, float depth, float radiusPixels);

    // By queue, then batches (material, mesh part, winding) near to far by their nearest item,
    // each batch near to far; the sky last.
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;     // by queue, sorting order, then far to near
    std::vector<DrawBatch> opaqueBatches;  // covering opaque in order
    std::vector<DrawBatch> transparentBatches;
    std::vector<Vertex> particleVertices;  // four a quad
    // Scratch of the particles' far-to-near sort, kept so that a frame allocates nothing.
    std::vector<std::pair<float, const Particle*>> particleOrder;
    int culled = 0;
    int particles = 0;

    // Made with room for a big level's draws (level 151 gathers about a thousand items), so the
    // first frames that see more of them grow nothing.
    static constexpr size_t kReservedOpaque = 2048;
    static constexpr size_t kReservedTransparent = 512;
    static constexpr size_t kReservedParticleQuads = 2048;
    FrameDrawList();

    void Clear();
    // Gathers the enabled renderers and particle systems under the roots (active objects only)
    // that the view can see, and the view's sky when it clears to one.
    void Collect(const std::vector<SceneObject*>& roots, const ViewSetup& view);
    // The same for a whole world, from its lists of enabled renderers and particle systems (no
    // walk of the scene).
    void Collect(const World& world, const ViewSetup& view);
    // Orders the lists, then groups them into batches.
    void Sort();
    // Groups each list into batches of consecutive items of one mesh part and material drawn
    // with the same winding, keeping the order (so transparent items still blend far to near).
    // With batching off every item is a batch of its own.
    void Batch(bool batching = true);
};

}  // namespace Engine
