// The gameplay configuration: one designer-edited asset holding the runner, vehicle, zombie and
// currency tuning, the win-zone colours and the level progression.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.hpp"
#include "engine/data/Reflection.hpp"
#include "game/levelgen/ProgressionDef.hpp"

class AIZombie;
class Player;
class VehicleDataDef;
namespace QEL::Toolkit {
class FX;
}

struct PlayerDef {
    bool useTuto = false;
    Engine::Ref<Player> prefab;
    float slowMotionTime = 0.7f;
    float slowMotionTutoTime = 1.0f;
    float timerSlowMoTuto = 2.0f;
    float timerBeforeFreezeTuto = 2.0f;
    float speed = 5.0f;
    float maxRotationSpeed = 0.0f;
    float maxRotationAngle = 0.0f;
    bool autoJumpOnVehiculeIfHold = false;
    float timeFly = 2.0f;
    float MinYPosition = 0.5f;
    float MaxYPosition = 3.0f;

    static void DeclareFields(Engine::FieldDeclarer<PlayerDef>& f);
};
ENGINE_REGISTER_RECORD(PlayerDef);

struct VehiculeDef {
    // The vehicle the runner starts on in every level but the first.
    Engine::Ref<VehicleDataDef> defaultVehicle;
    glm::vec3 sizeGizmoSpawnVehicule{0.0f};
    float timeBeforeEndStartWarning = 0.0f;
    // Played where the runner mounts a vehicle (not the start vehicle).
    Engine::Ref<QEL::Toolkit::FX> fxShockWave;
    bool showFuel = false;

    static void DeclareFields(Engine::FieldDeclarer<VehiculeDef>& f);
};
ENGINE_REGISTER_RECORD(VehiculeDef);

struct AIDef {
    Engine::Ref<AIZombie> prefab;
    float distBeforeFollow = 10.0f;
    float distBeforeDisable = 20.0f;
    float speed = 5.0f;

    static void DeclareFields(Engine::FieldDeclarer<AIDef>& f);
};
ENGINE_REGISTER_RECORD(AIDef);

struct CoreCurrenciesDef {
    int currencyMultiplier = 0;

    static void DeclareFields(Engine::FieldDeclarer<CoreCurrenciesDef>& f);
};
ENGINE_REGISTER_RECORD(CoreCurrenciesDef);

class CoreDef : public Engine::Asset {
public:
    PlayerDef player;
    VehiculeDef vehicules;
    AIDef ai;
    float toAddWinZone = 0.0f;
    std::vector<Engine::Color> colorWinZone;
    std::vector<Engine::Color> colorWinGroundZone;
    std::vector<Engine::Color> colorWinZoneHightlight;
    float maxDistDisableAI = 10.0f;
    float maxReviveDuration = 5.0f;
    CoreCurrenciesDef currencies;
    bool showHumanHand = false;

    ProgressionDef* GetProgression() const { return progression.Get(); }
    // The level record governing level number index; nullptr only when the table is empty or
    // there is no progression (a configuration error).
    const LevelDef* GetLevel(int64_t index) const;

    static void DeclareFields(Engine::FieldDeclarer<CoreDef>& f);

private:
    Engine::Ref<ProgressionDef> progression;
};
ENGINE_REGISTER_ASSET(CoreDef, Engine::Asset);
