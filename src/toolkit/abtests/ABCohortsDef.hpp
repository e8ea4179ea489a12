// The A/B cohorts a player can be drawn into besides the control cohort, and the chance each
// cohort (the control one included) gets in a draw.
#pragma once

#include <string>
#include <vector>

#include "engine/data/Asset.hpp"
#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit::ABTests {

class ABCohortsDef : public Engine::Asset {
public:
    // Probability, between 0 and 1, given to each cohort in a draw.
    float cohortPercentageChance = 0.0f;
    // The cohort names besides the control cohort.
    std::vector<std::string> cohorts;

    // Empty, repeated or control-named cohorts are content errors: a player could never be told
    // apart by them.
    void Validate(Engine::ReadContext& context) const override;

    static void DeclareFields(Engine::FieldDeclarer<ABCohortsDef>& f);
};
ENGINE_REGISTER_ASSET(ABCohortsDef, Engine::Asset);

}  // namespace QEL::Toolkit::ABTests
