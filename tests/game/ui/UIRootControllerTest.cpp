// The interface root: every game menu set up with the application controller, the main menu
// shown on the first frame, and each application or run event showing its screen and hiding
// every other menu (the victory screen only once the win is booked).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/ui/RichText.hpp"
#include "game/core/AppController.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/core/CoreController.hpp"
#include "game/ui/UIHud.hpp"
#include "game/ui/UIMenu.hpp"
#include "game/ui/UIRootController.hpp"
#include "support/FieldOf.hpp"
#include "support/ShippedGame.hpp"
#include "toolkit/ui/UIMenusController.hpp"

// Counts its set-ups.
class SetupProbeMenu : public UIMenu {
public:
    int setups = 0;
    AppController* seen = nullptr;

protected:
    void OnSetup() override {
        ++setups;
        seen = appController.Get();
    }
};
ENGINE_REGISTER_COMPONENT(SetupProbeMenu, UIMenu);

namespace {

using Engine::SceneObject;

// The application and run controllers sit on inactive objects: only their events are used.
struct RootScene {
    explicit RootScene(bool withGameOver = true) {
        SceneObject* controllers = world.CreateObject("Controllers");
        controllers->SetActive(false);
        core = world.CreateObject("Core", controllers)->AddComponent<CoreController>();
        app = world.CreateObject("App", controllers)->AddComponent<AppController>();
        app->coreGame = core;

        SceneObject* canvas = world.CreateObject("UI");
        canvas->SetActive(false);
        for (const char* name : {"MainMenu", "CoreGame", "GameOver", "Victory", "Popup"}) {
            menus.push_back(world.CreateObject(name, canvas)->AddComponent<SetupProbeMenu>());
        }
        canvas->AddComponent<QEL::Toolkit::UI::UIMenusController>();
        root = canvas->AddComponent<UIRootController>();
        FieldOf<Engine::Ref<AppController>>(*root, "appController") = app;
        root->mainMenu = menus[0];
        root->coreGame = menus[1];
        root->gameOver = withGameOver ? menus[2] : nullptr;
        root->victory = menus[3];
        canvas->SetActive(true);
    }
    // The names of the menus switched on.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        for (const UIMenu* m : menus)
            if (m->GetSceneObject()->IsActiveSelf()) names.push_back(m->GetSceneObject()->Name());
        return names;
    }

    Engine::World world;
    CoreController* core = nullptr;
    AppController* app = nullptr;
    std::vector<SetupProbeMenu*> menus;
    UIRootController* root = nullptr;
};

TEST(UIRootController, SetsUpEveryMenuAndShowsTheMainMenuOnTheFirstFrame) {
    RootScene s;
    for (const SetupProbeMenu* m : s.menus) {
        EXPECT_EQ(m->setups, 1);
        EXPECT_EQ(m->seen, s.app);
    }
    EXPECT_TRUE(s.Shown().empty());
    s.world.Tick(0.02f);
    EXPECT_EQ(s.Shown(), std::vector<std::string>{"MainMenu"});
}

TEST(UIRootController, EachEventShowsItsScreenAndHidesTheOthers) {
    RootScene s;
    s.world.Tick(0.02f);
    s.menus[4]->Show();  // a popup open on the main menu
    struct Case {
        const char* name;
        Engine::Event<>* event;
        std::vector<std::string> shown;
        size_t logged;
    };
    const Case cases[] = {
        {"run started", &s.core->onGameStarted, {"CoreGame"}, 1},
        {"game over", &s.core->onGameOver, {"GameOver"}, 1},
        {"revive", &s.core->onRevive, {"CoreGame"}, 1},
        {"run won, not yet booked", &s.core->onGameWon, {"CoreGame"}, 0},
        {"level cleared", &s.app->onLevelCleared, {"Victory"}, 1},
        {"back to the menu", &s.app->onGameExited, {"MainMenu"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::LogCapture log;
        c.event->Invoke();
        EXPECT_EQ(s.Shown(), c.shown);
        // One line per menu shown, none for those hidden; a win not yet booked shows nothing.
        EXPECT_EQ(log.Count("Menu shown: ", Engine::LogLevel::Info), c.logged);
        if (c.logged > 0) {
            EXPECT_TRUE(log.Contains("Menu shown: " + c.shown.front()));
        }
    }
}

TEST(UIRootController, AnEmptyScreenHidesEveryMenu) {
    RootScene s(false);
    s.world.Tick(0.02f);
    s.core->onGameOver.Invoke();
    EXPECT_TRUE(s.Shown().empty());
}

// The shipped scene starts on the main menu, opened once: the application's first run shows it
// and the interface root's first frame leaves it be.
TEST(UIRootController, TheShippedSceneShowsEachMenuOnceAtStart) {
    ShippedGame::Scene game;
    for (int i = 0; i < 3; ++i) game.world.Tick(0.02f);
    std::map<std::string, int> shown;
    for (const Engine::LogEntry& entry : game.quiet.Entries()) {
        const std::string prefix = "Menu shown: ";
        if (entry.message.rfind(prefix, 0) == 0) ++shown[entry.message.substr(prefix.size())];
    }
    EXPECT_EQ(shown, (std::map<std::string, int>{{"MainMenu", 1}}));
    auto* menus = game.world.FindObjectOfType<QEL::Toolkit::UI::UIMenusController>();
    ASSERT_NE(menus, nullptr);
    ASSERT_EQ(menus->popupStack.size(), 1u);
    EXPECT_EQ(menus->popupStack.front()->GetSceneObject()->Name(), "MainMenu");
}

// The shipped scene's coin total is set up while the canvas is being created, before its label
// is active: it still shows the player's coins from the first frame, and later banked coins.
TEST(UIRootController, TheShippedHudShowsTheCoinTotalFromTheFirstFrame) {
    ShippedGame::Scene game;
    auto* hud = game.world.FindObjectOfType<UIHud>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->uiCoins && hud->uiCoins->coinsCounter);
    auto* label = hud->uiCoins->coinsCounter->GetSceneObject()->GetComponent<Engine::RichText>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text.rfind("0 ", 0), 0u) << "'" << label->text << "'";

    auto* inventory = game.world.FindObjectOfType<AppInventoryController>();
    ASSERT_NE(inventory, nullptr);
    inventory->WinCurrencies(37);
    for (int i = 0; i < 150; ++i) game.world.Tick(0.02f);
    EXPECT_EQ(label->text.rfind("37 ", 0), 0u) << "'" << label->text << "'";
}

}  // namespace
