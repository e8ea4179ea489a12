/*
 * Passes ad requests to the provider once it has reported that kind of ad ready. Video requests
 * that cannot go ahead are logged and answered with Failed before the call returns, so callers
 * must be prepared for their callback to run inside the request. Banner requests have no callback
 * and are only logged.
 */
#include "toolkit/ads/AdsController.hpp"

#include "engine/core/Log.hpp"

namespace QEL::Toolkit::Ads {

namespace {
constexpr const char* kNoProvider = "No video provider defined";
void Fail(const AdCallback& callback) {
    // Calling an empty std::function throws, so a caller may pass no callback.
    if (callback) callback(AdResult::Failed);
}
}  // namespace

void AdsController::DeclareFields(Engine::FieldDeclarer<AdsController>& f) {
    f.Field("provider", &AdsController::provider)
        .Operation("ShowBanner", &AdsController::ShowBanner)
        .Operation("HideBanner", &AdsController::HideBanner);
}

void AdsController::ShowVideoAd(AdCallback callback) {
    Engine::Log::Info("ShowVideoAd", this);
    if (!provider) {
        Engine::Log::Error(kNoProvider, this);
        Fail(callback);
    } else if (provider->InterstitialReady()) {
        // The callback is handed over in this branch alone; the other branches still need it for
        // Fail.
        provider->ShowInterstitialAd(std::move(callback));
    } else {
        Engine::Log::Info("Interstitial ad provider not ready", this);
        Fail(callback);
    }
}

void AdsController::ShowRewardedAd(AdCallback callback) {
    Engine::Log::Info("ShowRewardedAd", this);
    if (!provider) {
        Engine::Log::Error(kNoProvider, this);
        Fail(callback);
    } else if (provider->RewardedReady()) {
        provider->ShowRewardedAd(std::move(callback));
    } else {
        Engine::Log::Info("Rewarded ad provider not ready", this);
        Fail(callback);
    }
}

bool AdsController::RewardedVideoReady() const {
    // The provider test comes first, so an unset reference reads as not ready.
    return provider && provider->RewardedReady();
}

bool AdsController::BannerReady() const {
    return provider && provider->BannerReady();
}

void AdsController::ShowBanner() {
    Engine::Log::Info("ShowBanner", this);
    if (!provider) {
        Engine::Log::Error(kNoProvider, this);
    } else if (provider->BannerReady()) {
        provider->ShowBanner();
    } else {
        Engine::Log::Info("Banner ad provider not ready", this);
    }
}

void AdsController::HideBanner() {
    Engine::Log::Info("HideBanner", this);
    if (!provider) {
        Engine::Log::Error(kNoProvider, this);
        return;
    }
    // No readiness check here, unlike ShowBanner: a banner on screen can be hidden even when the
    // provider has no further one ready.
    provider->HideBanner();
}

}  // namespace QEL::Toolkit::Ads
