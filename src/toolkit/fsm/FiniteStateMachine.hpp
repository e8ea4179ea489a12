// A small generic finite state machine: states carry optional enter, per-frame and leave actions
// and an optional timed automatic transition; the machine measures state durations on the
// engine's scaled game time.
#pragma once

#include <functional>

#include "engine/core/World.hpp"

namespace QEL::Toolkit::FSM {

template <typename T>
class StateBase {
public:
    using Action = std::function<void()>;

    Action startAction;
    Action updateAction;
    Action leaveAction;

    float MaxDuration() const { return maxDuration_; }
    StateBase<T>* NextState() const { return nextState_; }

    void SetAutoTransition(StateBase<T>* nextState, float duration) {
        nextState_ = nextState;
        maxDuration_ = duration;
    }

    void Enter() {
        if (startAction) startAction();
    }
    void Update() {
        if (updateAction) updateAction();
    }
    void Leave() {
        if (leaveAction) leaveAction();
    }

private:
    float maxDuration_ = 0.0f;
    StateBase<T>* nextState_ = nullptr;
};

template <typename StateType>
class FiniteStateMachine {
public:
    using Clock = std::function<float()>;

    // Game time comes from the current world's scaled clock unless a source is given.
    explicit FiniteStateMachine(Clock clock = {}) : clock_(std::move(clock)) {}

    StateType* CurrentState() const { return currentState_; }

    // Leaves the current state and enters the given one (again, when it is the current one);
    // none keeps the current state.
    void SetState(StateType* state) {
        if (state == nullptr) return;
        if (currentState_ != nullptr) currentState_->Leave();
        currentStateStartTime_ = Now();
        currentState_ = state;
        currentState_->Enter();
    }

    void Update() {
        if (currentState_ == nullptr) return;
        currentState_->Update();
        StateType* current = currentState_;  // the update action may have switched states
        if (current->NextState() == nullptr) return;
        if (GetCurrentStateDuration() >= current->MaxDuration()) {
            SetState(static_cast<StateType*>(current->NextState()));
        }
    }

    float GetCurrentStateDuration() const { return Now() - currentStateStartTime_; }

private:
    float Now() const {
        if (clock_) return clock_();
        Engine::World* world = Engine::World::Current();
        return world ? world->GetClock().Time() : 0.0f;
    }

    Clock clock_;
    StateType* currentState_ = nullptr;
    float currentStateStartTime_ = 0.0f;
};

}  // namespace QEL::Toolkit::FSM
