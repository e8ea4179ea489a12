/*
 * Moves zombies through two lists by their distance to the runner: those added wait in ais, go to
 * allAIFollow when woken, and leave that list when they fall too far behind. Update does this each
 * frame while the manager is active and has a player. The vehicle list is separate and serves the
 * helper display alone.
 */
#include "game/runner/AIManager.hpp"

#include <algorithm>
#include <utility>

#include <glm/glm.hpp>

#include "game/runner/AIZombie.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/Vehicule.hpp"

void AIManager::DeclareFields(Engine::FieldDeclarer<AIManager>& f) {
    f.Field("isActive", &AIManager::isActive)
        .Operation("ResetAIManager", &AIManager::ResetAIManager)
        .Operation("ActiveManager", &AIManager::ActiveManager)
        .Operation("ActiveHelperVehicule", &AIManager::ActiveHelperVehicule);
}

void AIManager::ResetAIManager() {
    ais.clear();
    allAIFollow.clear();
    vehicules.clear();
}

void AIManager::SetCurrentPlayer(Player* current) {
    player = current;
}

void AIManager::AddVehicule(Engine::Ref<Vehicule> vehicule) {
    vehicules.push_back(std::move(vehicule));
}

void AIManager::AddAI(AIZombie* zombie) {
    ais.emplace_back(zombie);
    // Any waiting zombie may start to follow in a running frame: room for all of them ahead.
    const size_t most = ais.size() + allAIFollow.size();
    // A zombie that wakes moves from one list to the other, so the sum of both sizes bounds
    // allAIFollow and waking causes no reallocation in Update. Growth at least doubles: with
    // capacity 4 and 5 zombies, 8 places are reserved.
    if (allAIFollow.capacity() < most) allAIFollow.reserve(std::max(most, 2 * allAIFollow.capacity()));
}

void AIManager::ActiveManager(bool active) {
    isActive = active;
    // Activating does not show the helpers; that takes its own call to ActiveHelperVehicule.
    if (!active) ActiveHelperVehicule(false);
}

void AIManager::ActiveHelperVehicule(bool active) {
    for (const Engine::Ref<Vehicule>& v : vehicules) {
        if (!v) continue;
        if (!active) {
            // Hiding skips the usability test, so a vehicle that became unusable while its helper
            // was shown still loses it.
            SetVehiculeHelper(*v, false);
        } else if (VehiculeCanBeUse(*v)) {
            SetVehiculeHelper(*v, true);
        }
    }
}

void AIManager::Update() {
    if (!isActive || !player) return;
    const glm::vec3 runner = player->GetTransform().GetPosition();
    const AIDef& def = GetCoreDef()->ai;

    // After an erase the next zombie slides into index i, so i advances only when the entry stays.
    for (size_t i = 0; i < ais.size();) {
        AIZombie* zombie = ais[i].Get();
        if (zombie == nullptr) {
            ais.erase(ais.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (glm::distance(zombie->GetTransform().GetPosition(), runner) <= def.distBeforeFollow) {
            zombie->StartFollow(player.Get());
            ais.erase(ais.begin() + static_cast<std::ptrdiff_t>(i));
            allAIFollow.emplace_back(zombie);
        } else {
            ++i;
        }
    }

    // Zombies woken just above are tested here in the same frame, so distBeforeDisable must exceed
    // distBeforeFollow. With 8 and 10, a zombie at distance 9 would be woken and switched off at
    // once. One dropped here is in neither list and does not wake again unless it is added anew.
    for (size_t i = 0; i < allAIFollow.size();) {
        AIZombie* zombie = allAIFollow[i].Get();
        if (zombie == nullptr) {
            allAIFollow.erase(allAIFollow.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (glm::distance(zombie->GetTransform().GetPosition(), runner) >= def.distBeforeDisable) {
            zombie->DisableAI();
            allAIFollow.erase(allAIFollow.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void AIManager::Win(Player* winner) {
    if (winner == nullptr) return;
    const glm::vec3 runner = winner->GetTransform().GetPosition();
    const float maxDist = GetCoreDef()->maxDistDisableAI;
    for (const Engine::Ref<AIZombie>& ref : allAIFollow) {
        AIZombie* zombie = ref.Get();
        if (zombie == nullptr) continue;
        const glm::vec3 p = zombie->GetTransform().GetPosition();
        // Height is left out: a zombie at (3, 10, 4) with the runner at the origin is 5 away.
        const float groundDist = glm::distance(glm::vec2(p.x, p.z), glm::vec2(runner.x, runner.z));
        if (groundDist <= maxDist) {
            zombie->DisableAIWin(winner);
        } else {
            zombie->DisableAI();
        }
    }
}

// ---- vehicles ----------------------------------------------------------------------------------

bool AIManager::VehiculeCanBeUse(Vehicule& vehicule) const {
    return vehicule.canBeUse;
}

void AIManager::SetVehiculeHelper(Vehicule& vehicule, bool active) {
    vehicule.ActiveHelper(active);
}
