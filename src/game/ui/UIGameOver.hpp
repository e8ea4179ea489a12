// The game-over screen: an interstitial first, then a revive offer with a countdown in real time
// when the run may still be revived and a rewarded video is ready, else the way back.
#pragma once

#include "engine/data/Reflection.hpp"
#include "game/ui/UIMenu.hpp"
#include "toolkit/ui/UIIncrementableGauge.hpp"

class UIGameOver : public UIMenu {
public:
    Engine::Ref<Engine::SceneObject> retryCont;
    Engine::Ref<Engine::SceneObject> respawnCont;
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableGauge> respawnGauge;
    // Unscaled time the revive offer started.
    float showTime = 0.0f;
    float duration = 5.0f;

    void Show() override;
    void Quit();
    void Revive();
    void NoThanks();

    static void DeclareFields(Engine::FieldDeclarer<UIGameOver>& f);

protected:
    void Update() override;

private:
    void ShowRespawn();
    // Counts the shows, so a late interstitial of an earlier show does nothing.
    int showCount_ = 0;
};
ENGINE_REGISTER_COMPONENT(UIGameOver, UIMenu);
