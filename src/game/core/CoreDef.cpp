/*
 * Binds the members of the gameplay configuration to the names its data uses, and finds the level
 * record that governs a level number. Each record type declares its own fields; CoreDef then
 * declares the records it holds as fields of its own, so one asset carries the whole tree. The
 * lookup reads the progression that this asset refers to.
 */
#include "game/core/CoreDef.hpp"

#include "game/meta/VehicleDataDef.hpp"
#include "toolkit/fx/FX.hpp"

#include "game/runner/AIZombie.hpp"
#include "game/runner/Player.hpp"

void PlayerDef::DeclareFields(Engine::FieldDeclarer<PlayerDef>& f) {
    f.Field("useTuto", &PlayerDef::useTuto)
        .Field("prefab", &PlayerDef::prefab)
        .Field("slowMotionTime", &PlayerDef::slowMotionTime, {0, 60})
        .Field("slowMotionTutoTime", &PlayerDef::slowMotionTutoTime, {0, 60})
        .Field("timerSlowMoTuto", &PlayerDef::timerSlowMoTuto, {0, 60})
        .Field("timerBeforeFreezeTuto", &PlayerDef::timerBeforeFreezeTuto, {0, 60})
        .Field("speed", &PlayerDef::speed, {0, 100})
        .Field("maxRotationSpeed", &PlayerDef::maxRotationSpeed, {0, 3600})
        .Field("maxRotationAngle", &PlayerDef::maxRotationAngle, {0, 90})
        .Field("autoJumpOnVehiculeIfHold", &PlayerDef::autoJumpOnVehiculeIfHold)
        .Field("timeFly", &PlayerDef::timeFly, {0, 60})
        .Field("MinYPosition", &PlayerDef::MinYPosition)
        .Field("MaxYPosition", &PlayerDef::MaxYPosition);
}

void VehiculeDef::DeclareFields(Engine::FieldDeclarer<VehiculeDef>& f) {
    f.Field("defaultVehicle", &VehiculeDef::defaultVehicle)
        .Field("sizeGizmoSpawnVehicule", &VehiculeDef::sizeGizmoSpawnVehicule)
        .Field("timeBeforeEndStartWarning", &VehiculeDef::timeBeforeEndStartWarning, {0, 600})
        .Field("fxShockWave", &VehiculeDef::fxShockWave)
        .Field("showFuel", &VehiculeDef::showFuel);
}

void AIDef::DeclareFields(Engine::FieldDeclarer<AIDef>& f) {
    f.Field("prefab", &AIDef::prefab)
        .Field("distBeforeFollow", &AIDef::distBeforeFollow, {0, 10000})
        .Field("distBeforeDisable", &AIDef::distBeforeDisable, {0, 10000})
        .Field("speed", &AIDef::speed, {0, 100});
}

void CoreCurrenciesDef::DeclareFields(Engine::FieldDeclarer<CoreCurrenciesDef>& f) {
    f.Field("currencyMultiplier", &CoreCurrenciesDef::currencyMultiplier);
}

// The progression reference is private, so outside code reaches it through GetProgression or
// GetLevel; it can be bound here because this is a member function.
void CoreDef::DeclareFields(Engine::FieldDeclarer<CoreDef>& f) {
    f.Field("player", &CoreDef::player)
        .Field("vehicules", &CoreDef::vehicules)
        .Field("ai", &CoreDef::ai)
        .Field("toAddWinZone", &CoreDef::toAddWinZone)
        .Field("colorWinZone", &CoreDef::colorWinZone)
        .Field("colorWinGroundZone", &CoreDef::colorWinGroundZone)
        .Field("colorWinZoneHightlight", &CoreDef::colorWinZoneHightlight)
        .Field("maxDistDisableAI", &CoreDef::maxDistDisableAI)
        .Field("maxReviveDuration", &CoreDef::maxReviveDuration, {0, 600})
        .Field("currencies", &CoreDef::currencies)
        .Field("progression", &CoreDef::progression)
        .Field("showHumanHand", &CoreDef::showHumanHand);
}

// Each record covers levelCount consecutive level numbers, and start is the first number covered
// by the record being looked at. With counts 3 and 2, indices 0 to 2 get the first record and 3
// and 4 the second; 5 and above run off the end and keep the second. The result points into the
// progression's own list, so it must not be held across a change to that list.
const LevelDef* CoreDef::GetLevel(int64_t index) const {
    const ProgressionDef* p = progression.Get();
    if (p == nullptr || p->levels.empty()) return nullptr;
    const LevelDef* answer = nullptr;
    int64_t start = 0;
    for (const LevelDef& level : p->levels) {
        // Tested before answer moves on, so the record that covers index stays chosen.
        if (index < start) break;
        answer = &level;
        start += level.levelCount;
    }
    // The loop leaves answer null only for a negative index, which gets the first record.
    return answer ? answer : &p->levels.front();
}
