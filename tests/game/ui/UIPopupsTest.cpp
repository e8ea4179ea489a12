// The popups between runs: leaving the victory screen through the unlock popup (exactly at the
// unlocking level) or the teaser, each running its caller's action once with the HUD off while
// open; the teaser's percentage and gauges filling from empty; the teaser widget; and the idle
// popup's offer, paid once and only at the end of its hide animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ScreensScene.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "game/core/SavedDataController.hpp"
#include "game/meta/IdleController.hpp"
#include "game/meta/MetaDef.hpp"
#include "game/ui/UIIdleRewardPopup.hpp"
#include "game/ui/UITeaser.hpp"
#include "game/ui/UITeaserPopup.hpp"
#include "game/ui/UIUnlockReward.hpp"
#include "game/ui/UIVictory.hpp"
#include "toolkit/ui/UIMenusController.hpp"

namespace {

using Engine::SceneObject;
using QEL::Toolkit::UI::UIIncrementableCounter;
using QEL::Toolkit::UI::UIIncrementableGauge;
using ScreensTesting::ScreensScene;

// Vehicles unlock at levels 0, 3 and 6.
struct PopupScene : ScreensScene {
    // The save, the vehicle list and the idle controller are put on the application before any
    // menu is set up, so Setup(app) already finds them there.
    PopupScene() {
        store = world.CreateObject("Save", controllers)->AddComponent<SavedDataController>();
        app->savedDataController = store;
        // A vehicle per unlock level. The list in meta takes the raw pointer before the unique_ptr
        // is moved into vehicles; the move hands over ownership but leaves the object at the same
        // address, so the reference in meta stays good.
        for (int64_t level : {0, 3, 6}) {
            auto vehicle = std::make_unique<VehicleDataDef>();
            vehicle->SetName("vehicles/data/Car" + std::to_string(level));
            FieldOf<int64_t>(*vehicle, "unlockLevel") = level;
            meta.Vehicles.emplace_back(vehicle.get());
            vehicles.push_back(std::move(vehicle));
        }
        app->metaDef = &meta;
        idle = world.CreateObject("Idle", controllers)->AddComponent<IdleController>();
        app->idleController = idle;

        ui = world.CreateObject("UI");
        // Switched off while the objects below are built and back on once every reference is
        // assigned, so nothing in the interface becomes active half wired.
        ui->SetActive(false);
        menus = ui->AddComponent<QEL::Toolkit::UI::UIMenusController>();
        hud = world.CreateObject("Hud", ui)->AddComponent<UIHud>();
        victory = world.CreateObject("Victory", ui)->AddComponent<UIVictory>();

        unlock = world.CreateObject("Unlock", ui)->AddComponent<UIUnlockReward>();
        unlock->preview = Child(unlock, "Preview")->AddComponent<Engine::UIImage>();
        unlock->title = Child(unlock, "Title")->AddComponent<TextWrapper>();
        unlock->message = Child(unlock, "Message")->AddComponent<TextWrapper>();
        // The two continue variants are bare objects, because the tests look only at which of them
        // is switched on.
        unlock->continueOnly = Child(unlock, "Continue");
        unlock->continueShop = Child(unlock, "Shop");
        // The unlock popup and the teaser share this one HUD, so a test can check the same object
        // whichever popup opened.
        unlock->hud = hud;

        teaser = world.CreateObject("Teaser", ui)->AddComponent<UITeaserPopup>();
        teaser->futureWeaponRewardRatio = Child(teaser, "Ratio")->AddComponent<TextWrapper>();
        teaser->futureWeaponRewardGauge = Child(teaser, "Gauge")->AddComponent<UIIncrementableGauge>();
        teaser->futureWeaponRewardGauge2 = Child(teaser, "Gauge2")->AddComponent<UIIncrementableGauge>();
        teaser->futureWeaponRewardThumbnail = Child(teaser, "Picture")->AddComponent<Engine::UIImage>();
        teaser->futureWeaponRewardThumbnailBackground =
            Child(teaser, "Back")->AddComponent<Engine::UIImage>();
        teaser->title = Child(teaser, "Title")->AddComponent<TextWrapper>();
        teaser->hud = hud;

        victory->unlockReward = unlock;
        victory->teaserPopup = teaser;
        ui->SetActive(true);
        // Setup runs last, after the wiring and the activation. It reaches only the menus that
        // exist by now: a popup or widget that a test adds later has to be given its own Setup
        // call.
        for (UIMenu* menu : ui->GetComponentsInChildren<UIMenu>(true)) menu->Setup(app);
    }
    // The name matters as well as the parent: IdleScene::Shows later looks controls up by the
    // names given here.
    SceneObject* Child(Engine::Component* parent, const std::string& name) {
        return world.CreateObject(name, parent->GetSceneObject());
    }
    // Writes the level straight into the saved inventory without raising any event, so the tests
    // call it before they show or set up what reads it.
    void SetLevel(int64_t level) { store->SavedData().inventory.SetCount(SavedDataTUType::LEVEL_IDX, level); }
    // Reads the object's own switch and leaves its parents out, so the answer reflects what was
    // done to this screen itself.
    static bool On(const Engine::Component* c) { return c->GetSceneObject()->IsActiveSelf(); }

    SavedDataController* store = nullptr;
    // Declared before meta on purpose: members are destroyed in reverse order, so the list of
    // references goes before the vehicles it points to.
    std::vector<std::unique_ptr<VehicleDataDef>> vehicles;
    MetaDef meta;
    IdleController* idle = nullptr;
    SceneObject* ui = nullptr;
    QEL::Toolkit::UI::UIMenusController* menus = nullptr;
    UIHud* hud = nullptr;
    UIVictory* victory = nullptr;
    UIUnlockReward* unlock = nullptr;
    UITeaserPopup* teaser = nullptr;
};

// Each row follows the whole way out: the victory screen's Continue either leaves directly or
// opens a popup holding the exit as its callback, and that popup's own Continue then runs it. The
// exits counter shows when, and how often, the exit really happened.
TEST(UIPopups, LeavingTheVictoryGoesThroughTheUnlockPopupOnlyAtTheUnlockingLevelElseTheTeaser) {
    struct Case {
        int64_t level;  // after the win is booked
        bool unlockShown;
        bool teaserShown;
    };
    // With unlocks at 0, 3 and 6, levels 3 and 6 match an unlock exactly. Level 4 lies between two
    // of them, so there is a next vehicle to tease. Level 7 is past the last one, which leaves
    // neither popup anything to show.
    const Case cases[] = {{3, true, false}, {4, false, true}, {6, true, false}, {7, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // A new scene for each row, so exits starts at zero and no popup is left open from the row
        // before.
        PopupScene s;
        s.SetLevel(c.level);
        s.victory->Show();
        s.victory->Continue();
        EXPECT_EQ(PopupScene::On(s.unlock), c.unlockShown);
        EXPECT_EQ(PopupScene::On(s.teaser), c.teaserShown);
        const bool popup = c.unlockShown || c.teaserShown;
        EXPECT_EQ(s.exits, popup ? 0 : 1) << "straight back to the menu only without a popup";
        EXPECT_FALSE(PopupScene::On(s.victory)) << "the victory screen is hidden either way";
        // The HUD and the popups take turns: it is off exactly while one of them is open.
        EXPECT_EQ(PopupScene::On(s.hud), !popup);
        if (!popup) continue;

        if (c.unlockShown) {
            EXPECT_FALSE(s.unlock->continueShop->IsActiveSelf());
            EXPECT_TRUE(s.unlock->continueOnly->IsActiveSelf());
            // Compared letter for letter, so the spelling has to stay the same here and where the
            // popup takes its title from.
            EXPECT_EQ(s.unlock->title->text(), "new_vehicule");
            EXPECT_NE(s.unlock->preview->sprite.Get(), nullptr) << "a picture even without a renderer";
            s.unlock->Continue();
        } else {
            s.teaser->Continue();
        }
        // Closing the popup has to do two things, bring the HUD back and run the stored exit; the
        // next line checks the second.
        EXPECT_TRUE(PopupScene::On(s.hud));
        EXPECT_EQ(s.exits, 1);
        // Hidden again (as the main menu's arrival does): the callback has already run.
        s.unlock->Hide();
        // Both popups are hidden, including the one this row never opened, and neither may run the
        // exit again: a callback kept after its first run would bring exits to 2.
        s.teaser->Hide();
        EXPECT_EQ(s.exits, 1);
    }
}

TEST(UIPopups, TeaserShowsThePercentageAndFillsBothGaugesFromEmpty) {
    PopupScene s;
    s.SetLevel(5);  // two thirds of the way from 3 to 6
    // Both gauges start at 0.9, so the zeros read after Show prove that it empties them; with
    // untouched gauges a zero could be just the starting value.
    for (UIIncrementableGauge* g :
         {s.teaser->futureWeaponRewardGauge.Get(), s.teaser->futureWeaponRewardGauge2.Get()})
        g->QuickResetToLevel(0, 0.9f);
    ASSERT_TRUE(s.teaser->ShouldShow());
    s.teaser->Show([] {});
    // Level 5 is (5 - 3) / (6 - 3) = 0.667 of the way, and 66.7 rounds up to 67. The text is final
    // at once, while the gauges still have to fill.
    EXPECT_EQ(s.teaser->futureWeaponRewardRatio->text(), "67%");
    EXPECT_EQ(s.teaser->title->text(), "next_unlock");
    EXPECT_FLOAT_EQ(s.teaser->futureWeaponRewardGauge->CurrentValue(), 0.0f);
    EXPECT_FLOAT_EQ(s.teaser->futureWeaponRewardGauge2->CurrentValue(), 0.0f);
    // The filling is animated, so the gauges are read only after enough time for it to finish.
    s.Run(2.0f);
    EXPECT_NEAR(s.teaser->futureWeaponRewardGauge->CurrentValue(), 2.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(s.teaser->futureWeaponRewardGauge2->CurrentValue(), 2.0f / 3.0f, 1e-4f);
    Engine::Sprite* picture = s.teaser->futureWeaponRewardThumbnail->sprite.Get();
    ASSERT_NE(picture, nullptr);
    // The background must use the very same sprite as the picture; the pointers are compared, so a
    // lookalike copy would fail.
    EXPECT_EQ(s.teaser->futureWeaponRewardThumbnailBackground->sprite.Get(), picture);

    // Whole percentages, halves up.
    const std::pair<float, const char*> texts[] = {
        {0.0f, "0%"}, {0.125f, "13%"}, {0.994f, "99%"}, {1.0f, "100%"}};
    // 0.125 is exact in binary, so 12.5 is a true tie and shows the rounding going up to 13. 0.994
    // gives 99.4 and stays at 99, short of a full 100.
    for (const auto& [ratio, text] : texts) EXPECT_EQ(UITeaserPopup::RatioText(ratio), text) << ratio;
}

TEST(UIPopups, TeaserWidgetCountsTheLevelsLeftHidesItsTextAtTheEndAndGoesWithNothingLeft) {
    struct Case {
        int64_t level;
        bool shown;
        float ratio;
        bool textShown;
        std::string text;
    };
    // At level 5 one level is left before 6. At level 3 the count is 3 - 3 = 0, so the gauge is
    // full and the text is hidden. At level 7 no vehicle remains; the test stops after checking
    // that the widget is off, so the other values of that row are never read.
    const Case cases[] = {
        {5, true, 2.0f / 3.0f, true, "1"},
        {3, true, 1.0f, false, "0"},  // the vehicle of level 3 is the next one, fully reached
        {7, false, 0.0f, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        PopupScene s;
        // The level comes before Setup, because Setup alone fills this widget in; there is no Show
        // call to refresh it afterwards.
        s.SetLevel(c.level);
        SceneObject* o = s.world.CreateObject("TeaserWidget", s.ui);
        auto* widget = o->AddComponent<UITeaser>();
        widget->futureWeaponRewardRatio = s.Child(widget, "Text")->AddComponent<TextWrapper>();
        widget->futureWeaponRewardGauge = s.Child(widget, "Gauge")->AddComponent<UIIncrementableGauge>();
        widget->futureWeaponRewardThumbnail = s.Child(widget, "Picture")->AddComponent<Engine::UIImage>();
        widget->Setup(s.app);
        EXPECT_EQ(o->IsActiveSelf(), c.shown);
        if (!c.shown) continue;
        // Without a localization service the text is the number of levels left.
        EXPECT_EQ(widget->futureWeaponRewardRatio->text(), c.text);
        // The text is written even when it is hidden: the level 3 row expects "0" on a label that
        // is switched off.
        EXPECT_EQ(PopupScene::On(widget->futureWeaponRewardRatio.Get()), c.textShown);
        EXPECT_NE(widget->futureWeaponRewardThumbnail->sprite.Get(), nullptr);
        s.Run(2.0f);
        EXPECT_NEAR(widget->futureWeaponRewardGauge->CurrentValue(), c.ratio, 1e-4f);
    }
}

// The idle popup with a hide animation that calls HideDone at its end (or none), and the payments
// its collect action makes.
struct IdleScene : PopupScene {
    explicit IdleScene(bool hideAnimation) {
        popup = world.CreateObject("Idle", ui)->AddComponent<UIIdleRewardPopup>();
        popup->currency = Child(popup, "Amount")->AddComponent<UIIncrementableCounter>();
        FieldOf<Engine::Ref<SceneObject>>(*popup, "collectBtn") = Child(popup, "Collect");
        FieldOf<Engine::Ref<SceneObject>>(*popup, "doubleBtn") = Child(popup, "Double");
        popup->Setup(app);
        // Without the animation the popup's animator field stays empty, which is the case the last
        // test needs.
        if (hideAnimation) {
            hide.SetLength(0.3f);
            // The event sits at 0.3 s, the full length of the clip, so HideDone is called when the
            // hide has played out and not during it.
            hide.AddEvent({0.3f, "HideDone", {}});
            controller.AddTrigger("Show");
            controller.AddTrigger("Hide");
            controller.AddState("Shown");
            controller.AddState("Hiding", &hide);
            // The Hide trigger leads to Hiding from whatever state the controller is in. No
            // transition here waits for Show, which is only declared.
            controller.AddAnyStateTransition("Hiding").When(Engine::AnimatorConditionMode::If, "Hide");
            auto* animator = popup->GetSceneObject()->AddComponent<Engine::Animator>();
            animator->runtimeAnimatorController = &controller;
            FieldOf<Engine::Ref<Engine::Animator>>(*popup, "animator") = animator;
        }
        idle->AddOnWinCurrencies([this](int, glm::vec3) { ++announced; });
    }
    // Without a double action the popup receives an empty std::function, and that alone tells it
    // not to offer doubling. The offer is 240 coins either way.
    void Offer(bool withDouble) {
        UIIdleRewardPopup::DoubleAction twice;
        if (withDouble)
            twice = [this](std::function<void(bool)> done) {
                // Counts the request and keeps the callback instead of calling it, so a test can
                // end the video when it likes, for example after a tap on collect.
                ++asked;
                videos.push_back(std::move(done));
            };
        popup->ShowWithRewards(
            240, [this] { ++paid; }, twice);
    }
    // Control is the name of a direct child made in the constructor, such as "Collect" or
    // "Double". The result of Find is used straight away, so the name must exist.
    bool Shows(const char* control) {
        return popup->GetSceneObject()->GetTransform().Find(control)->GetSceneObject()->IsActiveSelf();
    }

    // The clip and the controller are members because their addresses are passed on in the
    // constructor; as locals they would be gone before the animation played.
    Engine::AnimationClip hide{"IdleHide"};
    Engine::AnimatorController controller{"IdlePopup"};
    UIIdleRewardPopup* popup = nullptr;
    std::vector<std::function<void(bool)>> videos;
    // Three separate counts: videos requested, runs of the popup's collect action, and win
    // announcements from the idle controller. They count calls and not coins, so a doubled payment
    // still adds one to paid.
    int asked = 0;
    int paid = 0;
    int announced = 0;
};

TEST(UIIdleRewardPopup, OffersCollectingAndDoublingOnlyWithADoubleAction) {
    for (bool withDouble : {true, false}) {
        SCOPED_TRACE(withDouble ? "video ready" : "no video");
        IdleScene s(true);
        s.Offer(withDouble);
        EXPECT_TRUE(PopupScene::On(s.popup));
        EXPECT_FALSE(s.popup->collected);
        EXPECT_TRUE(s.Shows("Collect"));
        EXPECT_EQ(s.Shows("Double"), withDouble);
        s.Run(1.0f);
        EXPECT_EQ(s.popup->currency->currentValue(), 240);
        // With a double action this only queues a video and the popup stays open waiting for its
        // result. Without one the call does nothing, so the popup is open in both cases.
        s.popup->DoubleAndQuit();
        EXPECT_EQ(s.videos.size(), withDouble ? 1u : 0u) << "no double action, nothing asked";
        EXPECT_TRUE(PopupScene::On(s.popup));
    }
}

TEST(UIIdleRewardPopup, PaysOnceAtTheEndOfTheHideWhateverTheTaps) {
    struct Case {
        const char* name;
        std::vector<std::string> taps;
        bool videoSeen;
        int asked;
    };
    // "video" in the taps means that the pending video ends, with videoSeen as its result; rows
    // without that step never use the flag. The third row has the video end after the choice was
    // already made by collecting, and still only one payment may follow.
    const Case cases[] = {
        {"collect twice", {"collect", "collect"}, false, 0},
        {"double watched, then collect", {"double", "video", "collect"}, true, 1},
        {"double, collect while the video plays, then it ends", {"double", "collect", "video"}, true, 1},
        {"double declined, then collect", {"double", "video", "collect"}, false, 1},
        {"collect, then double", {"collect", "double"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IdleScene s(true);
        s.Offer(true);
        for (const std::string& tap : c.taps) {
            if (tap == "collect") s.popup->CollectAndQuit();
            if (tap == "double") s.popup->DoubleAndQuit();
            if (tap == "video") {
                // The callback is copied out and its entry removed before the call, so a callback
                // that asked for another video would not disturb the entry being handled.
                auto done = s.videos.front();
                s.videos.erase(s.videos.begin());
                done(c.videoSeen);
                if (!c.videoSeen) {
                    EXPECT_FALSE(s.popup->collected) << "a declined video leaves the offer open";
                    EXPECT_TRUE(s.Shows("Double"));
                }
            }
        }
        // No tick has run since the taps, so the hide animation has not moved yet and its closing
        // event cannot have fired.
        EXPECT_EQ(s.paid, 0) << "nothing before the hide has played";
        EXPECT_TRUE(PopupScene::On(s.popup));
        // Half a second is enough for the 0.3 s clip and its event.
        s.Run(0.5f);
        EXPECT_FALSE(PopupScene::On(s.popup));
        EXPECT_EQ(s.paid, 1);
        EXPECT_EQ(s.announced, 1);
        EXPECT_EQ(s.asked, c.asked) << "a double after the choice asks for no video";
        s.popup->HideDone();
        EXPECT_EQ(s.paid, 1) << "a second end of hide pays nothing";
    }
}

TEST(UIIdleRewardPopup, WithoutAHideAnimationThePopupGoesAtOnceAndNeverPays) {
    IdleScene s(false);
    s.Offer(false);
    s.popup->CollectAndQuit();
    // Checked before any tick: with no animation to wait for, the popup switches itself off within
    // the call.
    EXPECT_FALSE(PopupScene::On(s.popup));
    s.Run(1.0f);
    EXPECT_EQ(s.paid, 0) << "HideDone is the hide animation's to call";
    // The announcement does not depend on HideDone, unlike the payment, which is why the two
    // counts differ here.
    EXPECT_EQ(s.announced, 1);
}

}  // namespace
