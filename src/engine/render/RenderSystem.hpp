// The renderer, a world system: its Render hook draws every enabled camera (render textures first,
// then by depth) with the camera object's pre-render and post-render calls around each, then the
// frame's debug lines; EndFrame takes a requested screenshot and presents the frame. Opaque
// materials draw first, then alpha-blended and additive ones back to front, all under the world's
// render settings (one directional light, ambient, linear fog, the sky). Without a device (the
// headless backend) the cameras' hooks still run but nothing is gathered or drawn.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/RenderTexture.hpp"

namespace Engine {

class Camera;
class GLDevice;
class Renderer;
struct ViewSetup;
struct FrameDrawList;

struct RenderLine {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    Color color = Color::White();
};

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    int particles = 0;
    int culled = 0;           // renderers outside every view
    double milliseconds = 0;  // CPU time of the last Render hook
};

struct ThumbnailOptions {
    glm::vec3 viewDirection{-0.55f, -0.45f, 1.0f};  // the way the camera looks at the object
    float fieldOfView = 30.0f;
    float padding = 1.08f;  // margin around the object's bounding sphere
    Color background = Color::Clear();
};

class RenderSystem final : public WorldSystem {
public:
    // Draws with OpenGL in the current context (made by the platform); nullptr and a message
    // when there is none or it is too old.
    static std::unique_ptr<RenderSystem> CreateOpenGL(std::string& error);
    // The headless backend.
    static std::unique_ptr<RenderSystem> CreateNull();
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    bool HasDevice() const { return device_ != nullptr; }
    // "OpenGL 4.5 (Core Profile) Mesa ... on llvmpipe ...", or "none".
    std::string DeviceDescription() const;

    FramePhase Phase() const override { return FramePhase::Scene; }
    void Render(World& world) override;
    void EndFrame(World& world) override;

    // Lines drawn over the scene by the next Render (with the main camera), then dropped.
    void DrawLine(const glm::vec3& from, const glm::vec3& to, const Color& color = Color::White());
    void DrawLines(const std::vector<RenderLine>& lines);
    size_t PendingLineCount() const { return lines_.size(); }

    const RenderStats& Stats() const { return stats_; }
    // Repeated draws of one mesh and material go out as one instanced call (on by default); off,
    // each is a call of its own (the same picture, for comparing).
    void SetBatching(bool on) { batching_ = on; }
    // A development view: only the objects whose enabled renderer passes the filter are drawn
    // (with whatever lies beneath them), no particles; the sky and the clear stay. Empty draws all.
    void SetDrawFilter(std::function<bool(const Renderer&)> filter) { drawFilter_ = std::move(filter); }

    // The screen's pixels as last drawn (valid until the frame is presented); empty without a device.
    Image ReadScreenPixels() const;
    Image ReadPixels(const RenderTexture& texture) const;
    // Written as PNG at the end of the current frame, before it is presented.
    void RequestScreenshot(std::filesystem::path file);
    // Screenshots written, and the problem of the last one that failed (empty when none).
    int ScreenshotsWritten() const { return screenshotsWritten_; }
    const std::string& ScreenshotError() const { return screenshotError_; }
    // Waits until the GPU has finished everything drawn so far (benchmarks).
    void Finish();
    // Frames queued to the driver and not yet done: at most two.
    int FramesInFlight() const;
    // Shows a finished frame (the platform's buffer swap); called at the end of every frame.
    void SetPresenter(std::function<void()> present) { present_ = std::move(present); }

    // Draws a tree of objects outside the world (a template) into a texture, framed around its
    // bounds from the given direction, lit by a light from behind the viewer. False without a
    // device or without anything to draw.
    bool RenderThumbnail(SceneObject& root, RenderTexture& target, const ThumbnailOptions& options = {});

private:
    RenderSystem() = default;
    void DrawCamera(World& world, Camera& camera);
    void DrawLinesWith(const ViewSetup& view);
    void TakeHookTargets(const Camera& camera);

    std::unique_ptr<GLDevice> device_;
    std::unique_ptr<FrameDrawList> drawList_;
    std::vector<RenderLine> lines_;
    RenderStats stats_;
    std::vector<std::filesystem::path> screenshots_;
    int screenshotsWritten_ = 0;
    std::string screenshotError_;
    std::function<void()> present_;
    bool batching_ = true;
    std::function<bool(const Renderer&)> drawFilter_;
    std::vector<SceneObject*> filteredRoots_;
    // Kept from frame to frame so that a frame allocates nothing.
    std::vector<Camera*> cameraScratch_;
    std::vector<Ref<Camera>> cameraOrder_;
    std::vector<Ref<Component>> hookTargets_;
};

}  // namespace Engine
