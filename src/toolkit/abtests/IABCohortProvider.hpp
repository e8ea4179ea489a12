// Where the player's A/B cohort comes from: the cohort, the names a player can be in, and a way to
// change it (the debug panel).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit::ABTests {

class IABCohortProvider : public Engine::Component {
public:
    virtual std::string GetPlayerCohort() = 0;
    virtual std::vector<std::string> GetAvailableCohorts() const = 0;
    // No cohort (nullopt) forgets the cohort, so the next read draws again when none is stored.
    virtual void SetPlayerCohort(const std::optional<std::string>& cohort) = 0;
};
ENGINE_REGISTER_COMPONENT(IABCohortProvider, Engine::Component);

}  // namespace QEL::Toolkit::ABTests
