/*
 * Runs the drawing of a frame: Render walks the cameras, gathers what each one sees into a shared
 * draw list and passes it to the device, then draws the queued lines. EndFrame saves requested
 * screenshots before presenting. A null device_ marks the headless backend, and each method that
 * needs the GPU tests for it. The draw list and the statistics are shared with thumbnail drawing,
 * which goes through the same device call with a view and lighting of its own.
 */
#include "engine/render/RenderSystem.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/MathUtil.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/GLDevice.hpp"
#include "engine/render/RenderSettings.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Screen.hpp"

namespace Engine {

std::unique_ptr<RenderSystem> RenderSystem::CreateOpenGL(std::string& error) {
    std::unique_ptr<GLDevice> device = GLDevice::Create(error);
    if (!device) return nullptr;
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<RenderSystem> system(new RenderSystem());
    system->device_ = std::move(device);
    system->drawList_ = std::make_unique<FrameDrawList>();
    return system;
}

std::unique_ptr<RenderSystem> RenderSystem::CreateNull() {
    std::unique_ptr<RenderSystem> system(new RenderSystem());
    system->drawList_ = std::make_unique<FrameDrawList>();
    return system;
}

// Defined here because the header only forward-declares GLDevice and FrameDrawList, and unique_ptr
// needs the complete types to delete them.
RenderSystem::~RenderSystem() = default;

std::string RenderSystem::DeviceDescription() const {
    return device_ ? device_->Description() : "none";
}

void RenderSystem::DrawLine(const glm::vec3& from, const glm::vec3& to, const Color& color) {
    lines_.push_back({from, to, color});
}

void RenderSystem::DrawLines(const std::vector<RenderLine>& lines) {
    lines_.insert(lines_.end(), lines.begin(), lines.end());
}

// The camera object's components, taken before the calls so a call may add or remove components.
void RenderSystem::TakeHookTargets(const Camera& camera) {
    hookTargets_.clear();
    for (const auto& c : camera.GetSceneObject()->Components()) hookTargets_.emplace_back(c.get());
}

void RenderSystem::DrawCamera(World& world, Camera& camera) {
    TakeHookTargets(camera);
    for (const Ref<Component>& c : hookTargets_) {
        if (c && c->IsActiveAndEnabled()) c->SendPreRender(camera);
    }
    ++stats_.cameras;
    // Headless: nothing is drawn, so nothing is gathered either.
    if (device_) {
        RenderSettings& settings = RenderSettings::Of(world);
        ViewSetup view = ViewSetup::FromCamera(camera, &settings);
        drawList_->Clear();
        // With a filter, the objects whose renderer passes become the roots to collect from. The
        // raw pointers are used straight away and the list is refilled for the next camera.
        if (drawFilter_) {
            filteredRoots_.clear();
            for (const Renderer* r : Renderer::EnabledIn(world)) {
                if (!r->IsBeingDestroyed() && drawFilter_(*r)) filteredRoots_.push_back(r->GetSceneObject());
            }
            drawList_->Collect(filteredRoots_, view);
        } else {
            drawList_->Collect(world, view);
        }
        if (!batching_) drawList_->Batch(false);
        // Added up over the cameras of a frame; Render resets the statistics before the first one.
        stats_.culled += drawList_->culled;
        stats_.particles += drawList_->particles;
        device_->DrawView(view, LightingSetup::FromWorld(world, settings), *drawList_, stats_);
    }
    // Taken afresh, since the pre-render calls may have added or removed components. The test in
    // the loop skips those that have since gone or been disabled.
    TakeHookTargets(camera);
    for (const Ref<Component>& c : hookTargets_) {
        if (c && c->IsActiveAndEnabled()) c->SendPostRender(camera);
    }
}

void RenderSystem::DrawLinesWith(const ViewSetup& view) {
    if (device_ && !lines_.empty()) device_->DrawLines(view, lines_, stats_);
}

void RenderSystem::Render(World& world) {
    auto start = std::chrono::steady_clock::now();
    stats_ = RenderStats();
    Camera::AllCameras(world, cameraScratch_);
    // Copied into Refs because the hooks run inside the loop and may destroy or disable a camera
    // whose turn is still to come.
    cameraOrder_.assign(cameraScratch_.begin(), cameraScratch_.end());
    for (const Ref<Camera>& camera : cameraOrder_) {
        if (camera && camera->IsActiveAndEnabled()) DrawCamera(world, *camera);
    }
    // Looked up after the hooks have run. Lines appear only when the main camera draws to the
    // screen, and they come after all cameras so that they lie on top. Lines queued by a hook
    // during this Render are still included.
    if (Camera* main = Camera::Main(world); main != nullptr && !main->targetTexture) {
        DrawLinesWith(ViewSetup::FromCamera(*main, nullptr));
    }
    // Dropped even when nothing could draw them, so they do not pile up in a headless run.
    lines_.clear();
    stats_.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The order matters: the screen's pixels are valid only until the frame is presented, so
// screenshots are read first. The device's EndFrame follows the presenter.
void RenderSystem::EndFrame(World& /*world*/) {
    for (const std::filesystem::path& file : screenshots_) {
        Image image = ReadScreenPixels();
        // An empty image is reported here; otherwise WritePng fills in the problem. A later
        // success leaves screenshotError_ as it was.
        std::string problem = image.Empty() ? "there is no screen to read (headless)" : "";
        if (problem.empty() && image.WritePng(file, &problem)) {
            ++screenshotsWritten_;
            Log::Info(fmt::format("Screenshot {} ({}x{})", file.string(), image.width, image.height));
        } else {
            screenshotError_ = problem;
            Log::Error(fmt::format("Screenshot {} failed: {}", file.string(), problem));
        }
    }
    screenshots_.clear();
    if (present_) present_();
    if (device_) device_->EndFrame();
}

int RenderSystem::FramesInFlight() const {
    return device_ ? device_->FramesInFlight() : 0;
}

Image RenderSystem::ReadScreenPixels() const {
    if (!device_) return {};
    // A null texture stands for the screen.
    return device_->ReadPixels(nullptr, {Screen::Width(), Screen::Height()});
}

Image RenderSystem::ReadPixels(const RenderTexture& texture) const {
    if (!device_) return {};
    return device_->ReadPixels(&texture, {texture.Width(), texture.Height()});
}

void RenderSystem::Finish() {
    if (device_) device_->Finish();
}

void RenderSystem::RequestScreenshot(std::filesystem::path file) {
    screenshots_.push_back(std::move(file));
}

bool RenderSystem::RenderThumbnail(SceneObject& root, RenderTexture& target,
                                   const ThumbnailOptions& options) {
    if (!device_) return false;
    // Frame the bounds of everything drawn in the tree.
    bool any = false;
    Bounds bounds;
    root.VisitHierarchy([&](SceneObject& o) {
        if (!o.IsActiveInTree()) return;
        for (Renderer* r : o.GetComponents<Renderer>()) {
            if (!r->IsEnabled() || r->GetDrawMesh() == nullptr) continue;
            Bounds b = r->GetBounds();
            if (any) {
                bounds.Encapsulate(b);
            } else {
                // The first box replaces the default value instead of growing it, so the default
                // cannot widen the frame.
                bounds = b;
                any = true;
            }
        }
    });
    if (!any) return false;

    glm::vec3 direction =
        glm::length(options.viewDirection) > 0 ? glm::normalize(options.viewDirection) : glm::vec3(0, 0, 1);
    // The lower limit keeps the distance and the depth range above zero for an object without
    // extent.
    float radius = std::max(glm::length(bounds.extents) * options.padding, 1e-3f);
    float halfFov = glm::radians(std::clamp(options.fieldOfView, 1.0f, 170.0f)) * 0.5f;
    float aspect = static_cast<float>(target.Width()) / static_cast<float>(target.Height());
    // A sphere touches the edge of a view with half angle a at distance radius / sin(a). The
    // horizontal half angle follows from the aspect, and the narrower one decides. With a field of
    // view of 30 degrees and a square target, fit is sin(15 degrees), about 0.259, so a radius of
    // 1 needs a distance of about 3.86.
    float fit = std::min(std::sin(halfFov), std::sin(std::atan(std::tan(halfFov) * aspect)));
    float distance = radius / fit;

    ViewSetup view;
    view.position = bounds.center - direction * distance;
    view.rotation = Math::LookRotation(direction);
    // Moves the camera to the origin first, then undoes its rotation.
    view.view = glm::mat4_cast(glm::inverse(view.rotation)) * glm::translate(glm::mat4(1.0f), -view.position);
    view.fieldOfView = options.fieldOfView;
    view.aspect = aspect;
    // The depth range reaches 1.5 radii either side of the centre: for radius 1 at distance 3.86,
    // from 2.36 to 5.36. At wide angles the camera stands closer than 1.5 radii, and the lower
    // limit keeps the near plane in front of it.
    view.projection = glm::perspectiveLH_NO(halfFov * 2.0f, aspect, std::max(0.01f, distance - radius * 1.5f),
                                            distance + radius * 1.5f);
    view.viewport = {0, 0, target.Width(), target.Height()};
    view.targetSize = {target.Width(), target.Height()};
    view.target = &target;
    view.clearFlags = CameraClearFlags::SolidColor;
    view.background = options.background;

    LightingSetup lighting;
    // Follows the view direction, tilted downwards and to the side, so that faces turned to the
    // viewer differ in brightness.
    lighting.lightDirection = glm::normalize(direction + glm::vec3(0.3f, -0.6f, 0.0f));
    lighting.lightColor = Color(0.7f, 0.7f, 0.7f, 1.0f);
    lighting.ambient = Color(0.5f, 0.5f, 0.55f, 1.0f);

    // Overwrites the list used for the cameras, which DrawCamera clears before each use. The draw
    // also counts into stats_ until the next Render resets it.
    drawList_->Clear();
    drawList_->Collect({&root}, view);
    device_->DrawView(view, lighting, *drawList_, stats_);
    return true;
}

}  // namespace Engine
