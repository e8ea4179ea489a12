// The in-run screen and the coin total: the score label set from the run's total, the combo's
// sum and reset, the tutorial prompts, the quit confirmation freezing and restoring time, the
// section strip's markers, and coin bursts capped at maxPoppingCoins and spread in time.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "ScreensScene.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/AppController.hpp"
#include "game/core/AppInventoryController.hpp"
#include "game/levelgen/LevelBuilderMultipleSections.hpp"
#include "game/levelgen/Section.hpp"
#include "game/ui/UICoins.hpp"
#include "game/ui/UICombo.hpp"
#include "game/ui/UIConfirmPopup.hpp"
#include "game/ui/UICoreGame.hpp"
#include "game/ui/UILevelSectionsProgression.hpp"
#include "game/ui/UISection.hpp"
#include "support/ShippedGame.hpp"

// A builder whose level is whatever the test says.
class StripBuilder : public LevelBuilderMultipleSections {
public:
    // Puts the sections in place directly, with no level built. The using line makes the index
    // setter callable from tests, which play the part of the run's progress.
    void SetLevel(SectionList sections) { currentLevelPrefabs = std::move(sections); }
    using LevelBuilderMultipleSections::SetCurrentSectionIndex;
};
ENGINE_REGISTER_COMPONENT(StripBuilder, LevelBuilderMultipleSections);

namespace {

using Engine::SceneObject;
using QEL::Toolkit::UI::UIIncrementableCounter;
using ScreensTesting::ScreensScene;

struct HudScene : ScreensScene {
    HudScene() {
        // The builder goes below the inactive controllers, so it builds nothing by itself; the
        // screen just reads its sections and index.
        builder = world.CreateObject("Builder", controllers)->AddComponent<StripBuilder>();
        core->levelBuilder = builder;
        SceneObject* ui = world.CreateObject("UI");
        // Kept inactive until the screen's references are filled in, for the components may read
        // them as they start.
        ui->SetActive(false);
        SceneObject* screen = world.CreateObject("CoreGame", ui);
        hud = screen->AddComponent<UICoreGame>();
        hud->score = world.CreateObject("Score", screen)->AddComponent<UIIncrementableCounter>();
        hud->level = world.CreateObject("Level", screen)->AddComponent<UIIncrementableCounter>();
        hud->keepPressed = world.CreateObject("KeepPressed", screen);
        hud->keepHold = world.CreateObject("KeepHold", screen);
        hud->release = world.CreateObject("Release", screen);
        SceneObject* popup = world.CreateObject("Quit", ui);
        hud->quitConfirmPopup = popup->AddComponent<UIConfirmPopup>();
        SceneObject* strip = world.CreateObject("Strip", screen);
        sections = strip->AddComponent<UILevelSectionsProgression>();
        sections->startSection = world.CreateObject("Start", strip)->AddComponent<UISection>();
        sections->sectionsCont = &world.CreateObject("Markers", strip)->GetTransform();
        // The template sits beside the Markers container and not in it, so ChildCount on the
        // container counts the copies alone. It is inactive, so it never shows as a marker itself.
        SceneObject* prefab = world.CreateObject("MarkerTemplate", strip);
        prefab->AddComponent<UISection>();
        prefab->SetActive(false);
        sections->sectionPrefab = prefab->GetComponent<UISection>();
        hud->sectionsProgression = sections;
        SceneObject* comboObject = world.CreateObject("Combo", ui);
        comboObject->AddComponent<Engine::RectTransform>();
        comboCounter = world.CreateObject("Value", comboObject)->AddComponent<UIIncrementableCounter>();
        comboObject->SetActive(false);
        // The root is activated while the screen and the popup are still switched on, so their
        // components get to start. Both are then hidden, the state in which Setup and Show expect
        // to find them.
        ui->SetActive(true);
        screen->SetActive(false);
        popup->SetActive(false);
        hud->Setup(app);
        // The combo is added last, on an object that is still inactive, so that its controller and
        // counter are set before it starts.
        combo = comboObject->AddComponent<UICombo>();
        combo->coreController = core;
        combo->counter = comboCounter;
        comboObject->SetActive(true);
    }
    void Score(int points) {
        core->scoreController->IncScore(points, nullptr, ScoreController::ScoreType::DEFAULT_SCORE);
    }

    StripBuilder* builder = nullptr;
    UICoreGame* hud = nullptr;
    UILevelSectionsProgression* sections = nullptr;
    UICombo* combo = nullptr;
    UIIncrementableCounter* comboCounter = nullptr;
};

TEST(UICoreGame, TheScoreLabelShowsTheRunsTotalAndTheComboSumsUntilAScoreWithoutPoints) {
    HudScene s;
    s.Score(40);  // before the screen: the show starts the label from 0 anyway
    s.hud->Show();
    // Right after the show the label reads 0 although the run already has 40 points. It takes the
    // total with the next score.
    EXPECT_EQ(s.hud->score->currentValue(), 0);
    struct Step {
        int points;
        int64_t total;
        int combo;
    };
    // Points, then total and combo, starting from 40. 10 and 5 raise both to 55; 0 leaves the
    // total and ends the combo; 7 starts a new one at 7; -3 lowers the total to 59 and ends it
    // again. The label must follow the total, since adding up the points seen since the show would
    // give 10 after the first step.
    const Step steps[] = {{10, 50, 50}, {5, 55, 55}, {0, 55, 0}, {7, 62, 7}, {-3, 59, 0}};
    // The combo started with the first 40.
    EXPECT_EQ(s.combo->scoreInc, 40);
    for (const Step& step : steps) {
        s.Score(step.points);
        // 18 frames are enough for the counters to finish counting up to their new values, which
        // are then compared exactly.
        s.Run(0.3f);
        EXPECT_EQ(s.hud->score->currentValue(), step.total) << step.points;
        EXPECT_EQ(s.combo->scoreInc, step.combo) << step.points;
        EXPECT_EQ(s.comboCounter->currentValue(), step.combo);
    }
}

// The shipped in-run screen carries the combo label: hidden until a score, then showing the sum
// and fading out again.
TEST(UICoreGame, TheShippedScreenShowsTheComboSumAndFadesIt) {
    ShippedGame::Scene game;
    auto* screen = game.world.FindObjectOfType<UICoreGame>(true);
    ASSERT_NE(screen, nullptr);
    auto* combo = screen->GetComponentInChildren<UICombo>(true);
    ASSERT_NE(combo, nullptr) << "no combo label on the in-run screen";
    screen->Show();
    // One frame lets the combo start and find the run's controller, which the next line checks.
    game.world.Tick(0.02f);
    ASSERT_EQ(combo->coreController.Get(), game.core);
    ASSERT_TRUE(combo->counter && combo->anim);
    auto* group = combo->GetSceneObject()->GetComponent<Engine::CanvasGroup>();
    auto* label = combo->counter->GetSceneObject()->GetComponent<Engine::Text>();
    ASSERT_TRUE(group && label);
    EXPECT_EQ(group->alpha, 0.0f);

    // Each score is followed by 0.4 seconds of frames. The label must still be visible then, and
    // the second score must join the first: 12 + 30 gives "+42", where a restarted sum would show
    // "+30".
    for (int points : {12, 30}) {
        game.core->scoreController->IncScore(points, nullptr, ScoreController::ScoreType::DEFAULT_SCORE);
        for (int i = 0; i < 20; ++i) game.world.Tick(0.02f);
        EXPECT_GT(group->alpha, 0.5f);
    }
    EXPECT_EQ(label->text, "+42");
    // Two more seconds without a score are enough for the label to fade out completely.
    for (int i = 0; i < 100; ++i) game.world.Tick(0.02f);
    EXPECT_EQ(group->alpha, 0.0f);
}

// The level label and the section strip name the level being played: the saved one, or the one
// the game was started at (the saved level stays as it was).
TEST(UICoreGame, TheLevelLabelShowsThePlayedLevel) {
    struct Case {
        std::optional<int64_t> startLevel;
        int64_t shown;
    };
    // Levels are stored from 0 and shown from 1. With no start level the saved level 0 shows as 1;
    // a start level of 4 shows as 5.
    for (const Case& c : {Case{std::nullopt, 1}, Case{4, 5}}) {
        ShippedGame::Scene game;
        auto* app = game.world.FindObjectOfType<AppController>(true);
        auto* screen = game.world.FindObjectOfType<UICoreGame>(true);
        ASSERT_TRUE(app && screen && screen->level);
        ASSERT_EQ(app->GetPlayerLevel(), 0);
        // The start level is read when the game restarts, so it is set before Restart.
        app->firstLevel = c.startLevel;
        app->Restart();
        // 0.6 seconds of frames let the restart reach the run and the level counter settle.
        for (int i = 0; i < 30; ++i) game.world.Tick(0.02f);
        ASSERT_TRUE(screen->GetSceneObject()->IsActiveInHierarchy());
        EXPECT_EQ(screen->level->currentValue(), c.shown);
        // The section strip starts at the played level.
        UILevelSectionsProgression* strip = screen->sectionsProgression.Get();
        // The label is a chain of optional references, so each is checked before the text is read.
        ASSERT_TRUE(strip && strip->startSection && strip->startSection->levelTxt);
        EXPECT_EQ(strip->startSection->levelTxt->text(), std::to_string(c.shown));
        EXPECT_EQ(app->GetPlayerLevel(), 0);
    }
}

TEST(UICoreGame, ShowingResetsThePromptsAndCountsTheLevelFromOne) {
    HudScene s;
    s.hud->Show();
    // The event is raised as the run's controller would do it. Each prompt follows its own event,
    // so keepHold stays hidden here.
    s.core->onActiveTutoKeepPress.Invoke(true);
    s.core->onActiveTutoRelease.Invoke(true);
    EXPECT_TRUE(s.hud->keepPressed->IsActiveSelf());
    EXPECT_FALSE(s.hud->keepHold->IsActiveSelf());
    EXPECT_TRUE(s.hud->release->IsActiveSelf());
    s.core->onActiveTutoKeepPress.Invoke(false);
    EXPECT_FALSE(s.hud->keepPressed->IsActiveSelf());
    // The release prompt was left on, as if the run had ended in the middle of the tutorial.
    // Showing the screen again has to hide it.
    s.hud->Show();
    EXPECT_FALSE(s.hud->release->IsActiveSelf());
    s.Run(0.3f);
    EXPECT_EQ(s.hud->level->currentValue(), 1);
}

TEST(UICoreGame, QuittingFreezesTheRunCancelRestoresItsTimeScaleConfirmSetsOne) {
    struct Case {
        float scale;
        bool confirm;
        float after;
    };
    // Cancelling brings back the scale from before the popup, 0.5 or 1, and not a fixed 1, so slow
    // motion goes on as it was. Confirming sets 1 even from 0.5, so the slow motion doesn't leak
    // out of the run.
    for (const Case c : {Case{0.5f, false, 0.5f}, Case{1.0f, false, 1.0f}, Case{0.5f, true, 1.0f}}) {
        HudScene s;
        s.ads->interstitials.clear();
        s.hud->Show();
        s.world.GetClock().SetTimeScale(c.scale);
        s.hud->TryQuit();
        EXPECT_EQ(s.world.GetClock().TimeScale(), 0.0f);
        ASSERT_TRUE(s.hud->quitConfirmPopup->GetSceneObject()->IsActiveSelf());
        if (c.confirm) {
            s.hud->quitConfirmPopup->Confirm();
            // VideoAdapter holds the callback until a test finishes the ad, so the interstitial is
            // still waiting for the rest of this case.
            EXPECT_EQ(s.ads->interstitials.size(), 1u) << "an interstitial before leaving";
        } else {
            // Going back counts as cancelling, and true says that the popup has handled it.
            EXPECT_TRUE(s.hud->quitConfirmPopup->OnBack());
        }
        EXPECT_EQ(s.world.GetClock().TimeScale(), c.after);
        // No exit is counted in either case: a cancel stays in the run, and after a confirm the ad
        // hasn't ended yet.
        EXPECT_EQ(s.exits, 0);
        EXPECT_FALSE(s.hud->quitConfirmPopup->GetSceneObject()->IsActiveSelf());
    }
}

TEST(UILevelSectionsProgression, OneMarkerPerSectionLitUpToTheCurrentOne) {
    HudScene s;
    // The five sections are empty entries, since the strip needs just their number.
    s.builder->SetLevel(SectionList(5));
    s.hud->Show();
    ASSERT_EQ(s.sections->sections.size(), 5u);
    EXPECT_EQ(s.sections->sectionsCont->ChildCount(), 5u);
    EXPECT_TRUE(s.sections->startSection->IsComplete());
    struct Case {
        int current;
        bool completed;  // onSectionCompleted, else onSectionChanged
        std::vector<int> complete;
    };
    // Completing section 2 lights 0 to 2, while merely entering it lights 0 and 1. The two cases
    // for section 2 follow each other, so the second also proves that a lit marker goes dark
    // again.
    const Case cases[] = {
        {0, false, {}}, {2, true, {0, 1, 2}}, {2, false, {0, 1}}, {4, true, {0, 1, 2, 3, 4}}};
    for (const Case& c : cases) {
        // The events carry no index. The strip asks the builder for it, so the index is set before
        // the event is raised.
        s.builder->SetCurrentSectionIndex(c.current);
        (c.completed ? s.core->onSectionCompleted : s.core->onSectionChanged).Invoke();
        std::vector<int> complete;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(s.sections->sections[i]->IsCurrent(), i == c.current) << i;
            if (s.sections->sections[i]->IsComplete()) complete.push_back(i);
        }
        EXPECT_EQ(complete, c.complete) << "current " << c.current;
    }
    // A new run rebuilds the strip rather than adding to it.
    s.builder->SetLevel(SectionList(3));
    s.hud->Show();
    // The old markers may leave their container only at the end of a frame, so a few frames pass
    // before the children are counted.
    s.Run(0.1f);
    EXPECT_EQ(s.sections->sections.size(), 3u);
    EXPECT_EQ(s.sections->sectionsCont->ChildCount(), 3u);
}

struct CoinsScene : ScreensScene {
    CoinsScene() {
        inventory = world.CreateObject("Inventory", controllers)->AddComponent<AppInventoryController>();
        app->appInventoryController = inventory;
        SceneObject* ui = world.CreateObject("UI");
        ui->SetActive(false);
        coins = ui->AddComponent<UICoins>();
        coins->coinsCounter = world.CreateObject("Total", ui)->AddComponent<UIIncrementableCounter>();
        coins->currencyTargetPos = world.CreateObject("Target", ui)->AddComponent<Engine::RectTransform>();
        coins->poppingCont = &world.CreateObject("Popping", ui)->GetTransform();
        SceneObject* coin = world.CreateObject("CoinTemplate", ui);
        coin->AddComponent<Engine::RectTransform>();
        auto* move = coin->AddComponent<QEL::Toolkit::UI::UIMoveToTarget>();
        // A flight of 60 seconds is far longer than any of these tests, so no coin arrives and
        // leaves the container. That lets Popped count all the coins released so far.
        FieldOf<float>(*move, "animDuration") = 60.0f;
        FieldOf<bool>(*move, "autoStart") = false;
        move->XCurve() = Engine::AnimationCurve::Linear(0, 0, 1, 1);
        // The template is inactive and lies outside the Popping container, so it is neither seen
        // nor counted.
        coin->SetActive(false);
        coins->poppingCurrencyPrefab = move;
        ui->SetActive(true);
        coins->Setup(app);
    }
    size_t Popped() const { return coins->poppingCont->ChildCount(); }
    AppInventoryController* inventory = nullptr;
    UICoins* coins = nullptr;
};

TEST(UICoins, ABurstPopsAtMostMaxPoppingCoinsSpreadOverTheGroupDuration) {
    struct Case {
        int count;
        int popped;
        float span;  // game time until the next burst may pop
    };
    // minPoppinCoinDT 0.05, maxPoppingCoinGroupDuration 2, maxPoppingCoins 100.
    const Case cases[] = {{250, 100, 2.0f}, {60, 60, 2.0f}, {10, 10, 0.5f}, {1, 1, 0.05f}, {0, 0, 0.0f}};
    for (const Case& c : cases) {
        CoinsScene s;
        s.coins->minPoppinCoinDT = 0.05f;
        s.coins->maxPoppingCoinGroupDuration = 2.0f;
        s.coins->maxPoppingCoinGroupDelta = {0.5f, 0.5f, 1.0f};
        // Moves the clock past 0, so that with nothing queued the next pop time lies behind now.
        // The max below turns that negative wait into 0, as the case with no coins expects.
        s.Run(0.5f);
        const float now = s.world.GetClock().Time();
        s.inventory->OnWinCurrency(c.count, nullptr);
        // A burst of nothing leaves the queue as it was.
        EXPECT_NEAR(std::max(0.0f, s.coins->nextPoppingCoinMinTime - now), c.span, 1e-3f) << c.count;
        EXPECT_LE(s.Popped(), 1u) << "the first coin pops at once, the others wait their turn";
        // Halfway through the span some coins must still be waiting, which shows that they are
        // spread out. With one or two coins that can't be told, so those cases are skipped.
        s.Run(c.span * 0.5f);
        if (c.popped > 2) {
            EXPECT_LT(s.Popped(), static_cast<size_t>(c.popped));
        }
        // The extra tenth of a second covers the last coin, which pops on a frame and not at its
        // exact time.
        s.Run(c.span * 0.5f + 0.1f);
        EXPECT_EQ(s.Popped(), static_cast<size_t>(c.popped)) << c.count;
    }
}

TEST(UICoins, ABurstDuringABurstQueuesBehindIt) {
    CoinsScene s;
    s.coins->minPoppinCoinDT = 0.1f;
    s.coins->maxPoppingCoinGroupDuration = 0.5f;
    s.Run(0.5f);
    const float now = s.world.GetClock().Time();
    s.inventory->OnWinCurrency(5, nullptr);
    s.inventory->OnWinCurrency(5, nullptr);
    // Five coins at 0.1 seconds take 0.5, just at the cap of one group. The second burst starts
    // where the first ends, so the wait is 1.0 and the cap applies to each burst, not to the
    // queue.
    EXPECT_NEAR(s.coins->nextPoppingCoinMinTime - now, 1.0f, 1e-3f);
    // The first burst pops at about 0, 0.1, 0.2, 0.3 and 0.4, and the second begins at 0.5, so
    // 0.45 falls between them. By 1.05 the last coin, due at 0.9, is out too.
    s.Run(0.45f);
    EXPECT_EQ(s.Popped(), 5u);
    s.Run(0.6f);
    EXPECT_EQ(s.Popped(), 10u);
}

}  // namespace
