/*
 * Describes features and their cohort modifiers to data, finds a feature by id and reports content
 * errors. Find and Validate agree on repeated ids: the earliest entry is the one in use.
 */
#include "toolkit/abtests/ABFeaturesDef.hpp"

#include <set>

#include <fmt/format.h>

#include "engine/data/DataContext.hpp"

namespace QEL::Toolkit::ABTests {

void ABCohortDef::DeclareFields(Engine::FieldDeclarer<ABCohortDef>& f) {
    f.Field("cohort", &ABCohortDef::cohort).Field("onModifier", &ABCohortDef::onModifier);
}

void ABFeature::DeclareFields(Engine::FieldDeclarer<ABFeature>& f) {
    f.Field("id", &ABFeature::id)
        .Field("defaultOn", &ABFeature::defaultOn)
        .Field("modifierCohort", &ABFeature::modifierCohort);
}

void ABFeaturesDef::DeclareFields(Engine::FieldDeclarer<ABFeaturesDef>& f) {
    f.Field("features", &ABFeaturesDef::features);
}

// The pointer leads into the features vector, so it must not be kept across a change to that
// vector.
const ABFeature* ABFeaturesDef::Find(const std::string& id) const {
    for (const ABFeature& feature : features)
        if (feature.id == id) return &feature;
    return nullptr;
}

void ABFeaturesDef::Validate(Engine::ReadContext& context) const {
    // Empty ids never enter this set, so two features without ids report two missing ids, not a
    // repeat.
    std::set<std::string> seen;
    for (size_t i = 0; i < features.size(); ++i) {
        const ABFeature& feature = features[i];
        const std::string at = "/features/" + std::to_string(i);
        if (feature.id.empty()) {
            context.ErrorAt(at + "/id", "a feature needs an id");
        } else if (!seen.insert(feature.id).second) {
            context.ErrorAt(
                at + "/id",
                fmt::format("the feature \"{}\" is defined twice: only the first counts", feature.id));
        }
        // Runs even when the id was faulty, so one pass reports both. A modifier 0 without a
        // cohort in feature 2 is reported at /features/2/modifierCohort/0/cohort.
        for (size_t m = 0; m < feature.modifierCohort.size(); ++m)
            if (feature.modifierCohort[m].cohort.empty())
                context.ErrorAt(at + "/modifierCohort/" + std::to_string(m) + "/cohort",
                                "a modifier needs a cohort");
    }
}

}  // namespace QEL::Toolkit::ABTests
