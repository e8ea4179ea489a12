/*
 * OnHit, exposed as a named operation, plays hitFx at this object but under its parent.
 */
#include "game/runner/SampleTarget.hpp"

#include "engine/core/Transform.hpp"

void SampleTarget::DeclareFields(Engine::FieldDeclarer<SampleTarget>& f) {
    f.Field("hitFx", &SampleTarget::hitFx).Operation("OnHit", &SampleTarget::OnHit);
}

void SampleTarget::OnHit() {
    Engine::Transform& t = GetTransform();
    QEL::Toolkit::FX::TryPlayInstance(hitFx.Get(), &t, t.GetParent());
}
