// The UI event system: every frame it reads the first touch (the mouse stands for it without a
// touch device) and turns it into presses, releases and clicks on the topmost UI hit, entering
// and leaving for highlights, and the selection of input fields. A click needs the press and
// the release on the same element; a press on free screen clicks nothing. RaycastAll lists
// every hit at a screen point, topmost first. One per world: with several, the latest enabled
// one works.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace Engine {

class Canvas;
class Graphic;
class World;

// One hit of a UI raycast; valid until the scene changes.
struct RaycastResult {
    Graphic* graphic = nullptr;
    SceneObject* object = nullptr;
    Canvas* canvas = nullptr;
    // Drawing index in the canvas (higher is drawn later, on top) and the canvas's order.
    int depth = 0;
    int sortingOrder = 0;
    glm::vec2 screenPosition{0.0f};
    // The point in the graphic's own space.
    glm::vec2 localPosition{0.0f};
};

class EventSystem final : public Component {
public:
    // The most recently enabled event system of the current world, or nullptr.
    static EventSystem* Current();

    // Every raycast target under a screen point (pixels, origin at the bottom left), topmost
    // first: canvases from the last drawn, graphics in reverse drawing order. Graphics with the
    // raycast-target flag off and those under a canvas group that does not block raycasts are
    // skipped. Screen canvases only.
    static std::vector<RaycastResult> RaycastAll(const World& world, glm::vec2 screenPosition);
    // The same into out (cleared first; its storage reused by the per-frame pointer update).
    static void RaycastAll(const World& world, glm::vec2 screenPosition, std::vector<RaycastResult>& out);
    std::vector<RaycastResult> RaycastAll(glm::vec2 screenPosition) const;
    // Whether a UI raycast target is under the pointer now.
    bool IsPointerOverUI() const { return pointer_.pointerCurrentRaycast != nullptr; }

    SceneObject* GetSelected() const { return selected_.Get(); }
    // Deselects the current selection (its deselect handlers) and selects the object.
    void SetSelected(SceneObject* object);

    const PointerEventData& Pointer() const { return pointer_; }

    static void DeclareFields(FieldDeclarer<EventSystem>& /*f*/) {}

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::vector<RaycastResult> hits_;  // the pointer update's, kept from frame to frame
    void Press(SceneObject* over);
    void Release(SceneObject* over, bool canceled);
    void Hover(SceneObject* over);
    void ReleaseAll();

    PointerEventData pointer_;
    Ref<SceneObject> pressed_;
    Ref<SceneObject> selected_;
    std::vector<Ref<SceneObject>> hovered_;  // the object under the pointer and its ancestors
};
ENGINE_REGISTER_COMPONENT(EventSystem, Component);

}  // namespace Engine
