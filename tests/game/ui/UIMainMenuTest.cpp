// The main menu and its upgrade shop: the buttons' level, price and state across affordable, not
// affordable and at the maximum, a purchase, a shop rebuilt at every show, the first-launch hint,
// and the back key's question whether to quit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../engine/ui/UITestWorld.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UIImage.hpp"
#include "game/GameTypeRegistration.hpp"
#include "game/core/AppController.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/meta/IdleController.hpp"
#include "game/meta/MetaDef.hpp"
#include "game/meta/UpgradableController.hpp"
#include "game/meta/UpgradableDef.hpp"
#include "game/ui/UIConfirmPopup.hpp"
#include "game/ui/UIMainMenu.hpp"
#include "support/FieldOf.hpp"
#include "support/ScratchDataFolder.hpp"
#include "toolkit/ui/UIMenusController.hpp"

// Records the offers instead of showing the popup's counters.
class OfferProbePopup : public UIIdleRewardPopup {
public:
    int offers = 0;
    int64_t amount = 0;
    std::function<void()> collect;
    DoubleAction doubling;

    void ShowWithRewards(int64_t currencyWon, std::function<void()> onCollect,
                         DoubleAction onDouble) override {
        ++offers;
        amount = currencyWon;
        collect = std::move(onCollect);
        doubling = std::move(onDouble);
        UIMenu::Show();
    }
};
ENGINE_REGISTER_COMPONENT(OfferProbePopup, UIIdleRewardPopup);

namespace {

using Engine::SceneObject;
using QEL::Toolkit::UI::UIIncrementableCounter;

const SavedDataTUType kJump(SavedDataTUCategory::UPGRADE, "upgrade_jump");
const SavedDataTUType kFuel(SavedDataTUCategory::UPGRADE, "upgrade_fuel");

UpgradableValueBase Upgrade(const char* id, std::vector<int64_t> costs, int maxLevel) {
    UpgradableValueBase upgrade;
    upgrade.typeId = id;
    upgrade.caption = id;
    upgrade.costs = std::move(costs);
    upgrade.postCostInc = 1000;
    upgrade.maxLevel = maxLevel;
    upgrade.levels.push_back(UpgradableLevelBase{1.0f});
    return upgrade;
}

// The application (save, inventory, upgrades; no run) and a main menu with counters, hints, a
// quit question and a shop whose button template carries every part of a button.
struct MenuScene {
    MenuScene() {
        RegisterGameTypes();
        upgrades.upgradableList = {Upgrade("upgrade_jump", {100, 200}, 2),
                                   Upgrade("upgrade_fuel", {500}, -1)};
        Engine::World& world = ui.world;

        SceneObject* appObject = world.CreateObject("App");
        appObject->SetActive(false);
        store = appObject->AddComponent<SavedDataController>();
        inventory = appObject->AddComponent<AppInventoryController>();
        inventory->savedDataController = store;
        app = appObject->AddComponent<AppController>();
        app->savedDataController = store;
        app->appInventoryController = inventory;
        app->def = &upgrades;
        appObject->SetActive(true);

        buttonAnimations.AddBool("CanUpgrade");
        buttonAnimations.AddTrigger("Upgrade");
        buttonAnimations.AddTrigger("NotEnoughCurrency");
        buttonTemplate = Engine::SceneObject::CreateDetached("UpgradeButton");
        auto* b = buttonTemplate->AddComponent<UIUpgradeButton>();
        buttonTemplate->AddComponent<Engine::UIImage>();
        b->button = buttonTemplate->AddComponent<Engine::Button>();
        b->animator = buttonTemplate->AddComponent<Engine::Animator>();
        b->animator->runtimeAnimatorController = &buttonAnimations;
        for (auto [name, field] :
             {std::pair{"Title", &b->title}, {"Level", &b->level}, {"Cost", &b->costText}}) {
            auto child = Engine::SceneObject::CreateDetached(name);
            *field = child->AddComponent<TextWrapper>();
            buttonTemplate->AttachChild(std::move(child));
        }

        SceneObject* root = ui.Element("UI", {0, 0}, {1080, 1920});
        root->SetActive(false);
        root->AddComponent<QEL::Toolkit::UI::UIMenusController>();
        SceneObject* menuObject = ui.Element("MainMenu", {0, 0}, {1080, 1920}, root);
        menu = menuObject->AddComponent<UIMainMenu>();
        SceneObject* counters = world.CreateObject("Counters", menuObject);
        menu->level = Counter(counters, "Level");
        menu->bestScore = Counter(counters, "Best");
        menu->firstTuto = world.CreateObject("FirstTuto", menuObject);
        menu->tuto = world.CreateObject("Tuto", menuObject);
        SceneObject* shopObject = ui.Element("Shop", {0, -700}, {780, 350}, menuObject);
        shop = shopObject->AddComponent<UIUpgradeMenu>();
        shop->buttonsCont = &ui.Element("Buttons", {0, 0}, {780, 350}, shopObject)->GetTransform();
        shop->upgradeButtonPrefab = b;
        menu->upgradeMenu = shop;
        SceneObject* popupObject = ui.Element("QuitGame", {0, 0}, {700, 500}, root);
        popupObject->SetActive(false);
        quit = popupObject->AddComponent<UIConfirmPopup>();
        menu->quitConfirmPopup = quit;
        root->SetActive(true);
        menu->Setup(app);
        quit->Setup(app);
    }
    ~MenuScene() { ui.world.Clear(); }

    UIIncrementableCounter* Counter(SceneObject* parent, const char* name) {
        SceneObject* o = ui.world.CreateObject(name, parent);
        auto* counter = o->AddComponent<UIIncrementableCounter>();
        FieldOf<Engine::Ref<TextWrapper>>(*counter, "text") = o->AddComponent<TextWrapper>();
        return counter;
    }
    UIUpgradeButton* ButtonOf(const SavedDataTUType& type) {
        for (auto& button : shop->buttons)
            if (button && button->Type() == type) return button.Get();
        return nullptr;
    }
    void Coins(int64_t count) { inventory->SetCount(SavedDataTUType::CURRENCY, count); }
    void Level(const SavedDataTUType& type, int64_t level) {
        inventory->SetCount(type, level);
        app->UpgradableController()->UpdateCurrentLevelsHandler();
    }
    size_t ChildButtons() const { return shop->buttonsCont->GetSceneObject()->Children().size(); }

    Engine::LogCapture log;  // no run controller: the application says so
    ScratchDataFolder data;
    UITest::UIWorld ui;
    UpgradableDef upgrades;
    Engine::AnimatorController buttonAnimations;
    std::unique_ptr<SceneObject> buttonTemplate;
    SavedDataController* store = nullptr;
    AppInventoryController* inventory = nullptr;
    AppController* app = nullptr;
    UIMainMenu* menu = nullptr;
    UIUpgradeMenu* shop = nullptr;
    UIConfirmPopup* quit = nullptr;
};

// Each button shows "LVL" and the 1-based level, the price with the coin or "MAX", and is
// pressable (animator and button alike) only when the coins pay the price below the maximum.
TEST(UIUpgradeButton, ShowsLevelAndPriceAndIsPressableOnlyWhenAffordableBelowTheMaximum) {
    struct Case {
        const char* name;
        SavedDataTUType type;
        int64_t level;
        int64_t coins;
        const char* levelText;
        const char* cost;
        bool can;
    };
    const Case cases[] = {
        {"affordable", kJump, 0, 100, "LVL 1", "100 <sprite name=coin>", true},
        {"one coin short", kJump, 1, 199, "LVL 2", "200 <sprite name=coin>", false},
        {"at the maximum, rich", kJump, 2, 100000, "LVL 3", "MAX", false},
        {"no maximum, past the cost list", kFuel, 4, 1000, "LVL 5", "1000 <sprite name=coin>", true},
        {"no maximum, poor", kFuel, 40, 0, "LVL 41", "1000 <sprite name=coin>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuScene s;
        s.Level(c.type, c.level);
        s.Coins(c.coins);
        s.menu->Show();
        UIUpgradeButton* button = s.ButtonOf(c.type);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->level->text(), c.levelText);
        EXPECT_EQ(button->costText->text(), c.cost);
        EXPECT_EQ(button->button->interactable, c.can);
        EXPECT_EQ(button->animator->GetBool("CanUpgrade"), c.can);
    }
}

// A tap on an affordable button pays the price, raises the level and the buttons follow; a
// price that the coins no longer pay at the tap only sets "NotEnoughCurrency".
TEST(UIUpgradeButton, BuysTheNextLevelOrRefusesWithoutChangingAnything) {
    MenuScene s;
    s.Coins(150);
    s.menu->Show();
    UIUpgradeButton* jump = s.ButtonOf(kJump);
    ASSERT_NE(jump, nullptr);
    int bought = 0;
    jump->onUpgrade.AddListener([&] { ++bought; });
    jump->button->Press();
    EXPECT_EQ(s.inventory->GetCount(SavedDataTUType::CURRENCY), 50);
    EXPECT_EQ(s.inventory->GetCount(kJump), 1);
    EXPECT_EQ(bought, 1);
    EXPECT_TRUE(jump->animator->IsTriggerSet("Upgrade"));
    EXPECT_EQ(jump->level->text(), "LVL 2");
    EXPECT_EQ(jump->costText->text(), "200 <sprite name=coin>");
    EXPECT_FALSE(jump->button->interactable) << "50 coins do not pay 200";

    // The coins fall between the last refresh and the tap (no announcement): refused.
    s.store->SavedData().inventory.SetCount(SavedDataTUType::CURRENCY, 10);
    UIUpgradeButton* fuel = s.ButtonOf(kFuel);
    fuel->button->interactable = true;
    fuel->button->Press();
    EXPECT_TRUE(fuel->animator->IsTriggerSet("NotEnoughCurrency"));
    EXPECT_FALSE(fuel->animator->IsTriggerSet("Upgrade"));
    EXPECT_EQ(s.inventory->GetCount(kFuel), 0);
    EXPECT_EQ(s.inventory->GetCount(SavedDataTUType::CURRENCY), 10);
}

// Every show rebuilds the shop: as many buttons as upgrades, in their order, each in its own
// column; the buttons of the earlier show are gone and no longer follow the inventory.
TEST(UIUpgradeMenu, ShowingTheMenuTwiceBuildsTheSameButtonsAndTheOldOnesStopReacting) {
    MenuScene s;
    s.Coins(0);
    s.menu->Show();
    ASSERT_EQ(s.shop->buttons.size(), 2u);
    Engine::Ref<UIUpgradeButton> old = s.shop->buttons[0];
    const size_t listening = s.app->UpgradableController()->onUpgrade.Count();
    s.menu->Show();
    EXPECT_EQ(s.shop->buttons.size(), 2u);
    EXPECT_EQ(s.ChildButtons(), 2u);
    EXPECT_FALSE(old) << "the first show's button is destroyed";
    EXPECT_EQ(s.shop->buttons[0]->Type(), kJump);
    EXPECT_EQ(s.shop->buttons[1]->Type(), kFuel);
    auto* first = s.shop->buttons[0]->GetSceneObject()->GetComponent<Engine::RectTransform>();
    auto* second = s.shop->buttons[1]->GetSceneObject()->GetComponent<Engine::RectTransform>();
    EXPECT_EQ(first->GetAnchorMax().x, 0.5f);
    EXPECT_EQ(second->GetAnchorMin().x, 0.5f);
    EXPECT_EQ(s.app->UpgradableController()->onUpgrade.Count(), listening)
        << "the destroyed buttons dropped their subscriptions";

    // The live buttons follow a change of the coins; nothing calls into the destroyed ones.
    s.Coins(500);
    EXPECT_TRUE(s.ButtonOf(kFuel)->button->interactable);
    EXPECT_TRUE(s.ButtonOf(kJump)->button->interactable);
}

// The level counter shows the index plus one and the best score at once; the first-time hint
// shows only before the first level, the usual one from the second on.
TEST(UIMainMenu, ShowsLevelAndBestScoreAndTheFirstLaunchHintOnlyOnTheFirstLevel) {
    for (int64_t level : {0, 1, 7}) {
        SCOPED_TRACE(level);
        MenuScene s;
        s.inventory->SetCount(SavedDataTUType::LEVEL_IDX, level);
        s.inventory->SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 345);
        s.menu->Show();
        EXPECT_EQ(s.menu->level->currentValue(), level + 1);
        EXPECT_EQ(s.menu->bestScore->currentValue(), 345);
        EXPECT_EQ(s.menu->firstTuto->IsActiveSelf(), level == 0);
        EXPECT_EQ(s.menu->tuto->IsActiveSelf(), level != 0);
    }
}

// The back key on the main menu asks whether to quit: no closes the question and keeps the
// game, yes asks the application to close.
TEST(UIMainMenu, TheBackKeyAsksWhetherToQuitAndYesClosesTheGame) {
    MenuScene s;
    s.menu->Show();
    s.ui.world.GetInput().QueueKeyUp(Engine::KeyCode::Escape);
    s.ui.world.Tick(UITest::UIWorld::kFrame);
    ASSERT_TRUE(s.quit->GetSceneObject()->IsActiveSelf());
    s.quit->Cancel();
    EXPECT_FALSE(s.ui.world.QuitRequested());
    EXPECT_TRUE(s.menu->GetSceneObject()->IsActiveSelf());

    s.ui.world.GetInput().QueueKeyUp(Engine::KeyCode::Escape);
    s.ui.world.Tick(UITest::UIWorld::kFrame);
    ASSERT_TRUE(s.quit->GetSceneObject()->IsActiveSelf());
    s.quit->Confirm();
    EXPECT_TRUE(s.ui.world.QuitRequested());
}

// With idle earnings waiting, the popup opens in the first frame with the amount and a collect
// action that pays it, and no doubling without a video; it is not offered again while open, and
// once it is off with nothing pending the idle controller's flag is reset every frame.
TEST(UIMainMenu, OpensTheIdlePopupWhenEarningsWaitAndOnlyThen) {
    constexpr int64_t kHour = 3600 * Engine::Clock::kTicksPerSecond;
    constexpr int64_t kNow = 639'158'832'000'000'000;
    MenuScene s;
    s.ui.world.GetClock().SetUtcNowTicks(kNow);
    MetaDef meta;
    meta.idleConf = {600, 7200, 3};
    SceneObject* idleObject = s.ui.world.CreateObject("Idle");
    idleObject->SetActive(false);
    auto* idle = idleObject->AddComponent<IdleController>();
    idle->savedDataController = s.store;
    idle->appInventoryController = s.inventory;
    idle->metaDef = &meta;
    idleObject->SetActive(true);
    s.store->SavedData().lastIdleGetTime = kNow - 2 * kHour;
    idle->InitIdle(60.0f);  // the first start after two hours away: 120 coins
    s.app->idleController = idle;
    SceneObject* popupObject =
        s.ui.Element("IdleReward", {0, 0}, {700, 700}, s.menu->GetSceneObject()->GetParent());
    popupObject->SetActive(false);
    auto* popup = popupObject->AddComponent<OfferProbePopup>();
    popup->Setup(s.app);
    s.menu->idleRewardsPopup = popup;

    s.menu->Show();
    s.ui.world.Tick(UITest::UIWorld::kFrame);
    ASSERT_EQ(popup->offers, 1);
    EXPECT_EQ(popup->amount, 120);
    EXPECT_FALSE(popup->doubling) << "no rewarded video in this build";
    s.ui.world.Tick(UITest::UIWorld::kFrame);
    EXPECT_EQ(popup->offers, 1) << "not offered again while open";

    popup->collect();
    EXPECT_EQ(s.inventory->GetCount(SavedDataTUType::CURRENCY), 120);
    popup->DisableNow();
    s.ui.world.Tick(UITest::UIWorld::kFrame);
    EXPECT_EQ(popup->offers, 1) << "nothing pending after the collect";
    EXPECT_FALSE(idle->ShouldGiveIdleRewards());
}

}  // namespace
