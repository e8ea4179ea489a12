// The toolkit's ad service vocabulary: a video's outcome, the callback that hears it, and the
// provider component the ads controller asks for interstitials, rewarded videos and banners.
#pragma once

#include <functional>

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit::Ads {

enum class AdResult { Finished = 0, Skipped = 1, Failed = 2 };
ENGINE_ENUM(AdResult, Finished, Skipped, Failed);
inline const char* AdResultName(AdResult result) {
    switch (result) {
        case AdResult::Finished:
            return "Finished";
        case AdResult::Skipped:
            return "Skipped";
        case AdResult::Failed:
            return "Failed";
    }
    return "Failed";
}

using AdCallback = std::function<void(AdResult result)>;

class IAdsProvider : public Engine::Component {
public:
    virtual bool InterstitialReady() = 0;
    virtual void ShowInterstitialAd(AdCallback callback) = 0;
    virtual bool RewardedReady() = 0;
    virtual void ShowRewardedAd(AdCallback callback) = 0;
    virtual bool BannerReady() { return false; }
    virtual void ShowBanner() {}
    virtual void HideBanner() {}
};
ENGINE_REGISTER_COMPONENT(IAdsProvider, Engine::Component);

}  // namespace QEL::Toolkit::Ads
