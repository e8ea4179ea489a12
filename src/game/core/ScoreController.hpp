// The run's score: totals the points of the objects smashed during a run and tells listeners of
// every increment (the HUD's total and combo label).
#pragma once

#include <cstdint>

#include "engine/core/Event.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Reflection.hpp"
#include "game/core/CoreBehaviour.hpp"

class ScoreController : public CoreBehaviour {
public:
    enum class ScoreType { DEFAULT_SCORE = 0 };
    // Points of one increment (truncated to 32 bits), the scored object's transform, the kind.
    using ScoreEvent = Engine::Event<int, Engine::Transform*, ScoreType>;

    ScoreEvent onScore;

    int64_t Score() const { return score_; }

    void IncScore(int64_t inc, Engine::Transform* obj, ScoreType type);
    void Reset() { score_ = 0; }
    void Setup() { score_ = 0; }

    static void DeclareFields(Engine::FieldDeclarer<ScoreController>& f);

private:
    int64_t score_ = 0;
};
ENGINE_ENUM(ScoreController::ScoreType, DEFAULT_SCORE);
ENGINE_REGISTER_COMPONENT(ScoreController, CoreBehaviour);
