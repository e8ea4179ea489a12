// The scene's zombie manager: wakes waiting zombies when the runner comes near, switches off
// those left behind, plays the win reaction, and shows the catch arrows of vehicles.
#pragma once

#include <vector>

#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"

class AIZombie;
class Player;
// Arrives with the vehicles.
class Vehicule;

class AIManager : public CoreBehaviour {
public:
    std::vector<Engine::Ref<AIZombie>> ais;
    std::vector<Engine::Ref<AIZombie>> allAIFollow;
    Engine::Ref<Player> player;
    bool isActive = false;
    std::vector<Engine::Ref<Vehicule>> vehicules;

    // Each warm-up: empties the three lists.
    void ResetAIManager();
    void SetCurrentPlayer(Player* current);
    void AddVehicule(Engine::Ref<Vehicule> vehicule);
    void AddAI(AIZombie* zombie);
    // Inactive also hides every vehicle's helper.
    void ActiveManager(bool active);
    // Chasing zombies near the runner in the ground plane are knocked away, the others stop.
    void Win(Player* winner);
    void ActiveHelperVehicule(bool active);

    static void DeclareFields(Engine::FieldDeclarer<AIManager>& f);

protected:
    void Update() override;

private:
    // canBeUse and ActiveHelper(active).
    bool VehiculeCanBeUse(Vehicule& vehicule) const;
    void SetVehiculeHelper(Vehicule& vehicule, bool active);
};
ENGINE_REGISTER_COMPONENT(AIManager, CoreBehaviour);
