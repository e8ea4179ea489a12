// The operations the game asks of its publisher: A/B cohorts, ads, level tracking and consent.
// Callbacks may run before the request returns.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QEL {

class IVesk {
public:
    virtual ~IVesk() = default;

    virtual std::vector<std::string> GetAbTests() = 0;
    virtual std::string GetPlayerCohort() = 0;
    // No cohort (nullopt) clears it: the next read draws again when none is stored.
    virtual void SetPlayerCohort(const std::optional<std::string>& cohortName) = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    // The callback says whether the reward is earned.
    virtual void ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) = 0;
    // onComplete always comes.
    virtual void ShowInterstitial(std::function<void()> onComplete) = 0;
    virtual void OnGameStarted(const std::string& levelNumber) = 0;
    virtual void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) = 0;
    // The callback says whether consent rules apply; it comes once.
    virtual void RequestGdprApplicability(std::function<void(bool)> callback) = 0;
    virtual void ShowGDPRSettings() = 0;
    virtual void ShowGDPRBanner() = 0;
    virtual void ShowBanner() = 0;
    virtual void ShowCrossPromo() = 0;
    virtual void HideCrossPromo() = 0;
};

}  // namespace QEL
