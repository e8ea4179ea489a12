// The overlay that stays over every menu: the coin total.
#pragma once

#include "engine/data/Reflection.hpp"
#include "game/ui/UICoins.hpp"

class AppController;

class UIHud : public Engine::Component {
public:
    Engine::Ref<UICoins> uiCoins;

    void Setup(AppController* app) {
        if (uiCoins) uiCoins->Setup(app);
    }

    static void DeclareFields(Engine::FieldDeclarer<UIHud>& f) { f.Field("uiCoins", &UIHud::uiCoins); }
};
ENGINE_REGISTER_COMPONENT(UIHud, Engine::Component);
