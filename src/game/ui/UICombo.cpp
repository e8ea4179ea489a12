/*
 * Sums the points of consecutive score events into a counter and keeps the label at the player's
 * combo anchor. Awake finds the core controller and subscribes to its score events; from then on
 * OnScore changes the sum, while Update only moves the label.
 */
#include "game/ui/UICombo.hpp"

#include <limits>

#include "game/core/CoreController.hpp"
#include "game/runner/Player.hpp"
#include "toolkit/ui/UIUtils.hpp"

void UICombo::DeclareFields(Engine::FieldDeclarer<UICombo>& f) {
    f.Field("anim", &UICombo::anim)
        .Field("counter", &UICombo::counter)
        .Field("coreController", &UICombo::coreController)
        .Operation("ResetScore", &UICombo::ResetScore);
}

void UICombo::Awake() {
    if (!coreController) coreController = GetComponentInParent<CoreController>(true);
    rect = GetComponent<Engine::RectTransform>();
    scoreInc = 0;
    ShowKey = Engine::Animator::StringToHash("Show");
    if (anim) anim->ResetTrigger(ShowKey);
    // Drops an earlier subscription first, so running this again cannot count each score twice.
    if (subscribedTo_) subscribedTo_->onScore.RemoveListener(scoreListener_);
    subscribedTo_ = nullptr;
    if (CoreController* core = coreController.Get(); core != nullptr && core->scoreController) {
        subscribedTo_ = core->scoreController;
        scoreListener_ = subscribedTo_->onScore.AddListener(
            [this](int s, Engine::Transform* obj, ScoreController::ScoreType type) { OnScore(s, obj, type); },
            this);
    }
}

void UICombo::Update() {
    CoreController* core = coreController.Get();
    Player* player = core != nullptr ? core->CurrentPlayer() : nullptr;
    // Without a player or anchor the label keeps its last position.
    if (player == nullptr || !rect || !player->posCombo) return;
    QEL::Toolkit::UIUtils::AlignToWorldObject(*player->posCombo, *rect);
}

void UICombo::OnScore(int s, Engine::Transform* /*obj*/, ScoreController::ScoreType /*type*/) {
    // The room left is compared before adding, because signed overflow is undefined. With the sum
    // at max - 5 and s = 10, max - 5 > max - 10, so it stops at max.
    if (s > 0) {
        if (anim) anim->SetTrigger(ShowKey);
        // Saturates rather than wraps on an absurd run.
        scoreInc =
            scoreInc > std::numeric_limits<int>::max() - s ? std::numeric_limits<int>::max() : scoreInc + s;
    } else {
        scoreInc = 0;
    }
    if (counter) counter->SetTargetValue(scoreInc);
}
