// Asks its provider for interstitials, rewarded videos and banners. Every video request that
// cannot be shown calls back Failed, so a caller hears back exactly once per request.
#pragma once

#include "toolkit/ads/IAdsProvider.hpp"

namespace QEL::Toolkit::Ads {

class AdsController : public Engine::Component {
public:
    // May be empty.
    Engine::Ref<IAdsProvider> provider;

    void ShowVideoAd(AdCallback callback);
    void ShowRewardedAd(AdCallback callback);
    bool RewardedVideoReady() const;
    bool BannerReady() const;
    void ShowBanner();
    void HideBanner();

    static void DeclareFields(Engine::FieldDeclarer<AdsController>& f);
};
ENGINE_REGISTER_COMPONENT(AdsController, Engine::Component);

}  // namespace QEL::Toolkit::Ads
