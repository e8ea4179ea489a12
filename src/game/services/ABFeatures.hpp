// The names of the A/B features the game tests (ad formats and two gameplay offers).
#pragma once

#include <array>
#include <string>

struct ABFeatures {
    static inline const std::string Ads_Banner = "Ads_Banner";
    static inline const std::string Ads_Interstitials = "Ads_Interstitials";
    static inline const std::string Ads_Rewarded = "Ads_Rewarded";
    static inline const std::string Ads_Cross_Promotion = "Ads_Cross_Promotion";
    // No code tests it; designer data and the debug panel may list it.
    static inline const std::string Revive_Once_Game_Over = "Revive_Once_Game_Over";
    static inline const std::string Multiply_Currencies_Gauge_On_Victory =
        "Multiply_Currencies_Gauge_On_Victory";

    static const std::array<const std::string*, 6>& All() {
        static const std::array<const std::string*, 6> all = {
            &Ads_Banner,          &Ads_Interstitials,     &Ads_Rewarded,
            &Ads_Cross_Promotion, &Revive_Once_Game_Over, &Multiply_Currencies_Gauge_On_Victory};
        return all;
    }
};
