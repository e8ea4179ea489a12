// The publisher facade: the game's only way to ads, cohorts and level tracking. It forwards to its
// adapter, switching some requests by A/B features, and adds an analytics progression event to
// each level start and end.
#pragma once

#include <memory>

#include "game/services/IVesk.hpp"
#include "game/services/PlovixAdapter.hpp"
#include "toolkit/abtests/ToolkitABCohortProvider.hpp"
#include "toolkit/core/UniqueInstance.hpp"

namespace QEL {

class MetaVesk : public Toolkit::UniqueInstance<MetaVesk>, public IVesk {
public:
    // An error line prefixed with the registered facade's adapter type ("QEL.PlovixAdapter : ...").
    static void LogError(const std::string& error);

    std::vector<std::string> GetAbTests() override;
    std::string GetPlayerCohort() override;
    void SetPlayerCohort(const std::optional<std::string>& cohortName) override;
    // Off with the feature "Ads_Rewarded" off; otherwise the adapter's answer.
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) override;
    // With "Ads_Interstitials" off, onComplete at once without the adapter.
    void ShowInterstitial(std::function<void()> onComplete) override;
    void OnGameStarted(const std::string& levelNumber) override;
    void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) override;
    void RequestGdprApplicability(std::function<void(bool)> callback) override;
    void ShowGDPRSettings() override;
    void ShowGDPRBanner() override;
    void ShowBanner() override;
    void ShowCrossPromo() override;
    void HideCrossPromo() override;

    PlovixAdapter* Source() const { return source.get(); }
    // Puts another adapter in place of the one made at creation (tests watch the calls it gets).
    void ReplaceSource(std::unique_ptr<PlovixAdapter> adapter) { source = std::move(adapter); }

    static void DeclareFields(Engine::FieldDeclarer<MetaVesk>& f);

protected:
    void AwakeInstance() override;

private:
    // A feature's cached state; off when the scene has no feature controller.
    static bool FeatureOn(const std::string& id);

    Engine::Ref<Toolkit::ABTests::ToolkitABCohortProvider> cohortProvider;
    std::unique_ptr<PlovixAdapter> source;
    ServiceSdks sdks_;
};
ENGINE_REGISTER_COMPONENT(MetaVesk, Engine::Component);

}  // namespace QEL
