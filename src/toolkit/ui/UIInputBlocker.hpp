// A marker: a UI element carrying it keeps presses from reaching the game, like a button does.
#pragma once

#include "engine/data/Reflection.hpp"

namespace QEL::Toolkit {

class UIInputBlocker : public Engine::Component {};
ENGINE_REGISTER_COMPONENT(UIInputBlocker, Engine::Component);

}  // namespace QEL::Toolkit
