// The smoke of a driven vehicle: starts once a share of the fuel is used, then thickens and
// darkens as the fuel runs down; at a wreck or an exit it is at its darkest at once.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Color.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "toolkit/fx/FX.hpp"
#include "toolkit/pooling/PooledObjectListener.hpp"

class Vehicule;

class ScriptSmokeVehicle : public Engine::Component, public QEL::Toolkit::Pooling::PooledObjectListener {
public:
    Engine::Ref<Vehicule> vehicule;
    // The smoke effect; its first particle system is driven.
    Engine::Ref<QEL::Toolkit::FX> disableFX;
    // Share of the fuel used at which the smoke starts.
    float startEmit = 0.4f;
    // Emission rate at the start (x) and at the end (y), particles per second.
    glm::vec2 minMaxEmit{0.0f};
    Engine::Color startColor = Engine::Color::White();
    Engine::Color endColor = Engine::Color::Black();

    bool IsSmoking() const { return isActive; }

    // The final state: shown, end colour, end emission.
    void ActiveMaxEmit();

    // Taken from its pool again: no smoke until the fuel runs down anew.
    void OnReset() override;
    void OnRelease() override {}

    static void DeclareFields(Engine::FieldDeclarer<ScriptSmokeVehicle>& f);

protected:
    void Awake() override;
    void Update() override;

private:
    void Apply(const Engine::Color& color, float emission);
    void ShowSmoke();

    bool isActive = false;
    bool noNeedUpdate = false;
    Engine::Ref<Engine::ParticleSystem> ps;
};
ENGINE_REGISTER_COMPONENT(ScriptSmokeVehicle, Engine::Component);
