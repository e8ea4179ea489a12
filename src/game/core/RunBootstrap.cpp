/*
 * Carries the run from one warm-up to the next. Start warms up the first level, and Update then
 * looks at the controller's current state each frame to decide what a tap means: start the run, or
 * move on once it has ended. Every warm-up goes through WarmupLevel, which bounds the level index,
 * clears the end time and hands over the vehicles first.
 */
#include "game/core/RunBootstrap.hpp"

#include <fmt/format.h>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/InputController.hpp"
#include "game/core/ScoreController.hpp"
#include "game/levelgen/ProgressionDef.hpp"
#include "game/meta/VehicleDataDef.hpp"

void RunBootstrap::DeclareFields(Engine::FieldDeclarer<RunBootstrap>& f) {
    f.Field("core", &RunBootstrap::core)
        .Field("inputController", &RunBootstrap::inputController)
        .Field("endPause", &RunBootstrap::endPause)
        .Field("firstLevel", &RunBootstrap::firstLevel)
        .Field("vehicles", &RunBootstrap::vehicles);
}

void RunBootstrap::Start() {
    // Used when the scene leaves the reference unset; it may still be null, so Update checks it
    // before use.
    if (!inputController) inputController = GetComponent<InputController>();
    // Each smash in the log, for players and scripted runs.
    if (CoreController* controller = core.Get(); controller != nullptr && controller->scoreController) {
        ScoreController* score = controller->scoreController.Get();
        score->onScore.AddListener(
            [this, score](int inc, Engine::Transform*, ScoreController::ScoreType) {
                Engine::Log::Info(fmt::format("Score {} (+{})", score->Score(), inc), this);
            },
            this);
    }
    // The chosen seed serves this warm-up only; restarts and later levels pass none and follow the
    // seed rule.
    WarmupLevel(firstLevel, firstSeed);
}

bool RunBootstrap::Tapped() const {
    const Engine::Input& input = GetWorld()->GetInput();
    return input.TouchCount() > 0 && input.GetTouch(0).phase == Engine::TouchPhase::Began;
}

void RunBootstrap::WarmupLevel(int64_t level, std::optional<int> seed) {
    CoreController* controller = core.Get();
    if (controller == nullptr) return;
    // The index comes from the scene or the options: keep it where the next level's index and the
    // level number shown (index + 1) are sound.
    if (level < 0 || level > kMaxLevelIndex) {
        const int64_t kept = level < 0 ? 0 : kMaxLevelIndex;
        Engine::Log::ErrorF("Level index {} is outside 0 to {}; warming up level index {}", level,
                            kMaxLevelIndex, kept);
        level = kept;
    }
    // Marks the end time as not taken. Left at the old value, the next run's end would find the
    // pause already over and accept a tap at once.
    endedAt_ = -1.0;
    controller->SetUnlockedWeaponsDef(vehicles, nullptr);
    if (seed) {
        controller->Warmup(level, *seed);
    } else {
        controller->Warmup(level);
    }
    // The seed is read back after the warm-up, since without a given seed it is settled there.
    Engine::Log::Info(fmt::format("Level {} warmed up with seed {}", level + 1, controller->currentSeed),
                      this);
}

void RunBootstrap::Update() {
    CoreController* controller = core.Get();
    if (controller == nullptr) return;
    const Engine::Clock& clock = GetWorld()->GetClock();
    GameStateType* state = controller->GameStateMachine.CurrentState();

    if (Engine::Application::Get().IsDevelopmentBuild() &&
        GetWorld()->GetInput().GetKeyUp(Engine::KeyCode::R)) {
        // Returns straight after, because the state read above may no longer be the current one.
        WarmupLevel(controller->CurrentLevelIdx());
        return;
    }
    if (state == &controller->GS_WARMUP) {
        if (Tapped()) {
            // The starting press is used up by the start: the runner keeps its start vehicle
            // until the player's next press is lifted.
            if (InputController* reader = inputController.Get()) reader->ConsumePress();
            controller->Go();
        }
        return;
    }
    if (state == &controller->GS_WON || state == &controller->GS_GAME_OVER) {
        // Taken on the first frame that sees the ended state, so with endPause 1 an end noticed at
        // 12.0 ignores taps until 13.0. Unscaled time keeps slow motion from stretching the wait.
        if (endedAt_ < 0.0) endedAt_ = clock.UnscaledTimeAsDouble();
        if (Tapped() && clock.UnscaledTimeAsDouble() - endedAt_ >= endPause) {
            bool won = state == &controller->GS_WON;
            // Winning the highest allowed level asks for one index more, which WarmupLevel brings
            // back to the maximum, so that level repeats.
            WarmupLevel(won ? controller->CurrentLevelIdx() + 1 : controller->CurrentLevelIdx());
        }
    }
}
