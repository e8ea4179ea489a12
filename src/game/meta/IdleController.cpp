/*
 * Runs an idle offer from measuring the absence to paying for it. Leaving the foreground stores
 * the reference time, and InitIdle or a return raises shouldGiveRewards once the minimum is met.
 * GetPendingIdleRewards then freezes time and amount, ApplyRVRewards may multiply the amount, and
 * ApplyPendingIdleRewards pays, in that order. Until InitIdle has supplied a rate, the rewards are
 * 0.
 */
#include "game/meta/IdleController.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/meta/MetaDef.hpp"
#include "game/runner/Player.hpp"

namespace {
// 9999-12-31 23:59:59.9999999, the largest representable date.
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
constexpr double kTicksPerSecond = static_cast<double>(Engine::Clock::kTicksPerSecond);
// Used without a metaDef: its cap of 0 makes the duration 0, so the minimum counts as met but the
// reward stays 0.
const IdleConf kNoConf{};
}  // namespace

void IdleController::DeclareFields(Engine::FieldDeclarer<IdleController>& f) {
    f.Field("savedDataController", &IdleController::savedDataController)
        .Field("appInventoryController", &IdleController::appInventoryController)
        .Field("metaDef", &IdleController::metaDef)
        .Field("coreGame", &IdleController::coreGame)
        .Operation("ApplyPendingIdleRewards", &IdleController::ApplyPendingIdleRewards)
        .Operation("ResetShouldGiveIdleRewards", &IdleController::ResetShouldGiveIdleRewards)
        .Operation("DebugAddMinIdleTime", &IdleController::DebugAddMinIdleTime);
}

const IdleConf& IdleController::Conf() const {
    return metaDef ? metaDef->idleConf : kNoConf;
}

int64_t IdleController::NowTicks() {
    return GetWorld()->GetClock().UtcNowTicks();
}

int64_t& IdleController::LastIdleGetTime() {
    // Without a save the caller gets this slot, reset to -1 on each call, so it reads as not set
    // and writes to it do not last.
    static int64_t none = -1;
    if (!savedDataController) {
        none = -1;
        return none;
    }
    return savedDataController->SavedData().lastIdleGetTime;
}

void IdleController::Save() {
    if (savedDataController) savedDataController->SaveData();
}

int64_t IdleController::GetIdleDurations() {
    const int64_t t = LastIdleGetTime();
    if (t < 0 || t > kMaxTicks) return 0;
    const int64_t now = NowTicks();
    if (t > now) return 0;  // the device clock went back
    const double cap = Conf().maxIdleDurationSeconds * kTicksPerSecond;
    // The speed applies before the cap: at speed 2 with a cap of 3600 s, 40 minutes away count as
    // 80 and are cut to 60.
    double elapsed = static_cast<double>(now - t) * static_cast<double>(idleSpeed);
    if (elapsed > cap) elapsed = cap;
    if (elapsed < 0) elapsed = 0;
    return static_cast<int64_t>(elapsed);
}

int64_t IdleController::GetCurrentIdleRewards() {
    const float hours =
        static_cast<float>(static_cast<double>(GetIdleDurations()) / (kTicksPerSecond * 3600.0));
    const float rewards = rewardsPerHour * hours;
    if (!std::isfinite(rewards) || rewards <= 0.0f) return 0;
    // As a float the limit is 2147483648 and the next lower float is 2147483520, so whatever
    // passes fits the int used for the payout. Fractions are dropped on return.
    if (rewards >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int64_t>(rewards);
}

bool IdleController::IsMinIdleDurationDone() {
    return static_cast<double>(GetIdleDurations()) >= Conf().minIdleDurationSeconds * kTicksPerSecond;
}

bool IdleController::ShouldGiveIdleRewards() {
    return shouldGiveRewards && IsMinIdleDurationDone() && GetCurrentIdleRewards() > 0;
}

void IdleController::InitIdle(float rate) {
    rewardsPerHour = rate;
    // justStarted limits this to the first call, so a later change of rate raises no offer. It
    // must precede the block below, which sets a missing reference to now.
    if (justStarted && IsMinIdleDurationDone()) shouldGiveRewards = true;
    justStarted = false;
    if (savedDataController && LastIdleGetTime() < 0) {
        LastIdleGetTime() = NowTicks();
        Save();
    }
}

void IdleController::OnApplicationPause(bool paused) {
    if (paused == paused_) return;  // a minimised window also loses its focus
    paused_ = paused;
    if (paused) {
        if (!savedDataController) return;
        LastIdleGetTime() = NowTicks();
        Save();
    } else if (IsMinIdleDurationDone()) {
        shouldGiveRewards = true;
    }
}

int64_t IdleController::GetPendingIdleRewards() {
    // This becomes the next reference on payment, so time spent with the offer open counts towards
    // the following one. Another call replaces the offer and allows multiplying again.
    pendingIdleTime = NowTicks();
    pendingIdleRewards = GetCurrentIdleRewards();
    hasPending = true;
    rvApplied = false;
    shouldGiveRewards = false;
    return pendingIdleRewards;
}

// No rewarded videos in this build: the offer stays as it is.
bool IdleController::CanMultiplyIdle() const {
    return false;
}

void IdleController::MultiplyIdleRewards(const std::function<void(bool)>& callback) {
    if (callback) callback(false);
}

void IdleController::ApplyRVRewards() {
    if (rvApplied) return;
    // Multiplied in 64 bits, then cut: 2,000,000,000 times 3 is 6,000,000,000 and becomes
    // 2,147,483,647.
    const int64_t multiplied = pendingIdleRewards * static_cast<int64_t>(Conf().rewardedVideoMultiplier);
    pendingIdleRewards = std::min<int64_t>(multiplied, std::numeric_limits<int32_t>::max());
    rvApplied = true;
}

void IdleController::ApplyPendingIdleRewards() {
    if (!hasPending) return;
    // Written before the payout, so a save made during it already holds the new reference and the
    // same absence is not paid twice.
    if (savedDataController) LastIdleGetTime() = pendingIdleTime;
    Engine::Transform* from = nullptr;
    if (coreGame && coreGame->CurrentPlayer() != nullptr) from = &coreGame->CurrentPlayer()->GetTransform();
    if (appInventoryController) {
        appInventoryController->OnWinCurrency(static_cast<int>(pendingIdleRewards), from);
    } else {
        Save();
    }
    hasPending = false;
    rvApplied = false;
}

void IdleController::DidWinCurrenciesFrom(glm::vec3 coinsSpawnPos) {
    // Paying clears hasPending but not the amount, so this can still report it afterwards.
    onWinCurrencies.Invoke(static_cast<int>(pendingIdleRewards), coinsSpawnPos);
}

void IdleController::DebugAddMinIdleTime() {
    if (!savedDataController) return;
    // Moves the reference back: a minimum of 60 s subtracts 600,000,000 ticks.
    LastIdleGetTime() -= static_cast<int64_t>(Conf().minIdleDurationSeconds * kTicksPerSecond);
    Save();
}
