/*
 * Answers whether a feature is on by looking up its definition, then letting modifiers that match
 * the player's cohort replace the default. Answers asked for with useCache are kept by id.
 */
#include "toolkit/abtests/ABFeaturesController.hpp"

namespace QEL::Toolkit::ABTests {

void ABFeaturesController::DeclareFields(Engine::FieldDeclarer<ABFeaturesController>& f) {
    f.Field("cohortProvider", &ABFeaturesController::cohortProvider)
        .Field("def", &ABFeaturesController::def)
        .Operation("ClearCache", &ABFeaturesController::ClearCache);
}

bool ABFeaturesController::IsFeatureActive(const std::string& id, bool useCache) {
    // Bypassing the cache also leaves it untouched, so an older cached answer stays for later
    // cached calls.
    if (!useCache) return CheckFeatureActiveInternal(id);
    if (std::optional<bool> cached = GetCachedValue(id)) return *cached;
    const bool value = CheckFeatureActiveInternal(id);
    CacheValue(id, value);
    return value;
}

void ABFeaturesController::ClearCache() {
    features.clear();
}

bool ABFeaturesController::CheckFeatureActiveInternal(const std::string& id) {
    const ABFeature* feature = def ? def->Find(id) : nullptr;
    if (feature == nullptr) return false;
    bool state = feature->defaultOn;
    if (feature->modifierCohort.empty()) return state;
    // No early exit, so the last match wins: with modifiers A on, then A off, a player in A gets
    // off.
    for (const ABCohortDef& modifier : feature->modifierCohort)
        if (CohortIs(modifier.cohort)) state = modifier.onModifier;
    return state;
}

bool ABFeaturesController::CohortIs(const std::string& value) {
    // Asking can have an effect: ToolkitABCohortProvider may draw and save a cohort here. Without
    // a provider no modifier matches and defaultOn stands.
    return cohortProvider && cohortProvider->GetPlayerCohort() == value;
}

std::optional<bool> ABFeaturesController::GetCachedValue(const std::string& id) const {
    auto it = features.find(id);
    if (it == features.end()) return std::nullopt;
    return it->second;
}

void ABFeaturesController::CacheValue(const std::string& id, bool value) {
    features[id] = value;
}

}  // namespace QEL::Toolkit::ABTests
