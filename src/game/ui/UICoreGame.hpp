// The in-run screen: level number, run score, the level's progress gauge, the section strip,
// the tutorial prompts of the first level and the quit button with its confirmation.
#pragma once

#include "engine/data/Reflection.hpp"
#include "game/core/ScoreController.hpp"
#include "game/ui/UIConfirmPopup.hpp"
#include "game/ui/UILevelSectionsProgression.hpp"
#include "game/ui/UIMenu.hpp"
#include "toolkit/ui/UIIncrementableCounter.hpp"
#include "toolkit/ui/UIIncrementableGauge.hpp"

class CoreController;

class UICoreGame : public UIMenu {
public:
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableCounter> level;
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableCounter> score;
    Engine::Ref<UILevelSectionsProgression> sectionsProgression;
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableGauge> progressionGauge;
    Engine::Ref<UIConfirmPopup> quitConfirmPopup;
    Engine::Ref<Engine::SceneObject> keepPressed;
    Engine::Ref<Engine::SceneObject> keepHold;
    Engine::Ref<Engine::SceneObject> release;

    void Show() override;
    // Freezes the run and asks before leaving it.
    void TryQuit();
    // The back key during a run asks to quit it (the confirmation, on top, takes the next one).
    bool OnBack() override;

    static void DeclareFields(Engine::FieldDeclarer<UICoreGame>& f);

protected:
    void OnSetup() override;
    void Update() override;

private:
    void OnEndLevel();
    void OnScore(int s, Engine::Transform* obj, ScoreController::ScoreType type);
    void ActiveTutoKeepPress(bool active);
    void ActiveTutoKeepHold(bool active);
    void ActiveTutoRelease(bool active);
    CoreController* Core() const;
};
ENGINE_REGISTER_COMPONENT(UICoreGame, UIMenu);
