// A template spawner whose template follows the ambiance: at every ambiance change it takes the
// decoration the ambiance names for its id, at a random offset between the entry's two corners.
#pragma once

#include <string>

#include "engine/data/Reflection.hpp"
#include "toolkit/spawners/PrefabSpawner.hpp"

namespace Ambiance {

class AmbiancePrefabSpawner : public QEL::Toolkit::PrefabSpawner {
public:
    const std::string& PrefabId() const { return prefabId; }

    static void DeclareFields(Engine::FieldDeclarer<AmbiancePrefabSpawner>& f) {
        f.Field("prefabId", &AmbiancePrefabSpawner::prefabId);
    }

    // Taken again with a pooled object: a decoration of the current theme at a fresh offset, as a
    // new copy takes at creation (nothing when its creation has just taken one).
    void OnReset() override;

protected:
    // Replaces the base spawner's spawn at creation.
    void Awake() override;

private:
    void OnAmbianceChange();

    std::string prefabId;
};
ENGINE_REGISTER_COMPONENT(AmbiancePrefabSpawner, QEL::Toolkit::PrefabSpawner);

}  // namespace Ambiance
