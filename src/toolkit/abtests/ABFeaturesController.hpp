// Whether a named A/B feature is on for this player: the feature's default, overridden by the
// modifiers of the player's cohort, evaluated once and cached until ClearCache.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "toolkit/abtests/ABFeaturesDef.hpp"
#include "toolkit/abtests/IABCohortProvider.hpp"
#include "toolkit/core/UniqueInstance.hpp"

namespace QEL::Toolkit::ABTests {

class ABFeaturesController : public UniqueInstance<ABFeaturesController> {
public:
    // The same provider the publisher facade uses.
    Engine::Ref<IABCohortProvider> cohortProvider;
    Engine::Ref<ABFeaturesDef> def;

    // Every caller in the game passes useCache true: a cohort change shows only after ClearCache.
    bool IsFeatureActive(const std::string& id, bool useCache);
    void ClearCache();

    static void DeclareFields(Engine::FieldDeclarer<ABFeaturesController>& f);

protected:
    // Off when the definitions have no such feature; the cohort is asked for only when the
    // feature has modifiers.
    virtual bool CheckFeatureActiveInternal(const std::string& id);
    bool CohortIs(const std::string& value);
    std::optional<bool> GetCachedValue(const std::string& id) const;
    void CacheValue(const std::string& id, bool value);

private:
    std::unordered_map<std::string, bool> features;
};
ENGINE_REGISTER_COMPONENT(ABFeaturesController, Engine::Component);

}  // namespace QEL::Toolkit::ABTests
