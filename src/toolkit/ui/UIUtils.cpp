/*
 * Turns a world point into a local position under a canvas, and searches the UI hits at a screen
 * point for blocking controls. Nothing is moved when the main camera or a canvas above the element
 * is absent, and nothing counts as blocked without a current world.
 */
#include "toolkit/ui/UIUtils.hpp"

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "toolkit/ui/UIInputBlocker.hpp"

namespace QEL::Toolkit {

void UIUtils::AlignToWorldPosition(glm::vec3 targetWorldPosition, Engine::RectTransform& e) {
    const Engine::Camera* camera = Engine::Camera::Main();
    if (camera == nullptr) return;
    const glm::vec3 v = camera->WorldToViewportPoint(targetWorldPosition);
    if (v.z <= 0.0f) return;
    // The nearest canvas above the element (its own object excluded).
    Engine::SceneObject* parent = e.GetSceneObject()->GetParent();
    const Engine::Canvas* canvas = parent ? parent->GetComponentInParent<Engine::Canvas>() : nullptr;
    if (canvas == nullptr) return;
    const Engine::Transform& c = canvas->GetTransform();
    const glm::vec2 s = Engine::RectTransform::Ensure(*canvas->GetSceneObject()).GetRect().Size();
    const glm::vec3 q = parent->GetTransform().GetPosition() - c.GetPosition();
    // The parent's offset q is in world units and is divided by the canvas scale to get canvas
    // units. A scale of 0 becomes 1 to avoid dividing by zero.
    const float k = c.GetLocalScale().x != 0.0f ? c.GetLocalScale().x : 1.0f;
    // Viewport x 0.75 on a canvas 1000 wide gives 750 - 500 = 250 from the centre. A parent 100
    // world units to the right at scale 2 takes off 50, leaving 200.
    e.GetTransform().SetLocalPosition(
        {v.x * s.x - s.x / 2.0f - q.x / k, v.y * s.y - s.y / 2.0f - q.y / k, 0.0f});
}

void UIUtils::AlignToWorldObject(const Engine::Transform& worldObject,
                                 Engine::RectTransform& uiObjectToAlign) {
    AlignToWorldPosition(worldObject.GetPosition(), uiObjectToAlign);
}

bool UIUtils::IsInputBlocked(glm::vec2 inputPos) {
    const Engine::World* world = Engine::World::Current();
    if (world == nullptr) return false;
    for (const Engine::RaycastResult& hit : Engine::EventSystem::RaycastAll(*world, inputPos)) {
        if (hit.object == nullptr) continue;
        // Only the hit object itself is checked, not its parents. The loop goes on past plain
        // graphics, so a button further down the hit list still blocks.
        if (hit.object->GetComponent<Engine::Button>() || hit.object->GetComponent<UIInputBlocker>())
            return true;
    }
    return false;
}

}  // namespace QEL::Toolkit
