// The A/B feature definitions: per named feature, its state for players without a modifier and
// its overrides per cohort.
#pragma once

#include <string>
#include <vector>

#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit::ABTests {

// A feature's state for one cohort.
struct ABCohortDef {
    std::string cohort;
    bool onModifier = true;

    static void DeclareFields(Engine::FieldDeclarer<ABCohortDef>& f);
};
ENGINE_REGISTER_RECORD(ABCohortDef);

struct ABFeature {
    std::string id;
    bool defaultOn = false;
    // A later entry for the same cohort overrides an earlier one.
    std::vector<ABCohortDef> modifierCohort;

    static void DeclareFields(Engine::FieldDeclarer<ABFeature>& f);
};
ENGINE_REGISTER_RECORD(ABFeature);

class ABFeaturesDef : public Engine::Asset {
public:
    std::vector<ABFeature> features;

    // The first feature with this id, or none.
    const ABFeature* Find(const std::string& id) const;

    // A feature without an id, a repeated id (only the first would count) and a modifier without
    // a cohort are content errors.
    void Validate(Engine::ReadContext& context) const override;

    static void DeclareFields(Engine::FieldDeclarer<ABFeaturesDef>& f);
};
ENGINE_REGISTER_ASSET(ABFeaturesDef, Engine::Asset);

}  // namespace QEL::Toolkit::ABTests
