// An invisible raycast target: catches touches over its rectangle and draws nothing.
#pragma once

#include "engine/ui/Graphic.hpp"

namespace Engine {

class HitArea final : public Graphic {
public:
    void PopulateMesh(UIMeshBuilder& /*builder*/) override {}
    static void DeclareFields(FieldDeclarer<HitArea>& /*f*/) {}
};
ENGINE_REGISTER_COMPONENT(HitArea, Graphic);

}  // namespace Engine
