// The base of the appliers that follow the ambiance once, when they first run (and of the hide
// applier, which also follows every change).
#pragma once

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"

namespace Ambiance {

class AmbianceSpecialBase : public Engine::Component {
public:
    virtual void OnStart();
    virtual void Apply() {}

    bool AutoApply() const { return autoApply; }

    static void DeclareFields(Engine::FieldDeclarer<AmbianceSpecialBase>& f) {
        f.Field("autoApply", &AmbianceSpecialBase::autoApply);
    }

protected:
    void Start() override { OnStart(); }

private:
    bool autoApply = true;
};
ENGINE_REGISTER_COMPONENT(AmbianceSpecialBase, Engine::Component);

}  // namespace Ambiance
