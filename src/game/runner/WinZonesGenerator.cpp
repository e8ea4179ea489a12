/*
 * Builds the row of win zones and keeps the farthest one entered lit. Setup takes zones from the
 * pool, spaces them delta apart along z and subscribes to each one's onPass, which brings a
 * runner's entry back to ActiveZone. Multiplier and colour index advance along with the position.
 * The last zone differs: it takes multLastZone, the chest template and the end object.
 */
#include "game/runner/WinZonesGenerator.hpp"

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "game/runner/ChestEndLevel.hpp"
#include "game/runner/WinZone.hpp"
#include "toolkit/pooling/PoolsManager.hpp"

namespace {

// The colour at k; white when the list is too short (a configuration error, reported once per
// build through missing).
Engine::Color ColorAt(const std::vector<Engine::Color>* colors, size_t k, bool& missing) {
    if (colors != nullptr && k < colors->size()) return (*colors)[k];
    missing = true;
    return Engine::Color::White();
}

}  // namespace

void WinZonesGenerator::DeclareFields(Engine::FieldDeclarer<WinZonesGenerator>& f) {
    f.Field("prefab", &WinZonesGenerator::prefab)
        .Field("prefabChest", &WinZonesGenerator::prefabChest)
        .Field("prefabEnd", &WinZonesGenerator::prefabEnd)
        .Field("delta", &WinZonesGenerator::delta)
        .Field("count", &WinZonesGenerator::count, {0, 50})
        .Field("multLastZone", &WinZonesGenerator::multLastZone)
        .Operation("Setup", &WinZonesGenerator::Setup);
}

void WinZonesGenerator::Setup() {
    zones_.clear();
    if (count <= 0) return;
    WinZone* zoneTemplate = prefab.Get();
    if (zoneTemplate == nullptr) {
        Engine::Log::Error("WinZonesGenerator has no zone prefab; no win zones built", this);
        return;
    }

    const CoreDef* config = GetCoreDef();
    // Without a config the lists are null and toAdd is 0: the zones come out white and each
    // multiplier before the last stays 1.
    const std::vector<Engine::Color>* marker = config ? &config->colorWinZone : nullptr;
    const std::vector<Engine::Color>* ground = config ? &config->colorWinGroundZone : nullptr;
    const std::vector<Engine::Color>* hightlight = config ? &config->colorWinZoneHightlight : nullptr;
    const float toAdd = config ? config->toAddWinZone : 0.0f;
    // The marker list sets the cycle of all three.
    const size_t cycle = marker ? marker->size() : 0;

    Engine::World& world = *GetWorld();
    Engine::SceneObject* self = GetSceneObject();
    glm::vec3 position(0.0f);
    float m = 1.0f;
    size_t k = 0;
    bool missingColor = false;

    for (int id = 0; id < count; ++id) {
        WinZone* zone =
            QEL::Toolkit::Pooling::PoolsManager::InstantiatePrefab(zoneTemplate, &GetTransform(), position);
        // The row ends early when the pool gives nothing; zones already built stay.
        if (zone == nullptr) break;

        ChestEndLevel* chest = nullptr;
        if (id == count - 1) {
            // With toAdd 0.5, count 4 and multLastZone 10 the multipliers are 1, 1.5, 2 and 10.
            m = multLastZone;
            chest = prefabChest.Get();
            if (const Engine::SceneObject* end = prefabEnd.Get()) {
                Engine::SceneObject* endCopy = Engine::Instantiate(*end, self, world);
                if (endCopy != nullptr) endCopy->GetTransform().SetLocalPosition(position);
            }
        }

        zone->Setup(id, m, ColorAt(marker, k, missingColor), ColorAt(ground, k, missingColor),
                    ColorAt(hightlight, k, missingColor), chest);

        zones_.emplace_back(zone);
        // Added after zone->Setup, which clears onPass; the other way round the zone would never
        // report here.
        zone->onPass.Add([this](WinZone* passed) { ActiveZone(passed); }, this);

        position.z += delta;
        // A cycle of 3 gives 0, 1, 2, 0; with an empty marker list k stays 0 and the markers are
        // white.
        k = k + 1 >= cycle ? 0 : k + 1;
        m += toAdd;
    }

    if (missingColor) {
        Engine::Log::Warning(
            fmt::format(
                "WinZonesGenerator: the win-zone colour lists are shorter than colorWinZone ({} colours); "
                "missing colours are white",
                cycle),
            this);
    }
}

void WinZonesGenerator::ActiveZone(WinZone* zone) {
    if (zone == nullptr) return;
    if (WinZone* best = bestZone.Get()) {
        // Ids grow along the row, so a higher id is farther: after zone 2, entering zone 1 changes
        // nothing.
        if (best->id() >= zone->id()) return;
        best->ActiveZone(false);
    }
    bestZone = zone;
    zone->ActiveZone(true);
}
