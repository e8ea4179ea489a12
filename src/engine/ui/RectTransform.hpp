// The layout rectangle of a UI element, kept next to the object's Transform: anchors in the
// parent's rectangle, a pivot, the anchored position and the size delta. It resolves to a rect in
// the element's own space and keeps the Transform's local position on the pivot, so world
// matrices (screen pixels under a screen canvas) place, rotate and scale the element.
#pragma once

#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/Rect.hpp"

namespace Engine {

class Canvas;
class World;

class RectTransform final : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::RectTransform;
    RectTransform() : Component(kKind) {}

    // Anchors as fractions of the parent's rectangle; min == max pins the element to one point.
    glm::vec2 GetAnchorMin() const { return anchorMin_; }
    void SetAnchorMin(glm::vec2 value);
    // The "maximum anchor": a gauge bar that fills along x moves its x.
    glm::vec2 GetAnchorMax() const { return anchorMax_; }
    void SetAnchorMax(glm::vec2 value);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    // The pivot as a fraction of the element's own rectangle.
    glm::vec2 GetPivot() const { return pivot_; }
    void SetPivot(glm::vec2 value);
    // The pivot's offset from the anchors' reference point (the anchors' rectangle at the pivot).
    glm::vec2 GetAnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 value);
    // Size minus the anchors' span: with min == max anchors this is the size.
    glm::vec2 GetSizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 value);
    // Sets the size along one axis (0 x, 1 y) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Anchors on the parent's corners, no offset: the element covers its parent.
    void FillParent();

    // The rectangle in the element's own space (the pivot at the origin).
    Rect GetRect() const;
    glm::vec2 GetSize() const { return GetRect().Size(); }
    // Corners in world space (screen pixels under a screen canvas): lower left, upper left,
    // upper right, lower right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // The local position the layout gives the pivot in the parent's space.
    glm::vec2 LayoutLocalPosition() const;

    // The rect transform on the parent object, or nullptr.
    RectTransform* GetParentRectTransform() const;
    // The nearest enabled canvas on this object or above it, and the outermost one.
    Canvas* GetCanvas() const;
    Canvas* GetRootCanvas() const;

    // Puts the Transform on the pivot for this element and every element below it. A move made
    // through the Transform since the last layout is kept as a change of the anchored position.
    void UpdateLayout();

    // The rect transform of an object, added when it has none.
    static RectTransform& Ensure(SceneObject& object);

    static void DeclareFields(FieldDeclarer<RectTransform>& f) {
        f.Field("anchorMin", &RectTransform::anchorMin_)
            .Field("anchorMax", &RectTransform::anchorMax_)
            .Field("pivot", &RectTransform::pivot_)
            .Field("anchoredPosition", &RectTransform::anchoredPosition_)
            .Field("sizeDelta", &RectTransform::sizeDelta_);
    }

protected:
    void Awake() override { SyncSelf(); }

private:
    friend class Canvas;
    void SyncSelf();
    // The same with the parent's rectangle known (nullptr: looked up).
    void SyncSelfWithin(const Rect* parent);
    // Lays out this element and those below it, each level's rectangle worked out once.
    void LayoutWithin(const Rect& parent);
    static void LayoutChildren(SceneObject& object, const Rect& rect);
    Rect RectWithin(const Rect& parent) const;
    glm::vec2 LayoutLocalPositionWithin(const Rect& parent) const;
    void AdoptTransformMove();
    // The parent's rectangle in its own space; an empty rect at the origin without one.
    Rect ParentRect() const;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
    // The root canvas sets the size (the screen in canvas units) instead of the anchors.
    bool drivenByCanvas_ = false;
    glm::vec2 drivenSize_{0.0f};
    // The local position last written to the Transform.
    glm::vec2 writtenLocal_{0.0f};
    bool written_ = false;
};
ENGINE_REGISTER_COMPONENT(RectTransform, Component);

// A scene object with a rect transform, ready to take UI components.
SceneObject* CreateUIObject(World& world, std::string name, SceneObject* parent = nullptr);

}  // namespace Engine
