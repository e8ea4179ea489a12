/*
 * Gives the player a cohort: from memory if known, else from the saved value, else by a random
 * draw that is saved at once. Setup must supply both storage functions before the first read. The
 * draw itself is static and takes its number as an argument, so it can be run without a component.
 */
#include "toolkit/abtests/ToolkitABCohortProvider.hpp"

#include <chrono>

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace QEL::Toolkit::ABTests {

namespace {
int32_t SeedFromTicks(int64_t ticks) {
    // Keeps the low 31 bits, so the seed is never negative: 0x80000001 becomes 1.
    return static_cast<int32_t>(static_cast<uint64_t>(ticks) & 0x7FFFFFFFu);
}
}  // namespace

void ToolkitABCohortProvider::DeclareFields(Engine::FieldDeclarer<ToolkitABCohortProvider>& f) {
    f.Field("cohortsDef", &ToolkitABCohortProvider::cohortsDef);
}

void ToolkitABCohortProvider::Awake() {
    // The world's UTC clock, which tests can set, so a draw is reproducible there.
    random.emplace(SeedFromTicks(GetWorld()->GetClock().UtcNowTicks()));
}

Engine::SeededRandom& ToolkitABCohortProvider::Random() {
    // Covers a draw requested before Awake has run; Awake then replaces this generator with one
    // seeded from the world's clock.
    if (!random) random.emplace(SeedFromTicks(std::chrono::system_clock::now().time_since_epoch().count()));
    return *random;
}

void ToolkitABCohortProvider::Setup(GetSavedCohortDelegate getSaved, SaveCohortDelegate save) {
    getSavedCohortDelegate = std::move(getSaved);
    saveCohortDelegate = std::move(save);
    currentCohort.reset();
}

std::string ToolkitABCohortProvider::GetPlayerCohort() {
    if (currentCohort) return *currentCohort;
    if (!getSavedCohortDelegate) {
        Engine::Log::Error("Please call setup of ToolkitABCohortProvider with a valid getSavedCohortDelegate",
                           this);
        return {};
    }
    currentCohort = getSavedCohortDelegate();
    Engine::Log::Info(fmt::format("Saved cohort was : {}", *currentCohort), this);
    // An empty saved name means no cohort yet. SetPlayerCohort both stores and saves the drawn
    // one.
    if (currentCohort->empty()) SetPlayerCohort(DrawRandomCohort(Random(), cohortsDef.Get()));
    return currentCohort.value_or(std::string());
}

void ToolkitABCohortProvider::SetPlayerCohort(const std::optional<std::string>& cohort) {
    if (!saveCohortDelegate) {
        Engine::Log::Error("Please call setup of ToolkitABCohortProvider with a valid set saveCohortDelegate",
                           this);
        return;
    }
    // No cohort and an empty name are saved alike but differ in memory: after nullopt the next
    // read goes back to storage, while an empty name is returned as it is.
    currentCohort = cohort;
    saveCohortDelegate(cohort.value_or(std::string()));
    Engine::Log::Info(fmt::format("New cohort {} set", cohort.value_or(std::string())), this);
}

std::string ToolkitABCohortProvider::DrawCohortAt(double r, const ABCohortsDef* def) {
    const double chance = def != nullptr ? static_cast<double>(def->cohortPercentageChance) : 0.0;
    std::string result;
    double sum = 0.0;
    for (const std::string& name : GetAvailableCohorts(def)) {
        // With a chance of 0.25 and cohorts A and B, Control takes draws up to 0.25, A up to 0.5
        // and B up to 0.75; a draw of 0.8 leaves the result empty.
        sum += chance;
        if (r <= sum) {
            result = name;
            break;
        }
    }
    Engine::Log::Info(fmt::format("Draw cohort result : {}", result));
    return result;
}

std::vector<std::string> ToolkitABCohortProvider::GetAvailableCohorts(const ABCohortsDef* def) {
    std::vector<std::string> names{ControlCohortName};
    if (def != nullptr) names.insert(names.end(), def->cohorts.begin(), def->cohorts.end());
    return names;
}

std::vector<std::string> ToolkitABCohortProvider::GetAvailableCohorts() const {
    return GetAvailableCohorts(cohortsDef.Get());
}

}  // namespace QEL::Toolkit::ABTests
