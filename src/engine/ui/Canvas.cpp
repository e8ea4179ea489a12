/*
 * Lays out canvases, keeps each world's root canvases in drawing order and writes their triangles
 * into draw lists. Enabled canvases enter a shared registry, from which RootCanvases builds a
 * cached order per world. UpdateLayouts goes through that order to place and size the roots, and
 * BuildDrawList then walks a canvas's tree and lets its graphics add their meshes. Layout has to
 * come before BuildDrawList, which reads the transforms that layout sets.
 */
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "engine/core/World.hpp"
#include "engine/core/WorldRegistry.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/UIDrawList.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/SafeArea.hpp"
#include "engine/ui/UIMeshBuilder.hpp"

namespace Engine {

namespace {

// Every enabled canvas of every world, in the order they were enabled.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

// A world's root canvases in drawing order, rebuilt when a canvas is enabled or disabled or the
// hierarchy changes, re-sorted when a canvas's sort keys change.
struct CanvasOrder {
    // The hierarchy generation at the last rebuild; a different current value means the roots are
    // stale.
    uint64_t generation = 0;
    bool built = false;
    std::vector<Canvas*> roots;
    // Runs parallel to roots: keys[i] is what roots[i] was sorted by.
    std::vector<std::pair<bool, int>> keys;  // screen space, sorting order, as sorted
};

std::unordered_map<const World*, CanvasOrder>& Orders() {
    // Never deleted, so it stays usable while other static objects are destroyed at exit. Adding a
    // world does not move existing entries, so references handed out by RootCanvases survive it.
    static auto* orders = new std::unordered_map<const World*, CanvasOrder>();
    return *orders;
}

// Every cached order is stale.
void InvalidateOrders() {
    Transform::NoteHierarchyChange();
}

void Walk(const SceneObject& object, CanvasGroupState state,
          const std::function<void(Graphic&, const CanvasGroupState&)>& fn) {
    if (!object.IsActiveInHierarchy()) return;
    // Groups are gathered before any graphic is visited, so one listed after a graphic on the same
    // object still applies to it.
    for (const auto& c : object.Components()) {
        if (c->Kind() != ComponentKind::CanvasGroup) continue;
        const auto& group = static_cast<const CanvasGroup&>(*c);
        if (group.IsActiveAndEnabled()) state = group.Apply(state);
    }
    for (size_t i = 0; i < object.Components().size(); ++i) {
        Component& c = *object.Components()[i];
        if (c.Kind() != ComponentKind::Graphic) continue;
        auto& graphic = static_cast<Graphic&>(c);
        if (graphic.IsActiveAndEnabled()) fn(graphic, state);
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) Walk(*object.GetChild(i), state, fn);
}

}  // namespace

void Canvas::Awake() {
    RectTransform::Ensure(*GetSceneObject());
}

void Canvas::OnEnable() {
    Registry().push_back(this);
    // Enabling a canvas can turn roots below it into nested canvases, so the cached order is
    // rebuilt rather than just extended.
    InvalidateOrders();
    UpdateLayout();
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
    InvalidateOrders();
}

bool Canvas::IsRootCanvas() const {
    for (SceneObject* o = GetSceneObject()->GetParent(); o != nullptr; o = o->GetParent()) {
        // A disabled canvas above does not count, so the canvases below it become roots.
        if (auto* canvas = o->GetComponent<Canvas>(); canvas != nullptr && canvas->IsEnabled()) return false;
    }
    return true;
}

Canvas* Canvas::GetRootCanvas() {
    Canvas* root = this;
    for (SceneObject* o = GetSceneObject()->GetParent(); o != nullptr; o = o->GetParent()) {
        // The walk goes on to the top, so the outermost enabled canvas wins; without one the
        // result is this canvas itself.
        if (auto* canvas = o->GetComponent<Canvas>(); canvas != nullptr && canvas->IsEnabled()) root = canvas;
    }
    return root;
}

float Canvas::GetScaleFactor() const {
    if (!IsScreenSpace()) return 1.0f;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    // UpdateLayout divides by the result, so settings that are not positive fall back to 1.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    float kx = static_cast<float>(Screen::Width()) / referenceResolution.x;
    float ky = static_cast<float>(Screen::Height()) / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(kx, ky);
        case ScreenMatchMode::Shrink:
            return std::max(kx, ky);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Averages the logarithms, so doubling and halving weigh the same. With kx = 2, ky = 1 and
    // match 0.5 the factor is about 1.41, where Expand gives 1 and Shrink gives 2.
    return std::exp2(std::log2(kx) * (1.0f - match) + std::log2(ky) * match);
}

void Canvas::UpdateLayout() {
    RectTransform& rt = RectTransform::Ensure(*GetSceneObject());
    if (IsRootCanvas()) {
        rt.drivenByCanvas_ = true;
        if (IsScreenSpace()) {
            Rect area = fitSafeArea ? SafeArea::GetRect()
                                    : Rect(0.0f, 0.0f, static_cast<float>(Screen::Width()),
                                           static_cast<float>(Screen::Height()));
            float s = GetScaleFactor();
            // The size is in canvas units: an area 2160 pixels wide at a scale of 2 gives 1080
            // units.
            rt.drivenSize_ = area.Size() / s;
            Transform& t = GetTransform();
            glm::vec3 position(area.PointAt(rt.GetPivot()), 0.0f);
            // Position, rotation and scale are written only when they differ, so an unchanged
            // canvas leaves its Transform alone.
            if (t.GetPosition() != position) t.SetPosition(position);
            if (t.GetRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
                t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            glm::vec3 parentScale = t.GetParent() ? t.GetParent()->GetLossyScale() : glm::vec3(1.0f);
            // Cancels the parent's scale so that the canvas ends up at s in the world: with s = 2
            // under a parent scale of 4 the local scale is 0.5. A parent scale of 0 cannot be
            // cancelled and is left out.
            glm::vec3 scale(parentScale.x != 0.0f ? s / parentScale.x : s,
                            parentScale.y != 0.0f ? s / parentScale.y : s,
                            parentScale.z != 0.0f ? 1.0f / parentScale.z : 1.0f);
            if (t.GetLocalScale() != scale) t.SetLocalScale(scale);
        } else {
            // A world canvas keeps its own Transform and takes its size from its rect transform.
            rt.drivenSize_ = rt.GetSizeDelta();
        }
    } else {
        // A nested canvas is laid out like any other rect, also after having been a root before.
        rt.drivenByCanvas_ = false;
    }
    rt.UpdateLayout();
}

glm::mat4 Canvas::GraphicToCanvasMatrix(const Graphic& graphic) const {
    const glm::mat4& m = graphic.GetTransform().LocalToWorldMatrix();
    if (IsScreenSpace()) return m;
    return GetTransform().WorldToLocalMatrix() * m;
}

void Canvas::VisitGraphics(const std::function<void(Graphic&, const CanvasGroupState&)>& fn) const {
    // Groups above the canvas count too.
    CanvasGroupState above;
    // Starts at the parent because Walk applies the groups on the canvas's own object; starting
    // here would count them twice.
    if (SceneObject* parent = GetSceneObject()->GetParent()) above = CanvasGroup::StateAt(*parent);
    Walk(*GetSceneObject(), above, fn);
}

void Canvas::BuildDrawList(UIDrawList& out) const {
    out.Clear();
    out.canvasName = GetSceneObject()->Name();
    out.canvasId = GetInstanceID();
    out.worldSpace = !IsScreenSpace();
    out.localToWorld = out.worldSpace ? GetTransform().LocalToWorldMatrix() : glm::mat4(1.0f);
    out.sortingOrder = sortingOrder;
    UIMeshBuilder builder(out);
    // World canvas vertices are written in the canvas's own space and localToWorld brings them
    // back; screen canvas vertices are already in pixels.
    const glm::mat4 toCanvas = out.worldSpace ? GetTransform().WorldToLocalMatrix() : glm::mat4(1.0f);
    VisitGraphics([&](Graphic& graphic, const CanvasGroupState& state) {
        // Fully transparent graphics add no triangles, though VisitGraphics still reports them to
        // other callers.
        if (state.alpha <= 0.0f) return;
        builder.Begin(toCanvas * graphic.GetTransform().LocalToWorldMatrix(), state.alpha);
        graphic.PopulateMesh(builder);
    });
}

const std::vector<Canvas*>& Canvas::RootCanvases(const World& world) {
    CanvasOrder& order = Orders()[&world];
    bool sort = false;
    if (!order.built || order.generation != Transform::HierarchyGeneration()) {
        order.roots.clear();
        for (Canvas* c : Registry()) {
            if (c->GetWorld() == &world && c->IsActiveAndEnabled() && c->IsRootCanvas())
                order.roots.push_back(c);
        }
        order.generation = Transform::HierarchyGeneration();
        order.built = true;
        sort = true;
    } else {
        // Sort keys are plain fields that can change without notice, so they are compared on each
        // call; the first difference triggers a sort without gathering the roots again.
        for (size_t i = 0; i < order.roots.size() && !sort; ++i) {
            sort = order.keys[i] !=
                   std::pair<bool, int>(order.roots[i]->IsScreenSpace(), order.roots[i]->sortingOrder);
        }
    }
    if (sort) {
        std::sort(order.roots.begin(), order.roots.end(), [](const Canvas* a, const Canvas* b) {
            if (a->IsScreenSpace() != b->IsScreenSpace()) return !a->IsScreenSpace();
            if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
            return ComesBeforeInHierarchy(*a->GetSceneObject(), *b->GetSceneObject());
        });
        // Stored after the sort, so that keys and roots line up for the next comparison.
        order.keys.clear();
        for (const Canvas* c : order.roots) order.keys.emplace_back(c->IsScreenSpace(), c->sortingOrder);
    }
    return order.roots;
}

void Canvas::UpdateLayouts(const World& world) {
    const std::vector<Canvas*>& roots = RootCanvases(world);
    for (size_t i = 0; i < roots.size(); ++i) roots[i]->UpdateLayout();
}

}  // namespace Engine
