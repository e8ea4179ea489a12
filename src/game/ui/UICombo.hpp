// The floating combo label: follows the runner on screen and adds up consecutive scores until a
// score event without points.
#pragma once

#include "engine/anim/Animator.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/core/ScoreController.hpp"
#include "toolkit/ui/UIIncrementableCounter.hpp"

class CoreController;

class UICombo : public Engine::Component {
public:
    Engine::Ref<Engine::Animator> anim;
    Engine::Ref<QEL::Toolkit::UI::UIIncrementableCounter> counter;
    Engine::Ref<CoreController> coreController;
    int ShowKey = 0;
    int scoreInc = 0;
    Engine::Ref<Engine::RectTransform> rect;

    // For the label's animation; no game code calls it.
    void ResetScore() { scoreInc = 0; }

    static void DeclareFields(Engine::FieldDeclarer<UICombo>& f);

protected:
    void Awake() override;
    void Update() override;

private:
    void OnScore(int s, Engine::Transform* obj, ScoreController::ScoreType type);
    Engine::ListenerId scoreListener_{};
    Engine::Ref<ScoreController> subscribedTo_;
};
ENGINE_REGISTER_COMPONENT(UICombo, Engine::Component);
