// A development adapter that plays the toolkit's placeholder videos behind the facade: a
// rewarded video is ready when the ads controller's provider has one, seen when it was watched
// to its end; an interstitial completes when its placeholder closes, whatever the outcome.
// Level tracking and cohorts stay the publisher adapter's.
#pragma once

#include "game/services/PlovixAdapter.hpp"
#include "toolkit/ads/AdsController.hpp"

namespace QEL {

class FakeAdsAdapter : public PlovixAdapter {
public:
    FakeAdsAdapter(Toolkit::ABTests::ToolkitABCohortProvider* cohortProvider,
                   Toolkit::Ads::AdsController* ads, ServiceSdks sdks = ServiceSdks::Current());

    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) override;
    void ShowInterstitial(std::function<void()> onComplete) override;

private:
    Engine::Ref<Toolkit::Ads::AdsController> ads_;
};

}  // namespace QEL
