// Sits on the root of the game level and gives every gameplay component under it the
// gameplay configuration.
#pragma once

#include "engine/data/Reflection.hpp"
#include "game/core/CoreDef.hpp"

class CoreDefProvider : public Engine::Component {
public:
    Engine::Ref<CoreDef> coreDef;

    static void DeclareFields(Engine::FieldDeclarer<CoreDefProvider>& f) {
        f.Field("coreDef", &CoreDefProvider::coreDef);
    }
};
ENGINE_REGISTER_COMPONENT(CoreDefProvider, Engine::Component);
