/*
 * Turns a level number into a look and applies it to the world's render settings and to materials
 * the controller owns. AwakeInstance must run first: it clones the reference materials, and later
 * colouring works on those clones. SetLevelIdx, ForceAmbiance, TryAmbiance and
 * UpdateCameraAmbiance all end in SetAmbiance, which sets fog, special materials and sky and then
 * raises OnAmbianceChange. Listeners can then fetch materials and meshes by id through
 * GetSpecialMat and GetSpecialMesh.
 */
#include "game/ambiance/AmbianceController.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/RenderSettings.hpp"

namespace Ambiance {

namespace {
// Null while the component belongs to no world; callers test for that and skip the settings.
Engine::RenderSettings* SettingsOf(const Engine::Component& component) {
    Engine::World* world = component.GetWorld();
    return world ? &Engine::RenderSettings::Of(*world) : nullptr;
}
}  // namespace

// "road" gives "road_f". Storing and lookup both build the key here, so the two always match.
std::string AmbianceController::GetFlippedId(std::string_view id) {
    return std::string(id) + "_f";
}

void AmbianceController::AwakeInstance() {
    specialMats_ = std::make_unique<MaterialMap>();
    if (const AmbiancesDef* defs = ambiancesDef.Get()) {
        for (const SpecialMatDef& sm : defs->specialsMatRef) {
            const Engine::Material* reference = sm.materialRef.Get();
            // An entry without a material gets no copy; an ambiance that colours its id later logs
            // an error.
            if (reference == nullptr) continue;
            auto copy = reference->Clone();
            // A material "Road" under the id "ground" is renamed "Road_ground", its mirrored copy
            // "Road_ground_f".
            copy->SetName(copy->GetName() + "_" + sm.id);
            (*specialMats_)[sm.id] = std::move(copy);
            if (sm.flippable) {
                const std::string flippedId = GetFlippedId(sm.id);
                auto flipped = reference->Clone();
                flipped->SetName(flipped->GetName() + "_" + flippedId);
                // The mirrored variant shows the texture upside down.
                glm::vec2 scale = flipped->GetMainTextureScale();
                // A scale of (2, 3) becomes (2, -3).
                flipped->SetMainTextureScale({scale.x, -scale.y});
                (*specialMats_)[flippedId] = std::move(flipped);
            }
        }
    }
    if (const Engine::Material* reference = skyMatRef_.Get()) skyMat_ = reference->Clone();
    if (Engine::RenderSettings* settings = SettingsOf(*this)) settings->skybox = skyMat_.get();
}

void AmbianceController::SetLevelIdx(int levelIdx, bool onFire, bool forceReload) {
    // The members start at level 0 without fire, so a first call with just those values needs
    // forceReload to apply anything.
    if (!forceReload && levelIdx == currentLevelIdx_ && onFire == currentlyOnFire_) return;
    currentlyOnFire_ = onFire;
    currentLevelIdx_ = levelIdx;
    AmbianceDef* ambiance = forcedAmbiance_.Get();
    // A pinned ambiance skips the choice below and leaves both ambiance indices as they were.
    if (ambiance == nullptr) {
        const AmbiancesDef* defs = ambiancesDef.Get();
        if (defs == nullptr || defs->GetAmbiancesList().empty()) {
            Engine::Log::Error("AmbianceController has no ambiances to choose from", this);
            return;
        }
        const auto& list = defs->GetAmbiancesList();
        // Keeps the divisor at 1 or more even when code sets the public field to 0.
        const int count = std::clamp(changeAmbianceSectionCount, 1, kMaxChangeAmbianceSectionCount);
        const int size = static_cast<int>(list.size());
        currentAmbianceIdx_ = levelIdx / count;
        // With 3 levels per ambiance and a list of 4, level 17 gives index 5 and entry 1. Adding
        // size keeps negative levels in range: index -4 in a list of 3 gives -1, then 2.
        currentAmbianceRealIdx_ = ((currentAmbianceIdx_ % size) + size) % size;
        ambiance = list[static_cast<size_t>(currentAmbianceRealIdx_)].Get();
        if (ambiance == nullptr) {
            Engine::Log::Error(fmt::format("AmbianceController: ambiance {} of {} is empty",
                                           currentAmbianceRealIdx_, defs->GetName()),
                               this);
            return;
        }
    }
    SetAmbiance(ambiance, onFire);
}

// Null lifts the pin, and the level's own ambiance returns. The reload is forced because level and
// fire have not changed.
void AmbianceController::ForceAmbiance(AmbianceDef* amb) {
    forcedAmbiance_ = amb;
    SetLevelIdx(currentLevelIdx_, currentlyOnFire_, true);
}

// Leaves the pin, the stored level and the stored fire flag alone, so the next applied level
// change replaces the look.
void AmbianceController::TryAmbiance(AmbianceDef* ambianceDef, bool onFire) {
    if (ambianceDef == nullptr) return;
    SetAmbiance(ambianceDef, onFire);
}

void AmbianceController::UpdateCameraAmbiance(Engine::Camera* cam) {
    camera_ = cam;
    if (AmbianceDef* current = currentAmbiance_.Get()) SetAmbiance(current, currentlyOnFire_);
}

// Callers guarantee that def is not null. Fog colour and special colours come from the fire
// variant when there is one; sky material, panorama and fog distance come from def itself.
void AmbianceController::SetAmbiance(AmbianceDef* def, bool fire) {
    currentAmbiance_ = def;
    AmbianceDef* toUse = fire && def->fireAmbiance ? def->fireAmbiance.Get() : def;
    currentAmbianceToUse_ = toUse;
    Engine::RenderSettings* settings = SettingsOf(*this);
    if (settings) settings->fogColor = toUse->fogColor;
    ApplySpecialColor(*toUse);

    Engine::Material* sky = skyMat_.get();
    if (const Engine::Material* own = def->skyMat.Get()) {
        // A fresh copy at every application: what the last one was given does not carry over.
        appliedSky_ = own->Clone();
        sky = appliedSky_.get();
    } else {
        // With no copy left, AppliedSkyMat() answers with the controller's own sky again.
        appliedSky_.reset();
    }
    if (settings) settings->skybox = sky;
    if (sky != nullptr) {
        auto debugSky = debugColors.find(debugSkyColorKey_);
        if (debugSky != debugColors.end()) {
            sky->SetColor("_SkyColor1", debugSky->second);
            sky->SetColor("_SkyColor2", debugSky->second);
            sky->SetColor("_SkyColor3", debugSky->second);
        } else {
            sky->SetTexture("_MainTex", def->skyPano.Get());
        }
    }

    const FogDistance* fog = def->fogDistance.Get();
    // Without an own or a default distance, the present fog range stays.
    if (fog == nullptr && ambiancesDef) fog = ambiancesDef->defaultFogDistance.Get();
    if (settings && fog != nullptr) {
        settings->fogStartDistance = fog->start;
        settings->fogEndDistance = fog->end;
    }
    // Raised last, so listeners find fog, sky and materials already changed.
    OnAmbianceChange.Invoke();
}

void AmbianceController::ApplySpecialColor(const AmbianceDef& def) {
    for (const SpecialColorDef& sc : def.specialColors) {
        // Flipping is off here so that the plain copy is found whatever flip_ says; the mirrored
        // one is coloured separately below.
        if (Engine::Material* material = GetSpecialMat(sc.id, false)) {
            ApplySpecialColorToMat(*material, sc);
        } else {
            Engine::Log::Error(
                fmt::format("Ambiance {} is trying to set undefined special material {}. Please "
                            "check ambiance or define it in AmbianceController ",
                            def.GetName(), sc.id),
                this);
        }
        // No error when absent: only flippable entries have a mirrored copy.
        if (Engine::Material* flipped = GetSpecialMat(GetFlippedId(sc.id), false))
            ApplySpecialColorToMat(*flipped, sc);
    }
}

void AmbianceController::ApplySpecialColorToMat(Engine::Material& specMat, const SpecialColorDef& sc) {
    if (auto debug = debugColors.find(sc.id); debug != debugColors.end()) {
        specMat.SetColor("_TintColor", debug->second);
        specMat.SetColor("_ColorAdd", debug->second);
        specMat.SetColor("_EmissionColor", debug->second);
        // Dropping the texture lets the debug colour show plainly.
        specMat.SetMainTexture(nullptr);
        return;
    }
    specMat.SetMainColor(sc.color);
    // Optional properties are written only where the material has them.
    if (specMat.HasProperty("_TintColor")) specMat.SetColor("_TintColor", sc.color);
    if (specMat.HasProperty("_ColorAdd")) specMat.SetColor("_ColorAdd", sc.colorAdd);
    if (specMat.HasProperty("_EmissionColor")) {
        specMat.EnableKeyword("_EMISSION");
        specMat.SetColor("_EmissionColor", sc.colorEmission);
    }
    if (specMat.HasProperty("_EmissionMap") && sc.textureEmission)
        specMat.SetTexture("_EmissionMap", sc.textureEmission.Get());

    if (sc.texture) {
        specMat.SetMainTexture(sc.texture.Get());
        return;
    }
    // No texture of its own: the reference material's, so a mirrored copy gets its texture back.
    if (const AmbiancesDef* defs = ambiancesDef.Get()) {
        // The copy may still carry the texture of an earlier ambiance or have lost it to a debug
        // colour.
        for (const SpecialMatDef& sm : defs->specialsMatRef) {
            if (sm.id != sc.id) continue;
            if (const Engine::Material* reference = sm.materialRef.Get())
                specMat.SetMainTexture(reference->GetMainTexture());
            return;
        }
    }
}

// Null before AwakeInstance or for an unknown id. A missing mirrored copy falls back to the plain
// one.
Engine::Material* AmbianceController::GetSpecialMat(std::string_view id, bool allowFlip) const {
    if (!specialMats_) return nullptr;
    if (flip_ && allowFlip) {
        if (auto it = specialMats_->find(GetFlippedId(id)); it != specialMats_->end())
            return it->second.get();
    }
    auto it = specialMats_->find(id);
    return it == specialMats_->end() ? nullptr : it->second.get();
}

Engine::Mesh* AmbianceController::GetSpecialMesh(std::string_view id) const {
    if (const AmbianceDef* current = currentAmbiance_.Get()) {
        // A matching entry ends the search even if its mesh is empty; the defaults serve only ids
        // the ambiance does not list.
        if (const SpecialMeshDef* entry = current->GetSpecialMesh(id)) return entry->sharedMesh.Get();
    }
    if (const AmbiancesDef* defs = ambiancesDef.Get()) {
        for (const SpecialMeshDef& entry : defs->defaultMeshes) {
            if (entry.id == id) return entry.sharedMesh.Get();
        }
    }
    return nullptr;
}

}  // namespace Ambiance
