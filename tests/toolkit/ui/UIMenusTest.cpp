// The menu framework: showing and hiding through the animator's triggers or at once, the open
// menus' stack, the back key reaching the topmost menu that accepts it, and the controller's
// default menu and HideAllExcept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/World.hpp"
#include "support/FieldOf.hpp"
#include "toolkit/ui/UIMenusController.hpp"

namespace {

using Engine::SceneObject;
using QEL::Toolkit::UI::UIMenuBase;
using QEL::Toolkit::UI::UIMenusController;

// A root with a controller and menus below it; the controller is created when Build runs.
struct MenuScene {
    MenuScene() {
        root = world.CreateObject("Root");
        // The root stays off while a test adds menus and fills their fields, so the controller
        // starts only once Build switches on a finished tree.
        root->SetActive(false);
        // Two animator controllers: one knows only the Show trigger, the other Show and Hide. A
        // menu's way of hiding depends on which of them its animator uses.
        show.AddTrigger("Show");
        both.AddTrigger("Show");
        both.AddTrigger("Hide");
    }
    // Without a parent the menu goes directly below the root. Its name is the object's name, which
    // is also what the events and Stack report.
    UIMenuBase* Menu(const std::string& name, bool hideOnBack = false, SceneObject* parent = nullptr) {
        SceneObject* o = world.CreateObject(name, parent ? parent : root);
        auto* menu = o->AddComponent<UIMenuBase>();
        FieldOf<bool>(*menu, "hideOnBack") = hideOnBack;
        // The listeners capture this, so a scene must not be copied or moved once it has menus.
        menu->onShow.AddListener([this](const std::string& n) { events.push_back("show " + n); });
        menu->onHide.AddListener([this](const std::string& n) { events.push_back("hide " + n); });
        return menu;
    }
    // The animator keeps the address of the controller it is given, so pass one that stays alive
    // while the animator is in use, such as the scene's own members.
    Engine::Animator* Animate(UIMenuBase* menu, Engine::AnimatorController& animatorController) {
        auto* animator = menu->GetSceneObject()->AddComponent<Engine::Animator>();
        animator->runtimeAnimatorController = &animatorController;
        FieldOf<Engine::Ref<Engine::Animator>>(*menu, "animator") = animator;
        return animator;
    }
    // Call this once, after the menus and their fields are ready. The default menu has to be set
    // before the root goes on, because starting the controller shows it and hides the others.
    UIMenusController* Build(UIMenuBase* defaultMenu = nullptr) {
        controller = root->AddComponent<UIMenusController>();
        controller->defaultMenu = defaultMenu;
        root->SetActive(true);
        // Drops the events of that start, so a test sees only those its own calls raise.
        events.clear();
        return controller;
    }
    // Names from the bottom of the stack to the top; an entry whose menu is gone appears as "?".
    std::vector<std::string> Stack() const {
        std::vector<std::string> names;
        for (const auto& m : controller->popupStack) names.push_back(m ? m->GetSceneObject()->Name() : "?");
        return names;
    }
    // The menus react to the release of the key, and the tick is what delivers it.
    void Back() {
        world.GetInput().QueueKeyUp(Engine::KeyCode::Escape);
        world.Tick(0.02f);
    }

    Engine::World world;
    Engine::AnimatorController show;
    Engine::AnimatorController both;
    SceneObject* root = nullptr;
    UIMenusController* controller = nullptr;
    std::vector<std::string> events;
};

TEST(UIMenuBase, WithoutAUsableAnimatorShowAndHideSwitchTheMenuAtOnce) {
    // The two ways to have no usable animator: none assigned, or one whose controller has both
    // triggers but whose object is switched off.
    for (bool animatorOff : {false, true}) {
        SCOPED_TRACE(animatorOff ? "animator's object off" : "no animator");
        MenuScene s;
        UIMenuBase* menu = s.Menu("Shop");
        SceneObject* extra = s.world.CreateObject("Extra");
        extra->SetActive(false);
        FieldOf<Engine::Ref<SceneObject>>(*menu, "toEnableOnShow") = extra;
        if (animatorOff) {
            // The animator sits on a child, so it can be switched off while the menu's own object
            // is still free to go on and off.
            SceneObject* holder = s.world.CreateObject("AnimatorHolder", menu->GetSceneObject());
            auto* animator = holder->AddComponent<Engine::Animator>();
            animator->runtimeAnimatorController = &s.both;
            FieldOf<Engine::Ref<Engine::Animator>>(*menu, "animator") = animator;
            holder->SetActive(false);
        }
        s.Build();
        // No default menu was given, so the start has hidden this one, and Show has to switch it
        // on.
        EXPECT_FALSE(menu->GetSceneObject()->IsActiveSelf());

        menu->Show();
        EXPECT_TRUE(menu->GetSceneObject()->IsActiveSelf());
        EXPECT_TRUE(extra->IsActiveSelf());
        EXPECT_EQ(s.Stack(), std::vector<std::string>{"Shop"});
        menu->Hide();
        EXPECT_FALSE(menu->GetSceneObject()->IsActiveSelf());
        EXPECT_TRUE(extra->IsActiveSelf()) << "the extra object is never switched off";
        EXPECT_TRUE(s.Stack().empty());
        // One event for each call; the hide at the start is missing because Build cleared it.
        EXPECT_EQ(s.events, (std::vector<std::string>{"show Shop", "hide Shop"}));
    }
}

TEST(UIMenuBase, AnimatesInWithShowAndOutOnlyWithHide) {
    MenuScene s;
    UIMenuBase* onlyShow = s.Menu("OnlyShow");
    UIMenuBase* animated = s.Menu("Animated");
    // The first animator knows only Show, the second both triggers, so the same calls to Hide
    // below take different paths.
    Engine::Animator* a1 = s.Animate(onlyShow, s.show);
    Engine::Animator* a2 = s.Animate(animated, s.both);
    s.Build();

    onlyShow->Show();
    animated->Show();
    EXPECT_TRUE(a1->IsTriggerSet("Show"));
    EXPECT_TRUE(a2->IsTriggerSet("Show"));

    onlyShow->Hide();
    EXPECT_FALSE(onlyShow->GetSceneObject()->IsActiveSelf()) << "no Hide parameter: off at once";
    animated->Hide();
    EXPECT_TRUE(animated->GetSceneObject()->IsActiveSelf()) << "stays on until its hide animation ends";
    EXPECT_TRUE(a2->IsTriggerSet("Hide"));
    // Hide also clears the Show left over from before, so the two triggers are not pending
    // together.
    EXPECT_FALSE(a2->IsTriggerSet("Show"));
    // The animated menu is still visible here but has already left the stack: it leaves when Hide
    // is called, not when the animation ends.
    EXPECT_TRUE(s.Stack().empty());

    animated->Show();
    EXPECT_FALSE(a2->IsTriggerSet("Hide")) << "showing resets the pending Hide";
    // Switches the object off directly, although this animator has a Hide trigger that Hide would
    // have used.
    animated->DisableNow();
    EXPECT_FALSE(animated->GetSceneObject()->IsActiveSelf());
}

TEST(UIMenuBase, AMenuShownTwiceIsStackedTwiceAndOneHideRemovesBoth) {
    MenuScene s;
    UIMenuBase* a = s.Menu("A");
    UIMenuBase* b = s.Menu("B");
    s.Build();
    a->Show();
    b->Show();
    // Show adds an entry without looking for an earlier one, while Hide removes every entry of its
    // menu, so B alone is left.
    a->Show();
    EXPECT_EQ(s.Stack(), (std::vector<std::string>{"A", "B", "A"}));
    a->Hide();
    EXPECT_EQ(s.Stack(), std::vector<std::string>{"B"});
}

TEST(UIMenusController, TheBackKeyClosesOnlyTheTopmostMenuThatAcceptsIt) {
    struct Case {
        const char* name;
        std::vector<bool> hideOnBack;  // menus shown in order, the last on top
        std::vector<std::string> stackAfter;
    };
    // The search runs from the top down and stops at the first menu that accepts the key. With
    // {true, false}, M1 on top refuses, M0 below it closes, and M1 stays.
    const Case cases[] = {
        {"empty stack", {}, {}},
        {"no menu accepts it", {false, false}, {"M0", "M1"}},
        {"two accept it: only the top closes", {true, true}, {"M0"}},
        {"the top refuses: the one below closes", {true, false}, {"M1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuScene s;
        std::vector<UIMenuBase*> menus;
        for (size_t i = 0; i < c.hideOnBack.size(); ++i)
            menus.push_back(s.Menu("M" + std::to_string(i), c.hideOnBack[i]));
        s.Build();
        // Shown in the order they were made, so the menu with the highest number is on top.
        for (UIMenuBase* m : menus) m->Show();
        s.Back();
        EXPECT_EQ(s.Stack(), c.stackAfter);
        // A second frame without a new key event. In the row where two menus accept the key, M0
        // would close here if the release were still seen.
        s.world.Tick(0.02f);  // the key is released once
        EXPECT_EQ(s.Stack(), c.stackAfter);
    }
}

TEST(UIMenusController, CollectsEveryMenuBelowItAndShowsTheDefaultOne) {
    MenuScene s;
    // A menu on the controller's own object belongs to the collection too. It is not made through
    // Menu, so it has no listeners and adds nothing to the events.
    UIMenuBase* own = s.root->AddComponent<UIMenuBase>();
    UIMenuBase* main = s.Menu("Main");
    SceneObject* group = s.world.CreateObject("Popups", s.root);
    // The popup's parent is off even after Build, so it is found only because the search includes
    // inactive objects.
    group->SetActive(false);
    UIMenuBase* popup = s.Menu("Popup", false, group);
    UIMenusController* controller = s.Build(main);

    ASSERT_EQ(controller->AllSubMenus().size(), 3u);
    // The order is that of the tree: the controller's own object first, then the children as they
    // were created.
    EXPECT_EQ(controller->AllSubMenus()[0].Get(), own);
    EXPECT_EQ(controller->AllSubMenus()[1].Get(), main);
    EXPECT_EQ(controller->AllSubMenus()[2].Get(), popup);
    EXPECT_EQ(popup->GetMenuController(), controller);
    EXPECT_TRUE(main->GetSceneObject()->IsActiveSelf());
    EXPECT_EQ(s.Stack(), std::vector<std::string>{"Main"});

    // With an empty exception every menu goes, the default one included, hidden ones again.
    controller->HideAllExcept(nullptr);
    EXPECT_FALSE(main->GetSceneObject()->IsActiveSelf());
    EXPECT_EQ(s.events, (std::vector<std::string>{"hide Main", "hide Popup"}));
    EXPECT_TRUE(s.Stack().empty());
    s.events.clear();
    // Main is already hidden, but as the exception it gets no further hide event, while the popup
    // gets another one.
    controller->HideAllExcept(main);
    EXPECT_EQ(s.events, std::vector<std::string>{"hide Popup"});
}

TEST(UIMenusController, WithoutADefaultMenuEveryMenuStartsHidden) {
    MenuScene s;
    UIMenuBase* a = s.Menu("A");
    UIMenuBase* b = s.Menu("B");
    // Built without a default menu, so nothing is left out when the menus are hidden at the start,
    // and nothing reaches the stack.
    s.Build();
    EXPECT_FALSE(a->GetSceneObject()->IsActiveSelf());
    EXPECT_FALSE(b->GetSceneObject()->IsActiveSelf());
    EXPECT_TRUE(s.Stack().empty());
}

}  // namespace
