/*
 * Adds each increment to the run's total and then reports it through the event.
 */
#include "game/core/ScoreController.hpp"

void ScoreController::IncScore(int64_t inc, Engine::Transform* obj, ScoreType type) {
    score_ += inc;
    // The total is already updated here, so a listener that reads Score() sees the new value.
    onScore.Invoke(static_cast<int>(inc), obj, type);
}

void ScoreController::DeclareFields(Engine::FieldDeclarer<ScoreController>& f) {
    f.Field("onScore", &ScoreController::onScore)
        .Operation("Reset", &ScoreController::Reset)
        .Operation("Setup", &ScoreController::Setup);
}
