// A provider holding the placement ids of the engine's own ad service, which this engine does not
// have: no ad is ever ready and every video request fails at once.
#pragma once

#include <string>

#include "toolkit/ads/IAdsProvider.hpp"

namespace QEL::Toolkit::Ads {

class EngineAdsProvider : public IAdsProvider {
public:
    std::string rewardedPlacementId = "rewardedVideo";
    std::string simplePlacementId = "video";
    std::string bannerPlacementId = "banner";
    std::string androidGameId;
    std::string iosGameId;
    bool debugMode = false;

    bool InterstitialReady() override { return false; }
    void ShowInterstitialAd(AdCallback callback) override {
        if (callback) callback(AdResult::Failed);
    }
    bool RewardedReady() override { return false; }
    void ShowRewardedAd(AdCallback callback) override {
        if (callback) callback(AdResult::Failed);
    }

    static void DeclareFields(Engine::FieldDeclarer<EngineAdsProvider>& f) {
        f.Field("rewardedPlacementId", &EngineAdsProvider::rewardedPlacementId)
            .Field("simplePlacementId", &EngineAdsProvider::simplePlacementId)
            .Field("bannerPlacementId", &EngineAdsProvider::bannerPlacementId)
            .Field("androidGameId", &EngineAdsProvider::androidGameId)
            .Field("iosGameId", &EngineAdsProvider::iosGameId)
            .Field("debugMode", &EngineAdsProvider::debugMode);
    }
};
ENGINE_REGISTER_COMPONENT(EngineAdsProvider, IAdsProvider);

}  // namespace QEL::Toolkit::Ads
