// Shows a picture over a switch while the switch is off.
#pragma once

#include "engine/data/Reflection.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Toggle.hpp"

namespace QEL::Toolkit::UI {

class UIToggleOffGraphic : public Engine::Component {
public:
    Engine::Ref<Engine::Graphic> offGraphic;
    // The switch; the one on this object when not configured.
    Engine::Ref<Engine::Toggle> toggle;

    static void DeclareFields(Engine::FieldDeclarer<UIToggleOffGraphic>& f) {
        f.Field("offGraphic", &UIToggleOffGraphic::offGraphic).Field("toggle", &UIToggleOffGraphic::toggle);
    }

protected:
    void Awake() override;

private:
    void Show(bool on);
};
ENGINE_REGISTER_COMPONENT(UIToggleOffGraphic, Engine::Component);

}  // namespace QEL::Toolkit::UI
