// The toolkit's cohort provider: draws the player's cohort at random the first time it is needed,
// keeps it through the storage functions its owner sets up, and reports it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "toolkit/abtests/ABCohortsDef.hpp"
#include "toolkit/abtests/IABCohortProvider.hpp"

namespace QEL::Toolkit::ABTests {

class ToolkitABCohortProvider : public IABCohortProvider {
public:
    using GetSavedCohortDelegate = std::function<std::string()>;
    using SaveCohortDelegate = std::function<void(const std::string& currentCohort)>;

    static inline const std::string ControlCohortName = "Control";

    // Stores both functions and forgets the cohort in memory.
    void Setup(GetSavedCohortDelegate getSaved, SaveCohortDelegate save);

    std::string GetPlayerCohort() override;
    std::vector<std::string> GetAvailableCohorts() const override;
    void SetPlayerCohort(const std::optional<std::string>& cohort) override;

    // One cohort for a uniform draw from random (anything with NextDouble() in [0, 1)): "Control"
    // then the def's cohorts, each taking the def's chance in turn; empty when the chances run out.
    template <typename Generator>
    static std::string DrawRandomCohort(Generator& random, const ABCohortsDef* def) {
        return DrawCohortAt(random.NextDouble(), def);
    }
    // The same for a given draw r.
    static std::string DrawCohortAt(double r, const ABCohortsDef* def);
    // "Control", then the def's cohorts in order.
    static std::vector<std::string> GetAvailableCohorts(const ABCohortsDef* def);

    ABCohortsDef* CohortsDef() const { return cohortsDef.Get(); }
    void SetCohortsDef(ABCohortsDef* def) { cohortsDef = def; }
    // The cohort in memory; none until first read.
    const std::optional<std::string>& CurrentCohort() const { return currentCohort; }

    static void DeclareFields(Engine::FieldDeclarer<ToolkitABCohortProvider>& f);

protected:
    void Awake() override;

private:
    Engine::SeededRandom& Random();

    Engine::Ref<ABCohortsDef> cohortsDef;
    GetSavedCohortDelegate getSavedCohortDelegate;
    SaveCohortDelegate saveCohortDelegate;
    std::optional<std::string> currentCohort;
    // Seeded from the clock when the component is created.
    std::optional<Engine::SeededRandom> random;
};
ENGINE_REGISTER_COMPONENT(ToolkitABCohortProvider, IABCohortProvider);

}  // namespace QEL::Toolkit::ABTests
