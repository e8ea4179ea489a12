// Turns its object to the rotation of the scene's main camera every frame (billboards).
#pragma once

#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit {

class FacingCamera : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldDeclarer<FacingCamera>& /*f*/) {}

protected:
    void Update() override;
};
ENGINE_REGISTER_COMPONENT(FacingCamera, Engine::Component);

}  // namespace QEL::Toolkit
