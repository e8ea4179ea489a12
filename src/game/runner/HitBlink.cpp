/*
 * Listens to a damageable's hit event and runs the flicker from Update by game time. A hit turns
 * the renderer off and sets the number of switches left; each elapsed blinkDelay uses up one
 * switch, and the last one leaves the renderer on. A new hit restarts the count.
 */
#include "game/runner/HitBlink.hpp"

#include "engine/core/World.hpp"

void HitBlink::DeclareFields(Engine::FieldDeclarer<HitBlink>& f) {
    f.Field("damageable", &HitBlink::damageable)
        .Field("renderer", &HitBlink::renderer)
        .Field("hideOnBlink", &HitBlink::hideOnBlink)
        .Field("blinkMat", &HitBlink::blinkMat)
        .Field("blinkCount", &HitBlink::blinkCount)
        .Field("blinkDelay", &HitBlink::blinkDelay);
}

float HitBlink::Now() const {
    return GetWorld()->GetClock().Time();
}

void HitBlink::Awake() {
    if (damageable) damageable->onPlayHitFx.Add([this](QEL::Toolkit::FX* fx) { OnHit(fx); }, this);
}

void HitBlink::OnHit(QEL::Toolkit::FX* fx) {
    Engine::Transform& self = GetTransform();
    if (fx != nullptr) {
        if (QEL::Toolkit::FX* copy = fx->PlayInstance(&self, self.GetParent())) {
            copy->GetTransform().SetLocalScale(self.GetLocalScale());
        }
    }
    // Taken only when none is held, so a hit in the middle of a blink doesn't record blinkMat as
    // the normal material.
    if (!defaultMat && renderer) defaultMat = renderer->GetSharedMaterial();
    remainingCount = blinkCount;
    SetOn(false);
    lastblink = Now();
}

void HitBlink::SetOn(bool value) {
    on = value;
    if (!renderer) return;
    if (hideOnBlink) {
        renderer->SetEnabled(on);
    } else if (blinkMat) {
        renderer->SetSharedMaterial(on ? defaultMat.Get() : blinkMat.Get());
    }
}

void HitBlink::StopBlink() {
    // An idle copy's renderer is left untouched.
    if (remainingCount > 0 || !on) SetOn(true);
    remainingCount = -1;
    // The next hit takes the material shown then (a theme may have changed it meanwhile).
    defaultMat.Reset();
}

void HitBlink::Update() {
    UpdateBlink();
}

void HitBlink::UpdateBlink() {
    if (remainingCount <= 0) return;
    const float now = Now();
    if (now - lastblink > blinkDelay) {
        SetOn(!on);
        --remainingCount;
        lastblink = now;
    }
    // Something else may have put a material back meanwhile.
    if (!on && blinkMat && renderer && !hideOnBlink) renderer->SetSharedMaterial(blinkMat.Get());
    // With blinkCount 2 the hit turns it off, the first switch on, the second off, and this line
    // turns it on again in the same frame.
    if (remainingCount == 0) SetOn(true);
}
