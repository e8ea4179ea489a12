// Plays a hit effect at its object when told (by scene bindings).
#pragma once

#include "engine/data/Reflection.hpp"
#include "toolkit/fx/FX.hpp"

class SampleTarget : public Engine::Component {
public:
    // Plays hitFx, when set, at this object under its parent.
    void OnHit();

    static void DeclareFields(Engine::FieldDeclarer<SampleTarget>& f);

private:
    Engine::Ref<QEL::Toolkit::FX> hitFx;
};
ENGINE_REGISTER_COMPONENT(SampleTarget, Engine::Component);
