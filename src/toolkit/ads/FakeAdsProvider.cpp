/*
 * Routes both kinds of video through ShowOn, each with its own overlay, which then owns the
 * callback.
 */
#include "toolkit/ads/FakeAdsProvider.hpp"

namespace QEL::Toolkit::Ads {

void FakeAdsProvider::DeclareFields(Engine::FieldDeclarer<FakeAdsProvider>& f) {
    f.Field("fakeVideoAdObj", &FakeAdsProvider::fakeVideoAdObj)
        .Field("fakeRewardedVideoAdObj", &FakeAdsProvider::fakeRewardedVideoAdObj);
}

void FakeAdsProvider::ShowOn(UIFakeVideoAd* overlay, AdCallback callback) {
    if (overlay != nullptr) {
        overlay->Show(std::move(callback));
    } else if (callback) {
        // Reached when a caller shows without asking for readiness first; answering Failed keeps
        // it from waiting for a result.
        callback(AdResult::Failed);
    }
}

void FakeAdsProvider::ShowInterstitialAd(AdCallback callback) {
    ShowOn(fakeVideoAdObj.Get(), std::move(callback));
}

void FakeAdsProvider::ShowRewardedAd(AdCallback callback) {
    ShowOn(fakeRewardedVideoAdObj.Get(), std::move(callback));
}

}  // namespace QEL::Toolkit::Ads
