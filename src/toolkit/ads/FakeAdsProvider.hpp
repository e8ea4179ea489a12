// A provider that shows on-screen imitations of videos: an interstitial is ready when its overlay
// is set, a rewarded video likewise.
#pragma once

#include "toolkit/ads/IAdsProvider.hpp"
#include "toolkit/ads/UIFakeVideoAd.hpp"

namespace QEL::Toolkit::Ads {

class FakeAdsProvider : public IAdsProvider {
public:
    bool InterstitialReady() override { return static_cast<bool>(fakeVideoAdObj); }
    void ShowInterstitialAd(AdCallback callback) override;
    bool RewardedReady() override { return static_cast<bool>(fakeRewardedVideoAdObj); }
    void ShowRewardedAd(AdCallback callback) override;

    static void DeclareFields(Engine::FieldDeclarer<FakeAdsProvider>& f);

private:
    static void ShowOn(UIFakeVideoAd* overlay, AdCallback callback);

    Engine::Ref<UIFakeVideoAd> fakeVideoAdObj;
    Engine::Ref<UIFakeVideoAd> fakeRewardedVideoAdObj;
};
ENGINE_REGISTER_COMPONENT(FakeAdsProvider, IAdsProvider);

}  // namespace QEL::Toolkit::Ads
