// The trigger volume at the start of the end area: the runner that enters it learns which row of
// win zones follows.
#pragma once

#include "engine/data/Reflection.hpp"

class WinZonesGenerator;

class StartWinZone : public Engine::Component {
public:
    // The runway that follows.
    Engine::Ref<WinZonesGenerator> winZonesGenerator;

    static void DeclareFields(Engine::FieldDeclarer<StartWinZone>& f);
};
ENGINE_REGISTER_COMPONENT(StartWinZone, Engine::Component);
