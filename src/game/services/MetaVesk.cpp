/*
 * Stands between the game and the publisher adapter: requests go on to source, some only while
 * their A/B feature is on, and level events also go to the analytics SDK. AwakeInstance creates
 * the adapter; without one, requests give an empty answer, call back at once or do nothing. The
 * SDK set is read once, there, and shared with that adapter, so a set installed later does not
 * reach an existing facade.
 */
#include "game/services/MetaVesk.hpp"

#include <typeinfo>

#include "engine/core/Log.hpp"
#include "game/services/ABFeatures.hpp"
#include "toolkit/abtests/ABFeaturesController.hpp"
#include "toolkit/core/TypeName.hpp"
#include "toolkit/save/VersionUtils.hpp"

namespace QEL {

using Toolkit::ABTests::ABFeaturesController;

void MetaVesk::DeclareFields(Engine::FieldDeclarer<MetaVesk>& f) {
    f.Field("cohortProvider", &MetaVesk::cohortProvider)
        .Operation("ShowGDPRSettings", &MetaVesk::ShowGDPRSettings)
        .Operation("ShowBanner", &MetaVesk::ShowBanner)
        .Operation("ShowCrossPromo", &MetaVesk::ShowCrossPromo)
        .Operation("HideCrossPromo", &MetaVesk::HideCrossPromo);
}

void MetaVesk::AwakeInstance() {
    sdks_ = ServiceSdks::Current();
    source = std::make_unique<PlovixAdapter>(cohortProvider.Get(), sdks_);
    // Comes last because a missing version costs only the build name: the adapter already exists
    // and the facade works without it.
    const Toolkit::VersionData* version = Toolkit::VersionUtils::GetVersionData();
    if (version == nullptr) {
        Engine::Log::Error("MetaVesk: no version asset \"Version\": the analytics build name is not set",
                           this);
        return;
    }
    if (sdks_.analytics) sdks_.analytics->SetBuild(version->GetVersionName());
}

void MetaVesk::LogError(const std::string& error) {
    MetaVesk* facade = Instance();
    // An adapter that logs from its own constructor can get here before source is assigned, so the
    // prefix falls back to the base adapter's type.
    if (facade == nullptr || !facade->source) {
        Engine::Log::Error(Toolkit::FullTypeName<PlovixAdapter>() + " : " + error);
        return;
    }
    const PlovixAdapter& adapter = *facade->source;
    // typeid on a reference to a polymorphic object gives its dynamic type, so an adapter set by
    // ReplaceSource is logged under its own name.
    Engine::Log::Error(Toolkit::DemangledTypeName(typeid(adapter)) + " : " + error);
}

bool MetaVesk::FeatureOn(const std::string& id) {
    ABFeaturesController* features = ABFeaturesController::Instance();
    return features != nullptr && features->IsFeatureActive(id, true);
}

std::vector<std::string> MetaVesk::GetAbTests() {
    return source ? source->GetAbTests() : std::vector<std::string>{};
}

std::string MetaVesk::GetPlayerCohort() {
    return source ? source->GetPlayerCohort() : std::string();
}

void MetaVesk::SetPlayerCohort(const std::optional<std::string>& cohortName) {
    if (source) source->SetPlayerCohort(cohortName);
}

bool MetaVesk::IsRewardedVideoAvailable() {
    // Only this query tests the feature. ShowRewardedVideo forwards whatever its state, so callers
    // need to ask here first.
    if (!FeatureOn(ABFeatures::Ads_Rewarded)) return false;
    return source && source->IsRewardedVideoAvailable();
}

void MetaVesk::ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) {
    if (source) {
        source->ShowRewardedVideo(std::move(callback), rewardedType);
    } else if (callback) {
        callback(false);
    }
}

void MetaVesk::ShowInterstitial(std::function<void()> onComplete) {
    if (FeatureOn(ABFeatures::Ads_Interstitials) && source) {
        source->ShowInterstitial(std::move(onComplete));
    } else if (onComplete) {
        onComplete();
    }
}

// The publisher gets the level's name, while the analytics event carries only the fixed name
// "game".
void MetaVesk::OnGameStarted(const std::string& levelNumber) {
    if (source) source->OnGameStarted(levelNumber);
    if (sdks_.analytics) sdks_.analytics->ProgressionEvent(ProgressionStatus::Start, "game", std::nullopt);
}

void MetaVesk::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) {
    if (source) source->OnGameFinished(levelComplete, score, levelNumber);
    if (!sdks_.analytics) return;
    // The score as a whole number, saturated rather than undefined for a huge or broken value.
    int whole = 0;
    // 2147483520 is the largest float below 2^31, so every value that reaches the cast fits an
    // int. It and anything above become the largest int.
    if (score >= 2147483520.0f) {
        whole = 2147483647;
    } else if (score <= -2147483648.0f) {
        // The smallest int is written as a subtraction because 2147483648 does not fit an int
        // before the minus applies.
        whole = -2147483647 - 1;
    } else if (score == score) {
        // NaN differs from itself, so it skips this branch and is reported as 0. The cast drops
        // the fraction: 12.9 gives 12 and -12.9 gives -12.
        whole = static_cast<int>(score);
    }
    sdks_.analytics->ProgressionEvent(levelComplete ? ProgressionStatus::Complete : ProgressionStatus::Fail,
                                      "game", whole);
}

void MetaVesk::RequestGdprApplicability(std::function<void(bool)> callback) {
    if (source) {
        source->RequestGdprApplicability(std::move(callback));
    } else if (callback) {
        callback(false);
    }
}

void MetaVesk::ShowGDPRSettings() {
    if (source) source->ShowGDPRSettings();
}

void MetaVesk::ShowGDPRBanner() {
    if (source) source->ShowGDPRBanner();
}

void MetaVesk::ShowBanner() {
    if (FeatureOn(ABFeatures::Ads_Banner) && source) source->ShowBanner();
}

void MetaVesk::ShowCrossPromo() {
    if (FeatureOn(ABFeatures::Ads_Cross_Promotion) && source) source->ShowCrossPromo();
}

void MetaVesk::HideCrossPromo() {
    // Not tied to the feature, so a promotion already on screen can be hidden after the feature is
    // switched off.
    if (source) source->HideCrossPromo();
}

}  // namespace QEL
