/*
 * Answers the facade's requests without an ad SDK: level events go to the publisher SDK, cohort
 * calls to the cohort provider, and requests with a callback are answered before they return. The
 * constructor gives the provider the functions that load and store the cohort. Without a provider
 * the cohort reads as empty and setting it does nothing, while level tracking still works.
 */
#include "game/services/PlovixAdapter.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Preferences.hpp"
#include "game/services/MetaVesk.hpp"

namespace QEL {

namespace {
constexpr const char* kNoProvider = "no cohort provider is configured";
}

PlovixAdapter::PlovixAdapter(Toolkit::ABTests::ToolkitABCohortProvider* provider, ServiceSdks sdks)
    : cohortProvider(provider), sdks_(std::move(sdks)) {
    // Done before the provider check, whose early return would otherwise skip it.
    if (sdks_.social) sdks_.social->Initialise();
    if (!cohortProvider) {
        MetaVesk::LogError(kNoProvider);
        return;
    }
    // Neither function captures the adapter, so the provider can keep them after this adapter is
    // gone.
    cohortProvider->Setup(
        [] { return Engine::Application::Get().GetPreferences().GetString(CURRENT_COHORT_SAVE_KEY, ""); },
        [](const std::string& currentCohort) {
            Engine::Preferences& preferences = Engine::Application::Get().GetPreferences();
            preferences.SetString(CURRENT_COHORT_SAVE_KEY, currentCohort);
            preferences.Save();
        });
}

std::vector<std::string> PlovixAdapter::GetAbTests() {
    if (!cohortProvider) return Toolkit::ABTests::ToolkitABCohortProvider::GetAvailableCohorts(nullptr);
    return cohortProvider->GetAvailableCohorts();
}

std::string PlovixAdapter::GetPlayerCohort() {
    return cohortProvider ? cohortProvider->GetPlayerCohort() : std::string();
}

void PlovixAdapter::SetPlayerCohort(const std::optional<std::string>& cohortName) {
    if (cohortProvider) cohortProvider->SetPlayerCohort(cohortName);
}

void PlovixAdapter::ShowRewardedVideo(std::function<void(bool)> callback,
                                      const std::string& /*rewardedType*/) {
    MetaVesk::LogError("ShowRewardedVideo is not supported");
    // The reward counts as earned although no video is shown; a facade without an adapter answers
    // false instead.
    if (callback) callback(true);
}

void PlovixAdapter::ShowInterstitial(std::function<void()> onComplete) {
    if (onComplete) onComplete();
}

void PlovixAdapter::OnGameStarted(const std::string& levelNumber) {
    // ServiceSdks::Current fills every member, but a set passed to the constructor may lack a
    // publisher.
    if (sdks_.publisher) sdks_.publisher->LevelStart(levelNumber);
}

void PlovixAdapter::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) {
    if (sdks_.publisher) sdks_.publisher->LevelEnd(levelComplete, score, levelNumber);
}

void PlovixAdapter::RequestGdprApplicability(std::function<void(bool)> callback) {
    // Answers that consent rules do not apply.
    if (callback) callback(false);
}

void PlovixAdapter::ShowGDPRSettings() {
    Engine::Log::Info("Trying to show GDPR settings is not supported.");
}

}  // namespace QEL
