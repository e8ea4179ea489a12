/*
 * Exposes the cohort list and the shared chance to data, and reports names that would make cohorts
 * indistinguishable.
 */
#include "toolkit/abtests/ABCohortsDef.hpp"

#include <set>

#include <fmt/format.h>

#include "engine/data/DataContext.hpp"
#include "toolkit/abtests/ToolkitABCohortProvider.hpp"

namespace QEL::Toolkit::ABTests {

void ABCohortsDef::DeclareFields(Engine::FieldDeclarer<ABCohortsDef>& f) {
    f.Field("cohortPercentageChance", &ABCohortsDef::cohortPercentageChance, {0, 1})
        .Field("cohorts", &ABCohortsDef::cohorts);
}

void ABCohortsDef::Validate(Engine::ReadContext& context) const {
    // Holds only names that passed the first two checks. For "A", "", "A", index 1 reports the
    // missing name and index 2 the repeat; the loop goes on after an error, so one pass reports
    // both.
    std::set<std::string> seen;
    for (size_t i = 0; i < cohorts.size(); ++i) {
        const std::string& name = cohorts[i];
        const std::string at = "/cohorts/" + std::to_string(i);
        if (name.empty()) {
            context.ErrorAt(at, "a cohort needs a name");
        } else if (name == ToolkitABCohortProvider::ControlCohortName) {
            context.ErrorAt(at, fmt::format("\"{}\" is the control cohort, always drawn first", name));
        } else if (!seen.insert(name).second) {
            context.ErrorAt(at, fmt::format("the cohort \"{}\" is listed twice", name));
        }
    }
}

}  // namespace QEL::Toolkit::ABTests
