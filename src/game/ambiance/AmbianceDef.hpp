// One look of the world (an ambiance): sky, fog, how it colours the shared special materials, the
// decorations, meshes and hidden elements it asks for, and its variant while on fire.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Sprite.hpp"
#include "game/ambiance/FogDistance.hpp"

namespace Ambiance {

// How an ambiance colours one special material.
struct SpecialColorDef {
    std::string id;
    Engine::Color color = Engine::Color::White();
    Engine::Color colorAdd = Engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
    Engine::Ref<Engine::Texture> texture;  // may be empty
    Engine::Color colorEmission = Engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    Engine::Ref<Engine::Texture> textureEmission;  // may be empty

    static void DeclareFields(Engine::FieldDeclarer<SpecialColorDef>& f) {
        f.Field("id", &SpecialColorDef::id)
            .Field("color", &SpecialColorDef::color)
            .Field("colorAdd", &SpecialColorDef::colorAdd)
            .Field("texture", &SpecialColorDef::texture)
            .Field("colorEmission", &SpecialColorDef::colorEmission)
            .Field("textureEmission", &SpecialColorDef::textureEmission);
    }
};
ENGINE_REGISTER_RECORD(SpecialColorDef);

// The decoration an ambiance puts under the spawners of one id, at a random offset between the
// two corners.
struct SpecialPrefabDef {
    std::string id;
    Engine::Ref<Engine::Transform> prefab;
    glm::vec3 offsetMin{0.0f};
    glm::vec3 offsetMax{0.0f};

    static void DeclareFields(Engine::FieldDeclarer<SpecialPrefabDef>& f) {
        f.Field("id", &SpecialPrefabDef::id)
            .Field("prefab", &SpecialPrefabDef::prefab)
            .Field("offsetMin", &SpecialPrefabDef::offsetMin, {-1000.0, 1000.0})
            .Field("offsetMax", &SpecialPrefabDef::offsetMax, {-1000.0, 1000.0});
    }
};
ENGINE_REGISTER_RECORD(SpecialPrefabDef);

// The mesh of one id.
struct SpecialMeshDef {
    std::string id;
    Engine::Ref<Engine::Mesh> sharedMesh;

    static void DeclareFields(Engine::FieldDeclarer<SpecialMeshDef>& f) {
        f.Field("id", &SpecialMeshDef::id).Field("sharedMesh", &SpecialMeshDef::sharedMesh);
    }
};
ENGINE_REGISTER_RECORD(SpecialMeshDef);

class AmbianceDef : public Engine::Asset {
public:
    Engine::Ref<Engine::Sprite> thumb;     // preview for designers; the game does not read it
    Engine::Ref<FogDistance> fogDistance;  // empty: the default range
    Engine::Ref<Engine::Material> skyMat;  // empty: the controller's sky material
    Engine::Ref<Engine::Texture> skyPano;
    Engine::Color fogColor = Engine::Color(0.75f, 0.85f, 0.95f, 1.0f);
    std::vector<SpecialColorDef> specialColors;
    std::vector<SpecialPrefabDef> specialPrefabs;
    std::vector<SpecialMeshDef> specialMeshes;
    std::vector<std::string> hiddenElementsIds;
    Engine::Ref<AmbianceDef> fireAmbiance;  // may be empty

    // The first entry with that id (exact match), or none.
    const SpecialColorDef* GetSpecialColor(std::string_view id) const;
    const SpecialPrefabDef* GetSpecialPrefab(std::string_view id) const;
    const SpecialMeshDef* GetSpecialMesh(std::string_view id) const;

    // Designer tools: apply this ambiance at once, without and with fire.
    void Try();
    void TryFire();

    static void DeclareFields(Engine::FieldDeclarer<AmbianceDef>& f) {
        f.Field("thumb", &AmbianceDef::thumb)
            .Field("fogDistance", &AmbianceDef::fogDistance)
            .Field("skyMat", &AmbianceDef::skyMat)
            .Field("skyPano", &AmbianceDef::skyPano)
            .Field("fogColor", &AmbianceDef::fogColor)
            .Field("specialColors", &AmbianceDef::specialColors)
            .Field("specialPrefabs", &AmbianceDef::specialPrefabs)
            .Field("specialMeshes", &AmbianceDef::specialMeshes)
            .Field("hiddenElementsIds", &AmbianceDef::hiddenElementsIds)
            .Field("fireAmbiance", &AmbianceDef::fireAmbiance)
            .Operation("Try", &AmbianceDef::Try)
            .Operation("TryFire", &AmbianceDef::TryFire);
    }
};
ENGINE_REGISTER_ASSET(AmbianceDef, Engine::Asset);

}  // namespace Ambiance
