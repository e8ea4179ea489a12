// A camera: perspective (vertical field of view in degrees) or orthographic (half the view's height
// in world units), near and far planes, the aspect of its viewport, its place in the drawing order
// and what it clears to. It converts between world,
// viewport (0 to 1 across the view, z the depth in front) and screen points (pixels from the
// bottom left); these work headless too. Components on the camera's object get pre-render and
// post-render calls around each drawing of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ray.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/RenderTexture.hpp"

namespace Engine {

class World;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
ENGINE_ENUM(CameraClearFlags, Skybox, SolidColor, Depth, Nothing);

class Camera final : public Component {
public:
    float fieldOfView = 60.0f;
    // Parallel projection: the view spans orthographicSize above and below its centre and that times
    // the aspect to either side (plans and maps); fieldOfView is then unused.
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Drawing order: lower first.
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 1.0f);
    // The viewport as a fraction of the target: x, y (from the bottom left), width, height.
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    // Draws into this texture instead of the screen.
    Ref<RenderTexture> targetTexture;
    // The main camera is the first enabled camera marked main, else the first enabled camera
    // (first in hierarchy order).
    bool isMain = false;

    ~Camera() override;

    // The main camera of the current world, or nullptr. Enabled cameras are kept per world, so
    // this looks only at them, never at the rest of the scene: cheap enough for every frame.
    static Camera* Main();
    static Camera* Main(const World& world);
    // Enabled cameras of a world in drawing order (render textures first, then by depth, then
    // hierarchy order).
    static std::vector<Camera*> AllCameras(const World& world);
    // The same into out (its storage reused: the renderer calls this every frame).
    static void AllCameras(const World& world, std::vector<Camera*>& out);
    // How many cameras Main and AllCameras have looked at so far (a diagnostic of their cost).
    static uint64_t LookupVisits();

    // Width over height of the viewport in pixels, unless set.
    float GetAspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_.reset(); }
    // Size of the target (screen or texture) and the viewport in pixels: x, y, width, height.
    glm::ivec2 TargetSize() const;
    glm::ivec4 PixelRect() const;
    int PixelWidth() const { return PixelRect().z; }
    int PixelHeight() const { return PixelRect().w; }

    // View space looks down +z with +x right and +y up.
    glm::mat4 WorldToCameraMatrix() const;
    glm::mat4 CameraToWorldMatrix() const;
    // Clip space as OpenGL takes it (depth -1 to 1).
    glm::mat4 ProjectionMatrix() const;
    // The same with the far plane brought to farPlane (the fog's end, say).
    glm::mat4 ProjectionMatrix(float farPlane) const;

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // z is the distance in front of the camera.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // From the near plane through the point.
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    static void DeclareFields(FieldDeclarer<Camera>& f) {
        f.Field("fieldOfView", &Camera::fieldOfView)
            .Field("orthographic", &Camera::orthographic)
            .Field("orthographicSize", &Camera::orthographicSize)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane)
            .Field("depth", &Camera::depth)
            .Field("clearFlags", &Camera::clearFlags)
            .Field("backgroundColor", &Camera::backgroundColor)
            .Field("rect", &Camera::rect)
            .Field("targetTexture", &Camera::targetTexture)
            .Field("isMain", &Camera::isMain);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float OrthographicHalfHeight() const;

    std::optional<float> aspect_;
};
ENGINE_REGISTER_COMPONENT(Camera, Component);

}  // namespace Engine
