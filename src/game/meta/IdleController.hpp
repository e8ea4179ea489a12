// Idle earnings: the time away since the save's reference time (UTC, from the engine clock),
// capped, turned into currency at the idle upgrade's rate per hour, offered on coming back and
// optionally multiplied once by a rewarded video.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Event.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"

class AppInventoryController;
class CoreController;
class MetaDef;
class SavedDataController;
struct IdleConf;

class IdleController : public CoreBehaviour {
public:
    // The save (its reference time), the configuration, the bank, and the run whose runner coins
    // fly from.
    Engine::Ref<SavedDataController> savedDataController;
    Engine::Ref<AppInventoryController> appInventoryController;
    Engine::Ref<MetaDef> metaDef;
    Engine::Ref<CoreController> coreGame;

    Engine::ListenerId AddOnWinCurrencies(std::function<void(int, glm::vec3)> listener,
                                          const Engine::Object* owner = nullptr) {
        return onWinCurrencies.Add(std::move(listener), owner);
    }
    bool RemoveOnWinCurrencies(Engine::ListenerId id) { return onWinCurrencies.Remove(id); }

    void InitIdle(float rewardsPerHour);
    bool IsMinIdleDurationDone();
    bool ShouldGiveIdleRewards();
    // Freezes an offer at the current earnings.
    int64_t GetPendingIdleRewards();
    bool CanMultiplyIdle() const;
    void MultiplyIdleRewards(const std::function<void(bool)>& callback);
    // Once per offer.
    void ApplyRVRewards();
    // Pays the offer; its freezing time becomes the new reference.
    void ApplyPendingIdleRewards();
    void DidWinCurrenciesFrom(glm::vec3 coinsSpawnPos);
    void ResetShouldGiveIdleRewards() { shouldGiveRewards = false; }
    void SetIdleSpeed(int speed) { idleSpeed = speed; }
    void DebugAddMinIdleTime();

    // Time away in ticks of 100 ns: zero for a reference not set, out of range or in the future.
    int64_t GetIdleDurations();
    int64_t GetCurrentIdleRewards();
    bool HasPending() const { return hasPending; }

    static void DeclareFields(Engine::FieldDeclarer<IdleController>& f);

protected:
    void Awake() override { idleSpeed = 1; }
    void OnApplicationPause(bool paused) override;
    // On the desktop losing the focus is leaving the foreground.
    void OnApplicationFocus(bool focused) override { OnApplicationPause(!focused); }

private:
    const IdleConf& Conf() const;
    int64_t NowTicks();
    int64_t& LastIdleGetTime();
    void Save();

    int idleSpeed = 1;
    float rewardsPerHour = 0.0f;
    bool shouldGiveRewards = false;
    bool justStarted = true;
    Engine::Action<int, glm::vec3> onWinCurrencies;
    int64_t pendingIdleRewards = 0;
    int64_t pendingIdleTime = 0;
    bool hasPending = false;
    bool rvApplied = false;
    bool paused_ = false;
};
ENGINE_REGISTER_COMPONENT(IdleController, CoreBehaviour);
