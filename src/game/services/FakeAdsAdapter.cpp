/*
 * Hands the ad requests to the ads controller and turns its results into the callbacks the
 * facade's callers expect. Without a controller both show requests answer at once, so no caller
 * waits for a callback.
 */
#include "game/services/FakeAdsAdapter.hpp"

#include "engine/core/Log.hpp"

namespace QEL {

using Toolkit::Ads::AdResult;

FakeAdsAdapter::FakeAdsAdapter(Toolkit::ABTests::ToolkitABCohortProvider* cohorts,
                               Toolkit::Ads::AdsController* ads, ServiceSdks sdks)
    : PlovixAdapter(cohorts, std::move(sdks)), ads_(ads) {}

bool FakeAdsAdapter::IsRewardedVideoAvailable() {
    return ads_ && ads_->RewardedVideoReady();
}

void FakeAdsAdapter::ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) {
    Engine::Log::Info("Placeholder rewarded video for " + rewardedType);
    // No controller means no reward, unlike the base adapter, which answers true.
    if (!ads_) {
        if (callback) callback(false);
        return;
    }
    // The closure takes ownership of the callback, so it can still run after this call has
    // returned.
    ads_->ShowRewardedAd([callback = std::move(callback)](AdResult result) {
        if (callback) callback(result == AdResult::Finished);
    });
}

void FakeAdsAdapter::ShowInterstitial(std::function<void()> onComplete) {
    if (!ads_) {
        if (onComplete) onComplete();
        return;
    }
    ads_->ShowVideoAd([onComplete = std::move(onComplete)](AdResult) {
        if (onComplete) onComplete();
    });
}

}  // namespace QEL
