/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle and writes the matching
 * x and y to the Transform. A setter first takes in any pending move of the Transform, stores its
 * value, then lays out the element and those below it, each rectangle being handed down to the
 * children. A rectangle asked for outside a layout is worked out by climbing the parents instead.
 * The position last written is remembered, and its difference from the Transform's current one
 * reveals a move made from outside.
 */
#include "engine/ui/RectTransform.hpp"

#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"

namespace Engine {

// Lays out the rect transforms below an object whose rectangle is given; objects without one
// pass through, their children laid out in an empty rect as ParentRect gives them.
void RectTransform::LayoutChildren(SceneObject& object, const Rect& rect) {
    for (const auto& child : object.Children()) {
        if (auto* rt = child->GetComponent<RectTransform>()) {
            rt->LayoutWithin(rect);
        } else {
            // An empty rect matches ParentRect, which looks only at the direct parent, so both
            // routes place the element alike.
            LayoutChildren(*child, Rect());
        }
    }
}

void RectTransform::SetAnchorMin(glm::vec2 value) {
    AdoptTransformMove();
    anchorMin_ = value;
    UpdateLayout();
}

void RectTransform::SetAnchorMax(glm::vec2 value) {
    AdoptTransformMove();
    anchorMax_ = value;
    UpdateLayout();
}

// Sets both anchors before the one layout; two single setters would lay out everything below
// twice.
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    AdoptTransformMove();
    anchorMin_ = min;
    anchorMax_ = max;
    UpdateLayout();
}

void RectTransform::SetPivot(glm::vec2 value) {
    AdoptTransformMove();
    pivot_ = value;
    UpdateLayout();
}

glm::vec2 RectTransform::GetAnchoredPosition() const {
    // Before the first layout there is no written position to compare with, so the stored value
    // stands.
    if (!written_ || drivenByCanvas_) return anchoredPosition_;
    glm::vec2 local(GetTransform().GetLocalPosition());
    // Reports a pending move without storing it: stored 10, written 10, Transform now at 15 gives
    // 15.
    return anchoredPosition_ + (local - writtenLocal_);
}

void RectTransform::SetAnchoredPosition(glm::vec2 value) {
    // Must come before the assignment: the layout adopts moves too and would otherwise add the old
    // move to the new value.
    AdoptTransformMove();
    anchoredPosition_ = value;
    UpdateLayout();
}

void RectTransform::SetSizeDelta(glm::vec2 value) {
    AdoptTransformMove();
    sizeDelta_ = value;
    UpdateLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    glm::vec2 delta = sizeDelta_;
    // Solves the size formula of RectWithin for the delta. With a parent 200 wide, anchors 0.25 to
    // 0.75 and size 150, the delta is 150 - 100 = 50. Only the delta is kept, so the size still
    // follows the parent later: at 240 wide it becomes 170.
    delta[axis] = size - ParentRect().Size()[axis] * (anchorMax_[axis] - anchorMin_[axis]);
    SetSizeDelta(delta);
}

// The pivot is left alone: the reference point lies at the same fraction of the parent, so the
// edges meet whatever the pivot.
void RectTransform::FillParent() {
    AdoptTransformMove();
    anchorMin_ = {0.0f, 0.0f};
    anchorMax_ = {1.0f, 1.0f};
    anchoredPosition_ = {0.0f, 0.0f};
    sizeDelta_ = {0.0f, 0.0f};
    UpdateLayout();
}

RectTransform* RectTransform::GetParentRectTransform() const {
    SceneObject* parent = GetSceneObject() ? GetSceneObject()->GetParent() : nullptr;
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
    const RectTransform* parent = GetParentRectTransform();
    return parent ? parent->GetRect() : Rect();
}

Rect RectTransform::GetRect() const {
    return RectWithin(drivenByCanvas_ ? Rect() : ParentRect());
}

Rect RectTransform::RectWithin(const Rect& parent) const {
    glm::vec2 size = drivenByCanvas_ ? drivenSize_ : parent.Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    // The pivot is the origin: size 100 by 40 with pivot 0.5, 0.5 gives a lower-left corner of
    // -50, -20.
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::LayoutLocalPosition() const {
    return LayoutLocalPositionWithin(ParentRect());
}

glm::vec2 RectTransform::LayoutLocalPositionWithin(const Rect& parent) const {
    // The pivot picks a point between the anchors. In a parent from x -100 to 100, anchors 0.25 to
    // 0.75 with pivot 0 give fraction 0.25, so x is -50.
    glm::vec2 reference = parent.PointAt(anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    return reference + GetAnchoredPosition();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    Rect r = GetRect();
    const Transform& t = GetTransform();
    return {t.TransformPoint({r.x, r.y, 0.0f}), t.TransformPoint({r.x, r.YMax(), 0.0f}),
            t.TransformPoint({r.XMax(), r.YMax(), 0.0f}), t.TransformPoint({r.XMax(), r.y, 0.0f})};
}

Canvas* RectTransform::GetCanvas() const {
    for (SceneObject* o = GetSceneObject(); o != nullptr; o = o->GetParent()) {
        if (auto* canvas = o->GetComponent<Canvas>(); canvas != nullptr && canvas->IsEnabled()) return canvas;
    }
    return nullptr;
}

Canvas* RectTransform::GetRootCanvas() const {
    Canvas* root = nullptr;
    for (SceneObject* o = GetSceneObject(); o != nullptr; o = o->GetParent()) {
        // Keeps climbing after a match, so the last one stored is the outermost.
        if (auto* canvas = o->GetComponent<Canvas>(); canvas != nullptr && canvas->IsEnabled()) root = canvas;
    }
    return root;
}

void RectTransform::AdoptTransformMove() {
    if (!written_ || drivenByCanvas_) return;
    glm::vec2 local(GetTransform().GetLocalPosition());
    anchoredPosition_ += local - writtenLocal_;
    // Moving the baseline along makes a second call add nothing.
    writtenLocal_ = local;
}

void RectTransform::SyncSelf() {
    SyncSelfWithin(nullptr);
}

void RectTransform::SyncSelfWithin(const Rect* parent) {
    if (drivenByCanvas_) return;
    // A root canvas is placed by its own rules (a world canvas where its Transform puts it), also
    // before its first layout.
    if (const Canvas* own = GetSceneObject()->GetComponent<Canvas>(); own != nullptr && own->IsRootCanvas())
        return;
    // On the first sync this does nothing, so the stored anchored position wins over whatever the
    // Transform held. Later it must precede the target, or an outside move would be overwritten
    // and lost.
    AdoptTransformMove();
    Transform& t = GetTransform();
    glm::vec3 local = t.GetLocalPosition();
    glm::vec2 target = parent ? LayoutLocalPositionWithin(*parent) : LayoutLocalPosition();
    // Layout owns only x and y; z keeps the value set through the Transform.
    if (local.x != target.x || local.y != target.y) t.SetLocalPosition({target.x, target.y, local.z});
    writtenLocal_ = target;
    written_ = true;
}

void RectTransform::UpdateLayout() {
    if (GetSceneObject() == nullptr) return;
    LayoutWithin(drivenByCanvas_ ? Rect() : ParentRect());
}

void RectTransform::LayoutWithin(const Rect& parent) {
    SyncSelfWithin(&parent);
    // Runs even when the element itself was not moved, as for a driven canvas, whose children
    // still need its rectangle.
    LayoutChildren(*GetSceneObject(), RectWithin(parent));
}

RectTransform& RectTransform::Ensure(SceneObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return *object.AddComponent<RectTransform>();
}

SceneObject* CreateUIObject(World& world, std::string name, SceneObject* parent) {
    SceneObject* object = world.CreateObject(std::move(name), parent);
    object->AddComponent<RectTransform>();
    return object;
}

}  // namespace Engine
