/*
 * Swaps the source behind the ads facade for placeholder videos, then puts the player in one fixed
 * cohort. The order matters: the cohort is set on the new source, and the feature cache is cleared
 * last so that answers found for the earlier cohort are not kept.
 */
#include "FakeAds.hpp"

#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/services/FakeAdsAdapter.hpp"
#include "game/services/MetaVesk.hpp"
#include "toolkit/abtests/ABFeaturesController.hpp"
#include "toolkit/abtests/ToolkitABCohortProvider.hpp"
#include "toolkit/ads/AdsController.hpp"

namespace App {

namespace {
// The cohort whose features switch the revive and the multiplier gauge on.
constexpr const char* kOffersCohort = "GameplayOffers";
}  // namespace

void InstallFakeAds(Engine::World& world) {
    auto* vesk = world.FindObjectOfType<QEL::MetaVesk>(true);
    auto* ads = world.FindObjectOfType<QEL::Toolkit::Ads::AdsController>(true);
    if (vesk == nullptr || ads == nullptr) {
        Engine::Log::Warning(
            "--fake-ads: the scene has no ads facade or ads controller; ads stay as they are");
        return;
    }
    // Unlike the two objects above, the cohort provider is not required: a null is passed on to
    // the adapter as it is.
    auto* cohorts = world.FindObjectOfType<QEL::Toolkit::ABTests::ToolkitABCohortProvider>(true);
    vesk->ReplaceSource(std::make_unique<QEL::FakeAdsAdapter>(cohorts, ads));
    vesk->GetAbTests();
    vesk->SetPlayerCohort(std::string(kOffersCohort));
    if (auto* features = QEL::Toolkit::ABTests::ABFeaturesController::Instance()) features->ClearCache();
    Engine::Log::Info(std::string("Placeholder video ads on, cohort ") + kOffersCohort);
}

}  // namespace App
