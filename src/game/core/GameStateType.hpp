// The run's state type: a state that also names who receives touch input while it is current.
#pragma once

#include <functional>

#include "game/core/IInputsListener.hpp"
#include "toolkit/fsm/FiniteStateMachine.hpp"

class GameStateType : public QEL::Toolkit::FSM::StateBase<GameStateType> {
public:
    std::function<IInputsListener*()> getInputsListenerFunc;
};
