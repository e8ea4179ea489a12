// The OpenGL backend behind RenderSystem: programs for the shaders, GPU copies of meshes and
// textures, and the execution of a view's draw list and debug lines. Its header stays free of
// OpenGL so users of the renderer never see it (ImGuiLayer and UIDrawListRenderer are the other
// GL users).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/DrawList.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/RenderSystem.hpp"

namespace Engine {

class GLDevice {
public:
    // Needs a current OpenGL 3.0+ or OpenGL ES 3.0+ context.
    static std::unique_ptr<GLDevice> Create(std::string& error);
    ~GLDevice();
    GLDevice(const GLDevice&) = delete;
    GLDevice& operator=(const GLDevice&) = delete;

    const std::string& Description() const { return description_; }

    void DrawView(const ViewSetup& view, const LightingSetup& lighting, const FrameDrawList& list,
                  RenderStats& stats);
    void DrawLines(const ViewSetup& view, const std::vector<RenderLine>& lines, RenderStats& stats);
    void Finish();
    // After a frame is presented: fences it, and waits for the oldest queued frame once
    // kMaxFramesInFlight are queued (without fences, finishes every kMaxFramesInFlight frames), so
    // that a driver running ahead of the GPU never queues frames without bound.
    void EndFrame();
    static constexpr int kMaxFramesInFlight = 2;
    // Frames handed to the driver and not known to be done.
    int FramesInFlight() const { return framesInFlight_; }
    // Top row first; alpha forced opaque for the screen.
    Image ReadPixels(const RenderTexture* target, glm::ivec2 size);

    // The GL name of a texture's GPU copy (uploading it first), for the debug GUI.
    uint32_t TextureName(const Texture& texture);

private:
    struct Program;
    GLDevice() = default;
    Program* SurfaceProgram(uint32_t flags);
    Program* BuildProgram(const char* vertex, const char* fragment, const std::string& defines,
                          const char* label);
    void BindTarget(const ViewSetup& view);
    void DrawSky(const ViewSetup& view, const Material& sky, RenderStats& stats);
    void UploadInstances(const FrameDrawList& list);
    void DrawItems(const std::vector<DrawItem>& items, const std::vector<DrawBatch>& batches,
                   bool transparent, const ViewSetup& view, const LightingSetup& lighting,
                   uint32_t& nextInstance, RenderStats& stats);
    // Binds the mesh's vertex array (uploading it first).
    void BindMesh(const Mesh& mesh);
    uint32_t BindTexture(const Texture* texture, int unit);
    uint32_t RenderTargetFramebuffer(const RenderTexture& texture);
    void UploadParticles(const std::vector<Vertex>& vertices);

    std::string description_;
    std::map<uint32_t, std::unique_ptr<Program>> programs_;
    std::unique_ptr<Program> skyProgram_;
    std::unique_ptr<Program> panoramaProgram_;  // the sky with a texture
    std::unique_ptr<Program> lineProgram_;
    uint32_t emptyVao_ = 0;
    uint32_t particleVao_ = 0;
    // The particles' quads: a ring of buffers like the instances', written in place, so that a
    // frame neither waits for a queued one nor makes the driver allocate new storage.
    static constexpr int kParticleRing = 4;
    std::array<uint32_t, kParticleRing> particleVbos_{};
    std::array<size_t, kParticleRing> particleBytes_{};
    int particleSlot_ = 0;
    uint32_t particleIbo_ = 0;
    uint32_t particleQuadCapacity_ = 0;
    // Per-instance matrices of the mesh draws: a small ring of buffers, one per view drawn,
    // updated in place and grown only when a view needs more than it holds.
    static constexpr int kInstanceRing = 4;
    std::array<uint32_t, kInstanceRing> instanceVbos_{};
    std::array<size_t, kInstanceRing> instanceBytes_{};
    int ringSlot_ = 0;
    std::vector<float> instanceData_;
    uint32_t lineVao_ = 0;
    uint32_t lineVbo_ = 0;
    uint64_t viewStamp_ = 0;
    bool hasFences_ = false;
    std::array<void*, kMaxFramesInFlight> fences_{};  // GLsync of the queued frames, oldest first
    int framesInFlight_ = 0;
    // Draw calls since the last flush (see DrawItems).
    static constexpr int kBatchesPerFlush = 8;
    int batchesSinceFlush_ = 0;
};

}  // namespace Engine
