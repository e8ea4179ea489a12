/*
 * Listens to the run controller's start, win and game-over events and passes each one on to the
 * publisher facade with the level's name. Start finds the controller once and keeps it in core_
 * with the three listener ids, which OnDestroy needs to unsubscribe. The facade is fetched anew at
 * each event, and an event that finds no facade is dropped.
 */
#include "game/services/AnalyticsController.hpp"

#include <fmt/format.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/ScoreController.hpp"
#include "game/services/MetaVesk.hpp"

void AnalyticsController::DeclareFields(Engine::FieldDeclarer<AnalyticsController>& f) {
    f.Field("app", &AnalyticsController::app);
}

std::string AnalyticsController::LevelName(int64_t levelIdx) {
    return fmt::format("level_{}", levelIdx + 1);
}

// Keeps the low 32 bits and reads them as signed: 2147483648 is reported as -2147483648 and
// 4294967296 as 0. The float then holds every whole number exactly only up to 16777216.
float AnalyticsController::ReportedScore(int64_t score) {
    return static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(score))));
}

CoreController* AnalyticsController::RunController() const {
    if (app && app->coreGame) return app->coreGame.Get();
    return GetWorld()->FindObjectOfType<CoreController>(true);
}

void AnalyticsController::Start() {
    CoreController* core = RunController();
    if (core == nullptr) {
        Engine::Log::Error("AnalyticsController: no run controller to report", this);
        return;
    }
    core_ = core;
    started_ = core->onGameStarted.AddListener([this] { OnGameStarted(); }, this);
    won_ = core->onGameWon.AddListener([this] { OnGameFinished(true); }, this);
    over_ = core->onGameOver.AddListener([this] { OnGameFinished(false); }, this);
}

void AnalyticsController::OnDestroy() {
    // core_ stays empty when Start found no controller; no listener was added then, so there is
    // none to remove.
    if (CoreController* core = core_.Get()) {
        core->onGameStarted.RemoveListener(started_);
        core->onGameWon.RemoveListener(won_);
        core->onGameOver.RemoveListener(over_);
    }
}

void AnalyticsController::OnGameStarted() {
    CoreController* core = core_.Get();
    QEL::MetaVesk* facade = QEL::MetaVesk::Instance();
    if (core == nullptr || facade == nullptr) return;
    facade->OnGameStarted(LevelName(core->CurrentLevelIdx()));
}

void AnalyticsController::OnGameFinished(bool levelComplete) {
    CoreController* core = core_.Get();
    QEL::MetaVesk* facade = QEL::MetaVesk::Instance();
    if (core == nullptr || facade == nullptr) return;
    const ScoreController* score = core->scoreController.Get();
    // A run without a score controller is still reported, with a score of 0.
    facade->OnGameFinished(levelComplete, ReportedScore(score != nullptr ? score->Score() : 0),
                           LevelName(core->CurrentLevelIdx()));
}
