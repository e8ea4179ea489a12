// The base of everything a canvas draws and hits: a colour, the raycast-target flag, a second
// colour that controls (button tints, toggle marks) multiply in, and the triangles the graphic
// writes in its own space each frame.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/Rect.hpp"

namespace Engine {

class Canvas;
class RectTransform;
class UIMeshBuilder;

class Graphic : public Component {
public:
    Graphic() : Component(ComponentKind::Graphic) {}
    Color color = Color::White();
    // Takes part in hit tests of the event system.
    bool raycastTarget = true;

    // The element's rect transform (added when the object has none).
    RectTransform& GetRectTransform() const;
    // The element's rectangle in its own space.
    Rect GetRect() const;
    // The nearest canvas above the graphic.
    Canvas* GetCanvas() const;

    // Multiplied into color by the controls that drive the graphic; white by default.
    Color GetRendererColor() const { return rendererColor_; }
    void SetRendererColor(const Color& c) { rendererColor_ = c; }
    // color x renderer colour; canvas groups multiply their alpha in later.
    Color GetDrawColor() const;

    // Whether a point in the element's own space inside its rectangle hits the graphic.
    virtual bool IsRaycastLocationValid(glm::vec2 /*localPoint*/) const { return true; }
    // Writes the graphic's triangles in its own space.
    virtual void PopulateMesh(UIMeshBuilder& builder) = 0;

    static void DeclareFields(FieldDeclarer<Graphic>& f) {
        f.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }

protected:
    void Awake() override;

private:
    Color rendererColor_ = Color::White();
};
ENGINE_REGISTER_COMPONENT(Graphic, Component);

}  // namespace Engine
