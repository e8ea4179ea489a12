/*
 * Fills the menu when it shows, hands the start tap to the application controller, and watches for
 * idle earnings while it is up. Show and Hide switch touch catching on and off along with the base
 * menu. Update polls the idle controller and gives the popup the callbacks that apply or multiply
 * the pending earnings. Callbacks handed to popups hold engine references and test them before
 * use, since the target may be gone when the player answers.
 */
#include "game/ui/UIMainMenu.hpp"

#include "engine/core/World.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/core/AppController.hpp"
#include "game/core/CoreController.hpp"
#include "game/meta/IdleController.hpp"
#include "game/services/MetaVesk.hpp"
#include "toolkit/save/VersionData.hpp"
#include "toolkit/save/VersionUtils.hpp"

void UIMainMenu::DeclareFields(Engine::FieldDeclarer<UIMainMenu>& f) {
    f.Field("version", &UIMainMenu::version)
        .Field("level", &UIMainMenu::level)
        .Field("bestScore", &UIMainMenu::bestScore)
        .Field("upgradeMenu", &UIMainMenu::upgradeMenu)
        .Field("idleRewardsPopup", &UIMainMenu::idleRewardsPopup)
        .Field("hasCrossPromo", &UIMainMenu::hasCrossPromo)
        .Field("settings", &UIMainMenu::settings)
        .Field("firstTuto", &UIMainMenu::firstTuto)
        .Field("tuto", &UIMainMenu::tuto)
        .Field("quitConfirmPopup", &UIMainMenu::quitConfirmPopup)
        .Operation("StartGame", &UIMainMenu::StartGame)
        .Operation("OpenSettings", &UIMainMenu::OpenSettings);
}

void UIMainMenu::Show() {
    UIMenu::Show();
    SetCatchesTouches(true);
    AppController* app = appController.Get();
    // Counted from 0: level 0 reads 1 and shows firstTuto, level 1 reads 2 and shows tuto.
    const int64_t levelIdx = app ? app->GetPlayerLevel() : 0;
    if (version)
        if (const auto* data = QEL::Toolkit::VersionUtils::GetVersionData())
            version->SetText(data->GetVersionLongName());
    if (bestScore) bestScore->Init(app ? app->GetBestScore() : 0);
    if (level) level->Init(levelIdx + 1);
    if (firstTuto) firstTuto->SetActive(levelIdx == 0);
    if (tuto) tuto->SetActive(levelIdx != 0);
    if (QEL::MetaVesk* vesk = QEL::MetaVesk::Instance()) {
        vesk->ShowGDPRBanner();
        vesk->ShowBanner();
    }
    // Repeated on each show; app may be null here.
    if (upgradeMenu) upgradeMenu->Setup(app);
}

void UIMainMenu::Hide() {
    SetCatchesTouches(false);
    UIMenu::Hide();
}

bool UIMainMenu::OnBack() {
    if (!quitConfirmPopup) return false;
    Engine::Ref<UIMainMenu> self(this);
    quitConfirmPopup->Show(
        [self] {
            if (self) self->GetWorld()->RequestQuit();
        },
        [] {});
    return true;
}

void UIMainMenu::StartGame() {
    AppController* app = appController.Get();
    if (app == nullptr) return;
    // One start per warmed-up run: a second tap while the menu leaves starts nothing.
    if (CoreController* core = app->coreGame.Get())
        if (core->GameStateMachine.CurrentState() != &core->GS_WARMUP) return;
    // Reached in GS_WARMUP, or when there is no core game to ask.
    app->Go();
}

void UIMainMenu::OpenSettings() {
    if (hasCrossPromo)
        if (QEL::MetaVesk* vesk = QEL::MetaVesk::Instance()) vesk->HideCrossPromo();
    if (settings) settings->Show();
}

void UIMainMenu::Update() {
    // While the popup is open (until its hide switches it off) no new check is made.
    if (!idleRewardsPopup || idleRewardsPopup->GetSceneObject()->IsActiveSelf()) return;
    AppController* app = appController.Get();
    IdleController* idle = app ? app->idleController.Get() : nullptr;
    if (idle == nullptr) return;
    if (!idle->ShouldGiveIdleRewards()) {
        // No earnings are due: the idle controller is reset and the check comes again on the next
        // update.
        idle->ResetShouldGiveIdleRewards();
        return;
    }
    Engine::Ref<IdleController> idleRef(idle);
    // Stays empty when the earnings cannot be multiplied; the popup gets it either way.
    UIIdleRewardPopup::DoubleAction doubleAction;
    if (idle->CanMultiplyIdle())
        doubleAction = [idleRef](std::function<void(bool)> done) {
            if (idleRef) idleRef->MultiplyIdleRewards(done);
        };
    // The amount shown is read now, while applying and multiplying go back to the idle controller
    // later.
    idleRewardsPopup->ShowWithRewards(
        idle->GetPendingIdleRewards(),
        [idleRef] {
            if (idleRef) idleRef->ApplyPendingIdleRewards();
        },
        std::move(doubleAction));
}

// Does nothing on a menu object without a canvas group.
void UIMainMenu::SetCatchesTouches(bool on) {
    if (auto* group = GetComponent<Engine::CanvasGroup>()) group->blocksRaycasts = on;
}
