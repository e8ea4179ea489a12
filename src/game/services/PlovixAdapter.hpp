// The only code that talks to the publisher's SDKs. This build's adapter has no ad formats:
// rewarded videos are never available, an interstitial completes at once, banners and cross
// promotion do nothing; level tracking goes to the SDKs and the cohort lives in the preference
// store.
#pragma once

#include "engine/core/Object.hpp"
#include "game/services/IVesk.hpp"
#include "game/services/ServiceSdks.hpp"
#include "toolkit/abtests/ToolkitABCohortProvider.hpp"

namespace QEL {

class PlovixAdapter : public IVesk {
public:
    static inline const std::string CURRENT_COHORT_SAVE_KEY = "Qel_PlovixAdapter_Current_Cohort";

    // Initialises the social SDK and sets the cohort provider up with the preference store.
    explicit PlovixAdapter(Toolkit::ABTests::ToolkitABCohortProvider* cohortProvider,
                           ServiceSdks sdks = ServiceSdks::Current());

    std::vector<std::string> GetAbTests() override;
    std::string GetPlayerCohort() override;
    void SetPlayerCohort(const std::optional<std::string>& cohortName) override;
    bool IsRewardedVideoAvailable() override { return false; }
    void ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) override;
    void ShowInterstitial(std::function<void()> onComplete) override;
    void OnGameStarted(const std::string& levelNumber) override;
    void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) override;
    void RequestGdprApplicability(std::function<void(bool)> callback) override;
    void ShowGDPRSettings() override;
    void ShowGDPRBanner() override {}
    void ShowBanner() override {}
    void ShowCrossPromo() override {}
    void HideCrossPromo() override {}

    const ServiceSdks& Sdks() const { return sdks_; }

private:
    Engine::Ref<Toolkit::ABTests::ToolkitABCohortProvider> cohortProvider;
    ServiceSdks sdks_;
};

}  // namespace QEL
