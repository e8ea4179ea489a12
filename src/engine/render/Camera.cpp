/*
 * Keeps the enabled cameras of each world in a registry, picks and orders them, and converts
 * points between world, viewport and screen space. Enabling or disabling a camera adds or removes
 * it there; Main and AllCameras read that list and add what they visit to one file-wide counter.
 * The conversions build on each other: PixelRect gives the aspect unless one was set, the aspect
 * shapes the projection, and the screen variants go through the viewport ones. Matrices are
 * computed anew on each call, so a changed field takes effect at once.
 */
#include "engine/render/Camera.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/core/WorldRegistry.hpp"
#include "engine/render/Screen.hpp"

namespace Engine {

namespace {
uint64_t gLookupVisits = 0;
}  // namespace

Camera::~Camera() {
    // The registry hands out raw camera pointers, so this one has to be out of it before the
    // object is gone.
    WorldRegistry<Camera>::Remove(*this);
}

void Camera::OnEnable() {
    WorldRegistry<Camera>::Add(*this);
}

void Camera::OnDisable() {
    WorldRegistry<Camera>::Remove(*this);
}

uint64_t Camera::LookupVisits() {
    return gLookupVisits;
}

Camera* Camera::Main() {
    World* world = World::Current();
    return world ? Main(*world) : nullptr;
}

Camera* Camera::Main(const World& world) {
    // Marked main beats unmarked; between two alike the first in hierarchy order wins (only
    // compared when a world has several cameras).
    Camera* best = nullptr;
    // With A unmarked, B marked and C unmarked, B replaces A, then C matches neither branch and B
    // stays. With no enabled camera the result is nullptr.
    for (Camera* c : WorldRegistry<Camera>::Of(world)) {
        ++gLookupVisits;
        if (best == nullptr || (c->isMain && !best->isMain)) {
            best = c;
        } else if (c->isMain == best->isMain &&
                   ComesBeforeInHierarchy(*c->GetSceneObject(), *best->GetSceneObject())) {
            best = c;
        }
    }
    return best;
}

std::vector<Camera*> Camera::AllCameras(const World& world) {
    std::vector<Camera*> cameras;
    AllCameras(world, cameras);
    return cameras;
}

void Camera::AllCameras(const World& world, std::vector<Camera*>& out) {
    const std::vector<Camera*>& enabled = WorldRegistry<Camera>::Of(world);
    gLookupVisits += enabled.size();
    // Replaces whatever out held. The registry's own list is left in its order; the copy is what
    // gets sorted.
    out.assign(enabled.begin(), enabled.end());
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        const bool ta = static_cast<bool>(a->targetTexture);
        const bool tb = static_cast<bool>(b->targetTexture);
        if (ta != tb) return ta;
        // NaN compares false with every number, which would break the strict order std::sort
        // requires, so it counts as depth 0.
        const float da = std::isnan(a->depth) ? 0.0f : a->depth;
        const float db = std::isnan(b->depth) ? 0.0f : b->depth;
        if (da != db) return da < db;
        return ComesBeforeInHierarchy(*a->GetSceneObject(), *b->GetSceneObject());
    });
}

glm::ivec2 Camera::TargetSize() const {
    if (targetTexture) return {targetTexture->Width(), targetTexture->Height()};
    return {Screen::Width(), Screen::Height()};
}

glm::ivec4 Camera::PixelRect() const {
    glm::vec2 size = TargetSize();
    glm::vec4 r = glm::clamp(rect, glm::vec4(0.0f), glm::vec4(1.0f));
    int x = static_cast<int>(std::lround(r.x * size.x));
    int y = static_cast<int>(std::lround(r.y * size.y));
    // The width is cut to what remains right of x: on a target 1280 pixels wide, x 0.75 with width
    // 0.5 leaves 0.25, so 320 pixels starting at 960.
    int w = static_cast<int>(std::lround(std::min(r.z, 1.0f - r.x) * size.x));
    int h = static_cast<int>(std::lround(std::min(r.w, 1.0f - r.y) * size.y));
    // At least one pixel each way, so GetAspect has no zero height to divide by even when rect is
    // empty.
    return {x, y, std::max(1, w), std::max(1, h)};
}

float Camera::GetAspect() const {
    if (aspect_) return *aspect_;
    glm::ivec4 r = PixelRect();
    return static_cast<float>(r.z) / static_cast<float>(r.w);
}

glm::mat4 Camera::CameraToWorldMatrix() const {
    const Transform& t = GetTransform();
    // Only position and rotation enter, so the object's scale does not stretch the view.
    // WorldToCameraMatrix undoes the two in reverse order.
    return glm::translate(glm::mat4(1.0f), t.GetPosition()) * glm::mat4_cast(t.GetRotation());
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    return glm::mat4_cast(glm::inverse(t.GetRotation())) * glm::translate(glm::mat4(1.0f), -t.GetPosition());
}

glm::mat4 Camera::ProjectionMatrix() const {
    return ProjectionMatrix(farClipPlane);
}

glm::mat4 Camera::ProjectionMatrix(float farPlane) const {
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    // The projection divides by far minus near, so the two must stay apart: a farPlane of 0.1 with
    // a near plane of 0.3 becomes 0.301.
    farPlane = std::max(farPlane, nearPlane + 1e-3f);
    if (orthographic) {
        const float halfHeight = OrthographicHalfHeight();
        const float halfWidth = halfHeight * GetAspect();
        return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)), GetAspect(), nearPlane,
                                 farPlane);
}

float Camera::OrthographicHalfHeight() const {
    // A zero, negative or NaN size from content would make the matrix singular.
    return orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 view = WorldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix() * view;
    // In perspective w is 0 for a point level with the eye; the tiny value keeps the division
    // finite. The z returned is view depth, not clip depth, which is what ViewportToWorldPoint
    // expects back.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    glm::ivec4 r = PixelRect();
    return {static_cast<float>(r.x) + viewport.x * static_cast<float>(r.z),
            static_cast<float>(r.y) + viewport.y * static_cast<float>(r.w), viewport.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    glm::ivec4 r = PixelRect();
    return {(screen.x - static_cast<float>(r.x)) / static_cast<float>(r.z),
            (screen.y - static_cast<float>(r.y)) / static_cast<float>(r.w), screen.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    // Half the view's height at depth z: the same at every depth when parallel.
    const float halfHeight =
        orthographic ? OrthographicHalfHeight() : std::tan(glm::radians(fieldOfView) * 0.5f) * viewport.z;
    // Maps 0 to 1 onto -1 to 1, then scales by the half extents. At 60 degrees and z 10 halfHeight
    // is about 5.77, so viewport y 1 lies 5.77 above the centre line.
    glm::vec3 view((viewport.x * 2.0f - 1.0f) * halfHeight * GetAspect(),
                   (viewport.y * 2.0f - 1.0f) * halfHeight, viewport.z);
    return glm::vec3(CameraToWorldMatrix() * glm::vec4(view, 1.0f));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    // Two points one unit of depth apart give the direction: fanning out from the eye in
    // perspective, parallel to the view axis when orthographic.
    glm::vec3 nearPoint = ViewportToWorldPoint({viewport, nearClipPlane});
    glm::vec3 farPoint = ViewportToWorldPoint({viewport, nearClipPlane + 1.0f});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    glm::vec3 v = ScreenToViewportPoint({screen, 0.0f});
    return ViewportPointToRay({v.x, v.y});
}

}  // namespace Engine
