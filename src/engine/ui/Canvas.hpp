// A canvas: the root of a UI tree. A screen canvas covers the screen (or its safe area), scaled
// from a reference resolution so that one layout serves every phone shape and a desktop window;
// its world placement is the screen in pixels, so element world positions are screen pixels. A
// world canvas is placed by its object's Transform in 3D and sized in canvas units by its rect
// transform. Each frame a root canvas lays out its tree and writes its draw list; children draw
// in sibling order, later siblings on top.
#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace Engine {

class Graphic;
class World;
struct UIDrawList;

enum class CanvasRenderMode { ScreenSpace, WorldSpace };
ENGINE_ENUM(CanvasRenderMode, ScreenSpace, WorldSpace);
enum class CanvasScaleMode {
    // One canvas unit is scaleFactor pixels.
    ConstantPixelSize,
    // Scaled from referenceResolution by screenMatchMode.
    ScaleWithScreenSize,
};
ENGINE_ENUM(CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize);
enum class ScreenMatchMode {
    // Matches the width (0), the height (1) or a blend of the two (a geometric mean).
    MatchWidthOrHeight,
    // The whole reference rectangle fits: the canvas is at least as large as the reference.
    Expand,
    // The canvas is at most as large as the reference.
    Shrink,
};
ENGINE_ENUM(ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink);

class Canvas final : public Component {
public:
    static constexpr ComponentKind kKind = ComponentKind::Canvas;
    Canvas() : Component(kKind) {}

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    // Drawing order of root canvases: lower first; ties by hierarchy order.
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;
    // A screen canvas lays out inside the safe area instead of the whole screen.
    bool fitSafeArea = false;

    bool IsScreenSpace() const { return renderMode == CanvasRenderMode::ScreenSpace; }
    // No enabled canvas above this one.
    bool IsRootCanvas() const;
    Canvas* GetRootCanvas();
    // Pixels per canvas unit of a screen canvas (1 for a world canvas).
    float GetScaleFactor() const;

    // Places a root screen canvas on the screen and lays out the rect transforms of its tree.
    void UpdateLayout();
    // Writes this canvas's triangles (nested canvases draw inline, in hierarchy order).
    void BuildDrawList(UIDrawList& out) const;
    // Calls fn for every active, enabled graphic under the canvas in drawing order, with the
    // canvas groups' state at the graphic.
    void VisitGraphics(const std::function<void(Graphic&, const CanvasGroupState&)>& fn) const;
    // From a graphic's space to this canvas's output space: screen pixels for a screen canvas,
    // the canvas's own plane for a world canvas.
    glm::mat4 GraphicToCanvasMatrix(const Graphic& graphic) const;

    // The root canvases of a world, active and enabled, in drawing order: world canvases first,
    // then screen canvases by sorting order and hierarchy order. Kept per world and rebuilt only
    // when canvases are enabled or disabled or the hierarchy changes; valid until then.
    static const std::vector<Canvas*>& RootCanvases(const World& world);
    // Lays out every root canvas of the world.
    static void UpdateLayouts(const World& world);

    static void DeclareFields(FieldDeclarer<Canvas>& f) {
        f.Field("renderMode", &Canvas::renderMode)
            .Field("sortingOrder", &Canvas::sortingOrder)
            .Field("scaleMode", &Canvas::scaleMode)
            .Field("referenceResolution", &Canvas::referenceResolution)
            .Field("screenMatchMode", &Canvas::screenMatchMode)
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Field("scaleFactor", &Canvas::scaleFactor)
            .Field("fitSafeArea", &Canvas::fitSafeArea);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
ENGINE_REGISTER_COMPONENT(Canvas, Component);

}  // namespace Engine
