/*
 * Drives one particle system's colour and rate from the share of fuel used. Awake finds the system
 * and hides the effect; Update waits for startEmit, shows the smoke, then blends it while the
 * vehicle runs. ActiveMaxEmit sets the end look and halts Update until OnReset clears both flags.
 */
#include "game/runner/ScriptSmokeVehicle.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/MathUtil.hpp"
#include "game/runner/Vehicule.hpp"

void ScriptSmokeVehicle::DeclareFields(Engine::FieldDeclarer<ScriptSmokeVehicle>& f) {
    f.Field("vehicule", &ScriptSmokeVehicle::vehicule)
        .Field("disableFX", &ScriptSmokeVehicle::disableFX)
        .Field("startEmit", &ScriptSmokeVehicle::startEmit)
        .Field("minMaxEmit", &ScriptSmokeVehicle::minMaxEmit)
        .Field("startColor", &ScriptSmokeVehicle::startColor)
        .Field("endColor", &ScriptSmokeVehicle::endColor);
}

void ScriptSmokeVehicle::Awake() {
    QEL::Toolkit::FX* fx = disableFX.Get();
    if (fx == nullptr) return;
    if (!fx->particlesArray.empty()) ps = fx->particlesArray.front();
    if (!ps) ps = fx->GetSceneObject()->GetComponentInChildren<Engine::ParticleSystem>(true);
    // Room for the most smoke it will make, so that a rising rate allocates nothing mid-run.
    if (Engine::ParticleSystem* system = ps.Get()) {
        const float rate = system->emission.rateOverTime;
        // The rate is raised only while PrepareStorage runs, then the configured one is put back.
        system->emission.rateOverTime = std::max({rate, minMaxEmit.x, minMaxEmit.y});
        system->PrepareStorage();
        system->emission.rateOverTime = rate;
    }
    fx->GetSceneObject()->SetActive(false);
}

void ScriptSmokeVehicle::OnReset() {
    isActive = false;
    noNeedUpdate = false;
    if (disableFX) disableFX->GetSceneObject()->SetActive(false);
}

void ScriptSmokeVehicle::ShowSmoke() {
    if (disableFX) disableFX->GetSceneObject()->SetActive(true);
}

void ScriptSmokeVehicle::Apply(const Engine::Color& color, float emission) {
    Engine::ParticleSystem* system = ps.Get();
    if (system == nullptr) return;
    system->main.startColor = color;
    // Whole particles per second.
    system->emission.rateOverTime = std::trunc(emission);
}

void ScriptSmokeVehicle::Update() {
    Vehicule* driven = vehicule.Get();
    // While the vehicle is not running, the smoke keeps its last colour and rate.
    if (noNeedUpdate || driven == nullptr || !driven->isRunning()) return;
    const float used = 1.0f - driven->GetRatioFuel();
    if (!isActive) {
        // The update that crosses the threshold applies the start look; blending begins with the
        // next one.
        if (used >= startEmit) {
            isActive = true;
            ShowSmoke();
            Apply(startColor, minMaxEmit.x);
        }
        return;
    }
    // With startEmit at 0.4, k is 0.4 when 40% of the fuel is used and 0.4 + 0.6 * 0.6 = 0.76 when
    // all of it is; the full end look then comes from ActiveMaxEmit.
    const float k = startEmit + (1.0f - startEmit) * Engine::Math::Clamp01(used - startEmit);
    const Engine::Color color(Engine::Math::LerpColor(startColor.ToVec4(), endColor.ToVec4(), k));
    Apply(color, Engine::Math::Lerp(minMaxEmit.x, minMaxEmit.y, k));
}

void ScriptSmokeVehicle::ActiveMaxEmit() {
    noNeedUpdate = true;
    ShowSmoke();
    Apply(endColor, minMaxEmit.y);
}
