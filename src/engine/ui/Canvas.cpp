#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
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

// Sibling indexes from the scene's roots down to the object: hierarchy order compares these.
std::vector<size_t> HierarchyPath(const SceneObject& object) {
    std::vector<size_t> path;
    for (const SceneObject* o = &object; o != nullptr; o = o->GetParent()) {
        path.push_back(o->GetTransform().GetSiblingIndex());
    }
    std::reverse(path.begin(), path.end());
    return path;
}

void Walk(const SceneObject& object, CanvasGroupState state,
          const std::function<void(Graphic&, const CanvasGroupState&)>& fn) {
    if (!object.IsActiveInHierarchy()) return;
    for (const auto& c : object.Components()) {
        if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->IsActiveAndEnabled()) {
            state = group->Apply(state);
        }
    }
    for (size_t i = 0; i < object.Components().size(); ++i) {
        auto* graphic = dynamic_cast<Graphic*>(object.Components()[i].get());
        if (graphic != nullptr && graphic->IsActiveAndEnabled()) fn(*graphic, state);
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) Walk(*object.GetChild(i), state, fn);
}

}  // namespace

void Canvas::Awake() {
    RectTransform::Ensure(*GetSceneObject());
}

void Canvas::OnEnable() {
    Registry().push_back(this);
    UpdateLayout();
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}

bool Canvas::IsRootCanvas() const {
    for (SceneObject* o = GetSceneObject()->GetParent(); o != nullptr; o = o->GetParent()) {
        if (auto* canvas = o->GetComponent<Canvas>(); canvas != nullptr && canvas->IsEnabled()) return false;
    }
    return true;
}

Canvas* Canvas::GetRootCanvas() {
    Canvas* root = this;
    for (SceneObject* o = GetSceneObject()->GetParent(); o != nullptr; o = o->GetParent()) {
        if (auto* canvas = o->GetComponent<Canvas>(); canvas != nullptr && canvas->IsEnabled()) root = canvas;
    }
    return root;
}

float Canvas::GetScaleFactor() const {
    if (!IsScreenSpace()) return 1.0f;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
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
            rt.drivenSize_ = area.Size() / s;
            Transform& t = GetTransform();
            glm::vec3 position(area.PointAt(rt.GetPivot()), 0.0f);
            if (t.GetPosition() != position) t.SetPosition(position);
            if (t.GetRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
                t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            glm::vec3 parentScale = t.GetParent() ? t.GetParent()->GetLossyScale() : glm::vec3(1.0f);
            glm::vec3 scale(parentScale.x != 0.0f ? s / parentScale.x : s,
                            parentScale.y != 0.0f ? s / parentScale.y : s,
                            parentScale.z != 0.0f ? 1.0f / parentScale.z : 1.0f);
            if (t.GetLocalScale() != scale) t.SetLocalScale(scale);
        } else {
            rt.drivenSize_ = rt.GetSizeDelta();
        }
    } else {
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
    const glm::mat4 toCanvas = out.worldSpace ? GetTransform().WorldToLocalMatrix() : glm::mat4(1.0f);
    VisitGraphics([&](Graphic& graphic, const CanvasGroupState& state) {
        if (state.alpha <= 0.0f) return;
        builder.Begin(toCanvas * graphic.GetTransform().LocalToWorldMatrix(), state.alpha);
        graphic.PopulateMesh(builder);
    });
}

std::vector<Canvas*> Canvas::RootCanvases(const World& world) {
    struct Entry {
        Canvas* canvas;
        std::vector<size_t> path;
    };
    std::vector<Entry> roots;
    for (Canvas* c : Registry()) {
        if (c->GetWorld() == &world && c->IsActiveAndEnabled() && c->IsRootCanvas()) {
            roots.push_back({c, HierarchyPath(*c->GetSceneObject())});
        }
    }
    std::sort(roots.begin(), roots.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->IsScreenSpace() != b.canvas->IsScreenSpace()) return !a.canvas->IsScreenSpace();
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.path < b.path;
    });
    std::vector<Canvas*> out;
    out.reserve(roots.size());
    for (const Entry& e : roots) out.push_back(e.canvas);
    return out;
}

void Canvas::UpdateLayouts(const World& world) {
    for (Canvas* canvas : RootCanvases(world)) canvas->UpdateLayout();
}

}  // namespace Engine
