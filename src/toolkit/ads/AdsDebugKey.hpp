// A development-build key that asks the ads controller for a video, to try the ad flow (the fake
// overlay in this build) without a screen that shows one. Shipped builds ignore it.
#pragma once

#include "engine/core/Input.hpp"
#include "toolkit/ads/AdsController.hpp"

namespace QEL::Toolkit::Ads {

class AdsDebugKey : public Engine::Component {
public:
    // V: free among the game's keys (R, Q, U, D, Escape and the overlay's `).
    static constexpr auto kKey = static_cast<Engine::KeyCode>('v');

    Engine::Ref<AdsController> ads;
    // A rewarded video rather than an interstitial.
    bool rewarded = true;

    static void DeclareFields(Engine::FieldDeclarer<AdsDebugKey>& f) {
        f.Field("ads", &AdsDebugKey::ads).Field("rewarded", &AdsDebugKey::rewarded);
    }

protected:
    void Update() override;
};
ENGINE_REGISTER_COMPONENT(AdsDebugKey, Engine::Component);

}  // namespace QEL::Toolkit::Ads
