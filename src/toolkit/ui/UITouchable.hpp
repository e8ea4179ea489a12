// Invisible graphics that catch touches without drawing anything: UITouchable answers every hit
// inside its rectangle; UINonDrawingGraphic takes part in hit tests as an ordinary graphic.
#pragma once

#include "engine/data/Reflection.hpp"
#include "engine/ui/Graphic.hpp"

namespace QEL::Toolkit::UI {

class UITouchable : public Engine::Graphic {
public:
    bool IsRaycastLocationValid(glm::vec2 /*localPoint*/) const override { return true; }
    void PopulateMesh(Engine::UIMeshBuilder& /*builder*/) override {}

    static void DeclareFields(Engine::FieldDeclarer<UITouchable>& /*f*/) {}
};
ENGINE_REGISTER_COMPONENT(UITouchable, Engine::Graphic);

}  // namespace QEL::Toolkit::UI

class UINonDrawingGraphic : public Engine::Graphic {
public:
    // Nothing to rebuild: the mesh is always empty.
    void SetMaterialDirty() {}
    void SetVerticesDirty() {}
    void PopulateMesh(Engine::UIMeshBuilder& /*builder*/) override {}

    static void DeclareFields(Engine::FieldDeclarer<UINonDrawingGraphic>& /*f*/) {}
};
ENGINE_REGISTER_COMPONENT(UINonDrawingGraphic, Engine::Graphic);
