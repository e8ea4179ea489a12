// Everything the runner can crash into: a strength that decides who is wrecked, a score, the
// knock-away impulse with spin, the wreck colour, the hit effect, the fuel-warning blink and the
// catchable highlight.
#pragma once

#include "engine/core/Color.hpp"
#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "game/core/CoreBehaviour.hpp"
#include "toolkit/fx/FX.hpp"
#include "toolkit/pooling/PooledObjectListener.hpp"

class AIZombie;
class Player;
class Vehicule;

// A pooled copy (vehicles, zombies) is given back to its pool instead of destroyed, and taken out
// again intact: knock-away state, colours, blink and body settings as the template had them.
class DamageScript : public CoreBehaviour, public QEL::Toolkit::Pooling::PooledObjectListener {
public:
    Engine::Ref<Engine::Rigidbody> rigidbody;
    int nbrDamage = 0;
    float timeBeforeDisable = 0.0f;
    bool explose = true;
    float speedExplose = 0.0f;
    float speedrotationExplose = 0.0f;
    float minDirExploseX = 0.0f;
    float minDirExploseZ = 0.0f;
    float minDirExploseY = 0.0f;
    Engine::Ref<QEL::Toolkit::FX> hitFx;
    Engine::Ref<Engine::SkinnedMeshRenderer> skin;
    Engine::Ref<Engine::MeshRenderer> mesh;
    Engine::Color DisableColor;
    Engine::Ref<Engine::Material> blinkMaterial;
    Engine::Ref<Engine::Material> warningMaterial;
    float maxTimerBlink = 0.0f;
    float minTimerBlink = 0.0f;
    float toSubTimer = 0.0f;
    int nbrScoreToAdd = 0;

    // The vehicle on the same object, if any.
    Engine::Ref<Vehicule> vehicule;
    Engine::Action<QEL::Toolkit::FX*> onPlayHitFx;

    bool canBeDestroy() const { return canBeDestroy_; }

    // Knocked away from source (a driven vehicle, or the runner at the win); scores unless win.
    // Nothing once already knocked away.
    void EjectObject(Engine::SceneObject* source, Player* player, bool win);
    // A vehicle's own damageable wrecks it; any other damageable does nothing.
    void ExploseObject();
    void ChangeHightLightColor(bool active);
    void ActiveBlink(bool active);

    // Makes the smash colour's materials ahead for what the renderers now show, so that a smash
    // allocates nothing; called at creation and again when a theme gives the renderers new materials.
    void PrepareColors();

    void OnReset() override;
    void OnRelease() override {}

    static void DeclareFields(Engine::FieldDeclarer<DamageScript>& f);

protected:
    void Awake() override;
    void Update() override;
    // A pending removal ends with the component, as a routine it owned would.
    void OnDisable() override { releaseAt_ = -1.0f; }

private:
    void SavedBaseMaterial();
    void ChangeColor(const Engine::Color& color);
    void ChangeMaterial(Engine::Material* material);
    // Removes the object timeBeforeDisable seconds of game time from now: back to its pool,
    // switched off when it is part of a pooled copy, or destroyed.
    void StartDisable();
    float Now() const;
    // Game time of the removal StartDisable asked for; negative when none. A timer rather than a
    // routine: a smash starts no coroutine.
    float releaseAt_ = -1.0f;

    // The vehicle on this object, its life, and its canBeUse = false / StopVehicule(false).
    Engine::Ref<Vehicule> FindVehicule() const;
    int VehiculeLife() const;
    void MarkVehiculeUnusable();
    void StopVehicule();

    bool canBeDestroy_ = true;
    Engine::Ref<AIZombie> ai;
    bool isBlink = false;
    float lastTimeBlink = 0.0f;
    bool isNormColor = true;
    float timerBlinkNext = 0.0f;
    Engine::Ref<Engine::Material> baseMaterial;

    // What a reused copy goes back to, taken when created.
    bool awoken = false;
    bool colorChanged = false;
    Engine::Color baseColor;
    bool bodyKinematic = true;
    Engine::RigidbodyConstraints bodyConstraints = Engine::RigidbodyConstraints::None;
};
ENGINE_REGISTER_COMPONENT(DamageScript, CoreBehaviour);
