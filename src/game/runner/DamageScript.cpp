/*
 * Handles what happens to an object that is hit: it is recoloured, thrown away from the source,
 * scored and, after a delay, released to its pool or switched off. Awake records the base material
 * and body settings, and OnReset puts them back when a pooled copy is reused. EjectObject runs
 * once per life, guarded by canBeDestroy_, and sets the release time that Update watches. Update
 * also drives a warning blink that speeds up. Smash colours come from a table of material copies
 * shared by all these objects and filled in advance by PrepareColors.
 */
#include "game/runner/DamageScript.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "game/runner/AIZombie.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/Vehicule.hpp"
#include "toolkit/pooling/PoolsManager.hpp"
#include "toolkit/vibration/VibrationManager.hpp"

void DamageScript::DeclareFields(Engine::FieldDeclarer<DamageScript>& f) {
    f.Field("rigidbody", &DamageScript::rigidbody)
        .Field("nbrDamage", &DamageScript::nbrDamage)
        .Field("timeBeforeDisable", &DamageScript::timeBeforeDisable)
        .Field("explose", &DamageScript::explose)
        .Field("speedExplose", &DamageScript::speedExplose)
        .Field("speedrotationExplose", &DamageScript::speedrotationExplose)
        .Field("minDirExploseX", &DamageScript::minDirExploseX)
        .Field("minDirExploseZ", &DamageScript::minDirExploseZ)
        .Field("minDirExploseY", &DamageScript::minDirExploseY)
        .Field("hitFx", &DamageScript::hitFx)
        .Field("skin", &DamageScript::skin)
        .Field("mesh", &DamageScript::mesh)
        .Field("DisableColor", &DamageScript::DisableColor)
        .Field("blinkMaterial", &DamageScript::blinkMaterial)
        .Field("warningMaterial", &DamageScript::warningMaterial)
        .Field("maxTimerBlink", &DamageScript::maxTimerBlink)
        .Field("minTimerBlink", &DamageScript::minTimerBlink)
        .Field("toSubTimer", &DamageScript::toSubTimer)
        .Field("nbrScoreToAdd", &DamageScript::nbrScoreToAdd)
        .Operation("ExploseObject", &DamageScript::ExploseObject)
        .Operation("ChangeHightLightColor", &DamageScript::ChangeHightLightColor)
        .Operation("ActiveBlink", &DamageScript::ActiveBlink);
}

void DamageScript::Awake() {
    vehicule = FindVehicule();
    ai = GetComponent<AIZombie>();
    // A vehicle's life replaces the configured nbrDamage.
    if (vehicule) nbrDamage = VehiculeLife();
    canBeDestroy_ = true;
    SavedBaseMaterial();
    if (Engine::Material* base = baseMaterial.Get()) baseColor = base->GetMainColor();
    // Needs the base material recorded above, as that is one of those it makes copies of.
    PrepareColors();
    if (rigidbody) {
        bodyKinematic = rigidbody->isKinematic;
        bodyConstraints = rigidbody->constraints;
    }
    // Set last: OnReset relies on the values recorded above, and without them it would put an
    // empty material on the renderers.
    awoken = true;
}

void DamageScript::OnReset() {
    // A copy taken for the first time is still as its template made it.
    if (!awoken) return;
    canBeDestroy_ = true;
    isBlink = false;
    isNormColor = true;
    // Back to the base material before the colour is restored, so that ChangeColor finds it
    // already in baseColor and makes no copy.
    ChangeMaterial(baseMaterial.Get());
    if (colorChanged) {
        ChangeColor(baseColor);
        // Cleared after the call, because ChangeColor itself sets the flag.
        colorChanged = false;
    }
    if (Engine::Rigidbody* body = rigidbody.Get()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
        // Ejecting leaves the body dynamic and without constraints, so the recorded settings are
        // needed for the next use.
        body->isKinematic = bodyKinematic;
        body->constraints = bodyConstraints;
    }
}

void DamageScript::SavedBaseMaterial() {
    if (skin) baseMaterial = skin->GetSharedMaterial();
    if (mesh) baseMaterial = mesh->GetSharedMaterial();
}

float DamageScript::Now() const {
    return GetWorld()->GetClock().Time();
}

void DamageScript::EjectObject(Engine::SceneObject* source, Player* player, bool win) {
    if (!canBeDestroy_) return;
    if (ai) ai->AITouch();
    onPlayHitFx.Invoke(hitFx.Get());
    ChangeColor(DisableColor);

    if (explose) {
        const int a = Engine::Random::Range(-1, 2);
        const int b = Engine::Random::Range(-1, 2);
        const int c = Engine::Random::Range(-1, 2);
        glm::vec3 d = GetTransform().GetPosition();
        if (source != nullptr) d -= source->GetTransform().GetPosition();
        // Same place: no direction, only the least values below.
        d = glm::length(d) > 0.0f ? glm::normalize(d) : glm::vec3(0.0f);
        // Each axis gets a least strength. With minDirExploseX 0.5, an x of 0.2 becomes 0.5 and
        // -0.2 becomes -0.5; exactly 0 goes to the negative side. Z and y are only raised, so a z
        // of -0.8 with a minimum of 0.3 becomes 0.3. The result is not normalized again, so the
        // impulse can exceed speedExplose.
        d.x = d.x > 0.0f ? std::max(minDirExploseX, d.x) : std::min(-minDirExploseX, d.x);
        d.z = std::max(minDirExploseZ, d.z);
        d.y = std::max(minDirExploseY, d.y);
        if (rigidbody) {
            // Has to follow AITouch, which makes a zombie's body kinematic; a kinematic body would
            // not react to the impulses.
            rigidbody->isKinematic = false;
            rigidbody->constraints = Engine::RigidbodyConstraints::None;
            rigidbody->AddForce(d * speedExplose, Engine::ForceMode::Impulse);
            rigidbody->AddTorque(glm::vec3(a, b, c) * speedrotationExplose, Engine::ForceMode::Impulse);
        }
    }

    canBeDestroy_ = false;
    if (vehicule) MarkVehiculeUnusable();
    // A win ejection gives no score, nor does one without a player.
    if (nbrScoreToAdd > 0 && !win && player != nullptr) player->AddScorePlayer(this);
    StartDisable();
}

void DamageScript::StartDisable() {
    // Owned by this component: a copy given back earlier (at the next warm-up) drops it.
    releaseAt_ = Now() + std::max(0.0f, timeBeforeDisable);
}

void DamageScript::ExploseObject() {
    // Applies to vehicles alone. It neither clears canBeDestroy_ nor schedules a release, so the
    // object can still be ejected afterwards.
    if (!vehicule) return;
    StopVehicule();
    ChangeColor(DisableColor);
    QEL::Toolkit::Vibration::VibrationManager::Vibrate(QEL::Toolkit::Vibration::VibrationType::SMALL);
}

namespace {

// Recoloured materials shared by every damageable object: a smash swaps its renderers to the copy
// of their material in the smash colour, made at warm-up, instead of cloning one per renderer.
struct Tint {
    // The source and colour together form the key of an entry; the copy is owned by the table.
    Engine::Ref<Engine::Material> source;
    Engine::Color color;
    std::shared_ptr<Engine::Material> material;
};
constexpr size_t kMaxTints = 256;

std::vector<Tint>& Tints() {
    static auto* tints = new std::vector<Tint>();  // lives to the end: renderers may hold them
    return *tints;
}

// The material drawn as source in color: source itself when it already is that colour.
Engine::Material* Tinted(Engine::Material* source, const Engine::Color& color) {
    if (source == nullptr || source->GetMainColor() == color) return source;
    std::vector<Tint>& tints = Tints();
    for (const Tint& t : tints) {
        if (t.material.get() == source && t.color == color) return source;
        if (t.source.Get() == source && t.color == color) return t.material.get();
    }
    if (tints.size() >= kMaxTints) {
        // Entries whose source material is gone are dropped first. If the table is still full, the
        // oldest entry makes room.
        std::erase_if(tints, [](const Tint& t) { return !t.source; });
        if (tints.size() >= kMaxTints) tints.erase(tints.begin());
    }
    std::shared_ptr<Engine::Material> copy = source->Clone();
    copy->SetName(source->Name() + " (Instance)");
    copy->SetMainColor(color);
    tints.push_back({Engine::Ref<Engine::Material>(source), color, copy});
    return copy.get();
}

void Recolour(Engine::Renderer* renderer, const Engine::Color& color) {
    if (renderer == nullptr) return;
    Engine::Material* current = renderer->GetSharedMaterial();
    // A renderer without a material is recoloured from the engine's default one.
    renderer->SetSharedMaterial(Tinted(current ? current : Engine::Material::Default(), color));
}

}  // namespace

void DamageScript::PrepareColors() {
    if (skin) skin->PrepareStorage();
    if (mesh) mesh->PrepareStorage();
    // Whatever a smash finds on the renderers: the base, the blink or the warning material.
    for (Engine::Material* m : {baseMaterial.Get(), blinkMaterial.Get(), warningMaterial.Get()}) {
        if (m != nullptr) Tinted(m, DisableColor);
    }
    // Covers a renderer whose material is none of the three above, such as the skin's when a mesh
    // is also set, since baseMaterial then holds the mesh's. A material already handled finds its
    // existing copy.
    for (Engine::Renderer* r :
         {static_cast<Engine::Renderer*>(skin.Get()), static_cast<Engine::Renderer*>(mesh.Get())}) {
        if (r != nullptr && r->GetSharedMaterial() != nullptr) Tinted(r->GetSharedMaterial(), DisableColor);
    }
}

void DamageScript::ChangeColor(const Engine::Color& color) {
    // Tells OnReset that the colour has to be restored.
    colorChanged = true;
    Recolour(skin.Get(), color);
    Recolour(mesh.Get(), color);
}

void DamageScript::ChangeMaterial(Engine::Material* material) {
    if (skin) skin->SetSharedMaterial(material);
    if (mesh) mesh->SetSharedMaterial(material);
}

void DamageScript::ChangeHightLightColor(bool active) {
    // Leaves the blink state alone, so a running blink replaces this material at its next swap.
    ChangeMaterial(active ? blinkMaterial.Get() : baseMaterial.Get());
}

void DamageScript::ActiveBlink(bool active) {
    lastTimeBlink = Now();
    isBlink = active;
    isNormColor = !active;
    // Each start begins again at the slowest pace, with the warning material shown first.
    timerBlinkNext = maxTimerBlink;
    ChangeMaterial(active ? warningMaterial.Get() : baseMaterial.Get());
}

void DamageScript::Update() {
    if (releaseAt_ >= 0.0f && Now() >= releaseAt_) {
        // Cleared before the release so that it happens once; a negative value means none is
        // pending.
        releaseAt_ = -1.0f;
        using QEL::Toolkit::Pooling::PoolsManager;
        // An obstacle of a pooled section is part of that copy: off until the copy is reused.
        if (PoolsManager::IsPartOfPooledCopy(*GetSceneObject())) {
            GetSceneObject()->SetActive(false);
        } else {
            PoolsManager::ReleaseObject(GetSceneObject());
        }
        return;
    }
    if (!isBlink) return;
    const float now = Now();
    if (now < lastTimeBlink + timerBlinkNext) return;
    lastTimeBlink = now;
    ChangeMaterial(isNormColor ? warningMaterial.Get() : baseMaterial.Get());
    isNormColor = !isNormColor;
    // Each swap shortens the wait down to the minimum: with a maximum of 0.5, a step of 0.1 and a
    // minimum of 0.2, the waits are 0.5, 0.4, 0.3, 0.2 and then stay at 0.2. std::clamp requires
    // minTimerBlink not to exceed maxTimerBlink.
    timerBlinkNext = std::clamp(timerBlinkNext - toSubTimer, minTimerBlink, maxTimerBlink);
}

// ---- the vehicle on this object ----------------------------------------------------------------

Engine::Ref<Vehicule> DamageScript::FindVehicule() const {
    return GetComponent<Vehicule>();
}

int DamageScript::VehiculeLife() const {
    return vehicule ? vehicule->life : nbrDamage;
}

void DamageScript::MarkVehiculeUnusable() {
    // AIManager reads this flag and no longer shows the helper of such a vehicle.
    if (vehicule) vehicule->canBeUse = false;
}

void DamageScript::StopVehicule() {
    if (vehicule) vehicule->StopVehicule(false);
}
