// A short flicker of a hit object's renderer: plays the damageable's hit effect and alternates
// the renderer off (hidden or blinkMat) and on blinkCount times. A pooled copy given back or
// taken again mid-blink ends the blink with the renderer on.
#pragma once

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderer.hpp"
#include "game/runner/DamageScript.hpp"
#include "toolkit/pooling/PooledObjectListener.hpp"

class HitBlink : public Engine::Component, public QEL::Toolkit::Pooling::PooledObjectListener {
public:
    Engine::Ref<DamageScript> damageable;
    Engine::Ref<Engine::Renderer> renderer;
    bool hideOnBlink = false;
    Engine::Ref<Engine::Material> blinkMat;
    int blinkCount = 0;
    float blinkDelay = 0.0f;

    static void DeclareFields(Engine::FieldDeclarer<HitBlink>& f);

protected:
    void Awake() override;
    void Update() override;
    void OnRelease() override { StopBlink(); }
    void OnReset() override { StopBlink(); }

private:
    void OnHit(QEL::Toolkit::FX* fx);
    void SetOn(bool value);
    void UpdateBlink();
    void StopBlink();
    float Now() const;

    int remainingCount = -1;
    float lastblink = 0.0f;
    bool on = true;
    Engine::Ref<Engine::Material> defaultMat;
};
ENGINE_REGISTER_COMPONENT(HitBlink, Engine::Component);
