// The run controller, the input routing and the camera rig, driven as a player would: warm up,
// Go, then press, drag and release over frames with the hand-driven clock.
#include <gtest/gtest.h>

#include "../runner/RunnerTestLevel.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/TypeInfo.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UIImage.hpp"
#include "game/core/CamController.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/InputController.hpp"
#include "game/core/ScoreController.hpp"
#include "game/core/TestTrack.hpp"
#include "game/levelgen/ProgressionDef.hpp"
#include "game/runner/AIManager.hpp"
#include "game/runner/AISpawner.hpp"
#include "game/runner/AIZombie.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/PlayerAnim.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"
#include "support/RunnerTemplate.hpp"

using RunnerTesting::Level;

namespace {

// Sets a declared (possibly private) reference field through the data layer's declaration.
template <typename T, typename V>
void SetField(T& component, const char* name, V value) {
    void* self = &component;
    // The field is found by its declared name, and the cast below trusts that V is exactly the
    // stored type, so callers wrap raw pointers in Engine::Ref first. The assertion returns from
    // this helper only; the calling constructor or test goes on.
    const Engine::FieldInfo* field = Engine::TypeInfoOf<T>().FindField(name, self);
    ASSERT_NE(field, nullptr) << name;
    *static_cast<V*>(field->access(self)) = value;
}

// A listener that records the notifications it gets.
struct Recorder : IInputsListener {
    // Each entry holds the kind of notification and the x coordinate alone, in order of arrival,
    // so a whole gesture can be compared as one list.
    std::vector<std::string> calls;
    void InputDown(glm::vec3 p) override { calls.push_back(fmt::format("down {}", p.x)); }
    void InputMove(glm::vec3 p) override { calls.push_back(fmt::format("move {}", p.x)); }
    void InputUp() override { calls.push_back("up"); }
    void InputCancel() override { calls.push_back("cancel"); }
};

// A level with the run controller, its input controller, a run container and start and end points.
struct RunScene {
    // Builds everything a warm-up needs before the run object is activated: the progression, the
    // runner prefab, the container and the two end points.
    RunScene() {
        level.coreDef->SetName("core/CoreDef");
        progression->levels.push_back({});
        SetField(*level.coreDef, "progression", Engine::Ref<ProgressionDef>(progression.get()));
        level.Settle();

        // The scene owns the template and the definition only points at its Player, so the
        // template has to live as long as warm-ups can copy it.
        runnerTemplate = MakeRunnerTemplate();
        level.coreDef->player.prefab = runnerTemplate->GetComponent<Player>();

        Engine::SceneObject* run = level.world.CreateObject("Run", level.root);
        container = level.world.CreateObject("DynamicCont", level.root);
        start = level.world.CreateObject("StartPoint", level.root);
        end = level.world.CreateObject("EndPoint", level.root);
        // The start point stays where it was created, at z 0, so the run is 100 long and a
        // runner's z reads as a percentage of it.
        end->GetTransform().SetPosition({0, 0, 100});
        run->SetActive(false);  // fields first, then the creation calls
        core = run->AddComponent<CoreController>();
        core->def = level.coreDef.get();
        SetField(*core, "dynamicCont", Engine::Ref<Engine::Transform>(&container->GetTransform()));
        SetField(*core, "startPoint", Engine::Ref<Engine::Transform>(&start->GetTransform()));
        SetField(*core, "endPoint", Engine::Ref<Engine::Transform>(&end->GetTransform()));
        score = run->AddComponent<ScoreController>();
        core->scoreController = score;
        // A value the test can recognise later, when it reads the multiplier back through the
        // run's currencies controller.
        level.coreDef->currencies.currencyMultiplier = 3;
        input = run->AddComponent<InputController>();
        SetField(*input, "core", Engine::Ref<CoreController>(core));
        // Activation comes after the references to the definition, the points, the score and the
        // core are in place, because creation code may read them.
        run->SetActive(true);
        level.Settle();
    }

    void Down(float x, float y = 400) { level.FingerDown(x, y); }
    void Move(float x, float y = 400) { level.FingerMove(x, y); }
    void Up() { level.FingerUp(); }

    // Members are destroyed in reverse order, so the template and the progression go before the
    // level. The raw pointers below own nothing.
    Level level;
    std::unique_ptr<ProgressionDef> progression = std::make_unique<ProgressionDef>();
    std::unique_ptr<Engine::SceneObject> runnerTemplate;
    Engine::SceneObject* container = nullptr;
    Engine::SceneObject* start = nullptr;
    Engine::SceneObject* end = nullptr;
    CoreController* core = nullptr;
    ScoreController* score = nullptr;
    InputController* input = nullptr;
};

// The scene is a base of its own, apart from the test class, so that a test can also build further
// scenes as plain local objects.
class RunTest : public ::testing::Test, public RunScene {};

}  // namespace

TEST_F(RunTest, WarmupSeedRules) {
    struct Case {
        const char* name;
        bool replay;
        int64_t first;
        bool sameSeed;
    };
    std::vector<Case> cases = {
        {"first warm-up at level 0 replays the creation seed", true, 0, true},
        {"without replay level 0 draws a new seed", false, 0, false},
        {"a first warm-up at level 5 draws a new seed", true, 5, false},
    };
    for (const Case& c : cases) {
        // A warm-up changes the seed and the current level, so each row needs its own scene to
        // count as a first warm-up.
        RunScene fresh;  // a controller just created
        fresh.progression->replaySameLevelsAfterGameOver = c.replay;
        // The controller already has a seed after creation; the first row checks that warming up
        // level 0 leaves this one in place.
        int created = fresh.core->currentSeed;
        // The seed drawn next is the clock-seeded generator's next number; a new seed differs.
        fresh.core->Warmup(c.first);
        // Comparing the two booleans makes the row fail both when a seed changes that should stay
        // and when it stays but should change.
        EXPECT_EQ(fresh.core->currentSeed == created, c.sameSeed) << c.name;
        EXPECT_EQ(fresh.core->CurrentLevelIdx(), c.first);
    }
}

TEST_F(RunTest, SeedsOfSuccessiveLevelsFollowFromThePreviousSeedAndAReplayKeepsIt) {
    core->Warmup(0);
    // Taken after the first warm-up, because this is the seed that the replay and the next level
    // are measured against.
    int seed0 = core->currentSeed;
    core->Go();
    core->Warmup(0);  // after a game over, the same level
    EXPECT_EQ(core->currentSeed, seed0);
    core->Warmup(1);
    // The expected seed is worked out afresh: one number drawn from a generator seeded with the
    // previous seed. The replay in between must therefore not have drawn anything.
    EXPECT_EQ(core->currentSeed, Engine::SeededRandom(seed0).Next());
    progression->replaySameLevelsAfterGameOver = false;
    int seed1 = core->currentSeed;
    core->Warmup(1);
    // The chain goes on from the seed of level 1, not from that of level 0, even though the level
    // index has not changed.
    EXPECT_EQ(core->currentSeed, Engine::SeededRandom(seed1).Next()) << "a new layout of the same level";
}

TEST_F(RunTest, WarmupCreatesTheRunnerAtTheOriginAndTheNextWarmupReplacesIt) {
    int warmups = 0;
    core->onWarmup.AddListener([&] { ++warmups; });
    core->Warmup(0);
    // A Ref turns false once its object is destroyed, so it can still be tested after the runner
    // has gone, where a raw pointer would dangle.
    Engine::Ref<Player> first(core->CurrentPlayer());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetTransform().GetPosition(), glm::vec3(0.0f));
    EXPECT_EQ(first->GetSceneObject()->GetParent(), container);
    core->Warmup(0);
    level.world.Tick(0.02f);  // the old runner goes at the end of the frame
    EXPECT_FALSE(first);
    EXPECT_TRUE(core->CurrentPlayer() != nullptr);
    // Counted after the tick, as the removal of the old runner is deferred; one child means that
    // only the new runner is left.
    EXPECT_EQ(container->ChildCount(), 1u);
    EXPECT_EQ(warmups, 2);
}

TEST_F(RunTest, GoRaisesOnGameStartedWhileStillWarmingUpThenEntersTheGame) {
    Engine::LogCapture capture;
    core->Warmup(0);
    GameStateType* seen = nullptr;
    // The state is read inside the callback, because by the time Go returns the machine has
    // already moved on to GS_STARTED.
    core->onGameStarted.AddListener([&] { seen = core->GameStateMachine.CurrentState(); });
    core->Go();
    EXPECT_EQ(seen, &core->GS_WARMUP);
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_STARTED);
    EXPECT_TRUE(capture.Contains("Enter Game", Engine::LogLevel::Info));
}

TEST_F(RunTest, OnlyTheStartedStateHasAnInputListener) {
    core->Warmup(0);
    EXPECT_EQ(core->GetCurrentInputsListener(), nullptr);
    core->Go();
    EXPECT_EQ(core->GetCurrentInputsListener(), core->CurrentPlayer());
    // The call is made on the runner, so this also checks that its game over reaches the
    // controller's state machine.
    core->CurrentPlayer()->GameOver();
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_GAME_OVER);
    EXPECT_EQ(core->GetCurrentInputsListener(), nullptr);
    core->Revive();
    EXPECT_EQ(core->GetCurrentInputsListener(), core->CurrentPlayer());
    // A revive is used up once taken, and only the warm-up below makes it available again.
    EXPECT_FALSE(core->CanRevive());
    core->Warmup(0);
    EXPECT_TRUE(core->CanRevive());
}

TEST_F(RunTest, AWinSetsTheMultiplierAndAGameOverAfterItIsIgnored) {
    Engine::LogCapture capture;
    int won = 0;
    core->onGameWon.AddListener([&] { ++won; });
    core->Warmup(0);
    core->Go();
    core->CurrentPlayer()->ForceVictory();
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WON);
    // A forced victory gives no multiplier of its own, so the currency factor ends at 1.
    EXPECT_FLOAT_EQ(core->multCurrency, 1.0f);
    // The late game over must leave no trace: the state stays won, the win is counted once and no
    // GAME OVER line is logged.
    core->CurrentPlayer()->GameOver();
    EXPECT_EQ(core->GameStateMachine.CurrentState(), &core->GS_WON);
    EXPECT_EQ(won, 1);
    EXPECT_TRUE(capture.Contains("VICTORY"));
    EXPECT_FALSE(capture.Contains("GAME OVER"));
}

TEST_F(RunTest, ProgressionIsMeasuredFromTheStartToTheEndPoint) {
    core->Warmup(0);
    EXPECT_FLOAT_EQ(core->GetProgression(), 0.0f);
    // The runner is placed directly with no frame in between, so the progression has to come from
    // its current position: 50 of 100 gives 0.5.
    core->CurrentPlayer()->GetTransform().SetPosition({0, 0, 50});
    EXPECT_FLOAT_EQ(core->GetProgression(), 0.5f);
    core->CurrentPlayer()->GetTransform().SetPosition({0, 0, 120});
    // 120 of 100 gives 1.2, so code that needs a fraction up to 1 has to clamp the value itself.
    EXPECT_FLOAT_EQ(core->GetProgression(), 1.2f) << "not clamped past the end";
}

TEST_F(RunTest, APlayerDragsTheRunnerToTheRight) {
    core->Warmup(0);
    Down(270);  // a press during warm-up reaches nobody...
    core->Go();
    // Ten moves of 4 take the finger from 270 to 310 while it stays down from the warm-up press.
    for (int i = 1; i <= 10; ++i)
        Move(270.0f + 4.0f * static_cast<float>(i));  // ...its drags reach the runner
    // The finger rests at 310 for these steps, which gives the runner time to steer and to run
    // forward.
    level.Steps(50);
    Up();
    Player* player = core->CurrentPlayer();
    // The bounds are loose on purpose of direction: right, forward and turned to the right,
    // without fixing the exact speeds.
    EXPECT_GT(player->GetTransform().GetPosition().x, 1.0f);
    EXPECT_GT(player->GetTransform().GetPosition().z, 5.0f);
    EXPECT_GT(RunnerTesting::SignedYaw(player->GetTransform().GetRotation()), 0.0f);
}

TEST_F(RunTest, OnlyTheDownIsSentInThePressFrameAndMovesFollowEveryFrame) {
    Recorder recorder;
    core->Warmup(0);
    core->Go();
    // Replacing the function of the started state sends the input to the recorder instead of the
    // runner, while the routing before it stays the same.
    core->GS_STARTED.getInputsListenerFunc = [&] { return &recorder; };
    Down(100);
    // Down has already run its frame here, so a move sent together with the press would show up in
    // the list.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"down 100"}));
    level.world.Tick(0.02f);  // a still finger still moves
    Move(120);
    // A second finger changes nothing.
    level.world.GetInput().QueueTouchDown(1, {500, 500});
    level.world.Tick(0.02f);
    Up();
    // After the down, the idle tick gives move 100, the drag gives move 120, and the tick with the
    // second finger repeats 120 rather than 500. The release adds up without a last move.
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"down 100", "move 100", "move 120", "move 120", "up"}));
    recorder.calls.clear();
    level.world.Tick(0.02f);  // no finger: nothing
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(RunTest, APressOnAButtonReachesNobodyButADragOverOneKeepsGoing) {
    // The middle of a 1080 by 1920 screen is 540, 960, the point pressed below; the drag to 560
    // stays on the 200 wide button.
    Engine::Screen::SetSize(1080, 1920);
    level.world.CreateObject("EventSystem")->AddComponent<Engine::EventSystem>();
    Engine::SceneObject* canvas = Engine::CreateUIObject(level.world, "Canvas");
    canvas->AddComponent<Engine::Canvas>();
    Engine::SceneObject* button = Engine::CreateUIObject(level.world, "Button", canvas);
    auto* rect = button->GetComponent<Engine::RectTransform>();
    rect->SetSizeDelta({200, 200});
    button->AddComponent<Engine::UIImage>();
    button->AddComponent<Engine::Button>();

    Recorder recorder;
    core->Warmup(0);
    core->Go();
    core->GS_STARTED.getInputsListenerFunc = [&] { return &recorder; };
    Down(540, 960);  // on the button
    Move(560, 960);
    Up();
    // The button claims the whole gesture: neither the drag nor the release of a press that began
    // on it is passed on.
    EXPECT_TRUE(recorder.calls.empty());

    // Where the press began decides for the whole gesture, so the move over the button and the
    // release there still arrive.
    Down(100, 100);  // free screen, then over the button
    Move(540, 960);
    Up();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"down 100", "move 540", "up"}));
}

TEST(CamController, FollowsTheRunnerAndWithoutAnAnimatorOnlyMoves) {
    Level level;
    auto* rig = level.world.CreateObject("Rig", level.root)->AddComponent<CamController>();
    auto* runnerObject = level.world.CreateObject("Runner", level.root);
    auto* player = runnerObject->AddComponent<Player>();
    runnerObject->GetTransform().SetPosition({3, 0, 10});
    level.Settle();
    rig->Setup(player);
    // Setup puts the rig on the runner at once, with no frame needed.
    EXPECT_EQ(rig->GetTransform().GetPosition(), glm::vec3(3, 0, 10));
    // This rig has no animator, so both calls must return without failing and leave the following
    // below unaffected.
    rig->Win();
    rig->GameOver();
    runnerObject->GetTransform().SetPosition({3, 0, 20});
    level.Steps(1);
    // After one step the rig lies strictly between the old z 10 and the new z 20: it eases towards
    // the runner and does not jump.
    float z1 = rig->GetTransform().GetPosition().z;
    EXPECT_GT(z1, 10.0f);
    EXPECT_LT(z1, 20.0f);
    level.Steps(200);
    EXPECT_NEAR(rig->GetTransform().GetPosition().z, 20.0f, 1e-3f);
}

TEST_F(RunTest, WarmupClearsTheRunScoreAndCurrencyAndWinsComeFromTheRunner) {
    core->Warmup(0);
    EXPECT_EQ(core->currenciesController.Def().currencyMultiplier, 3);
    int won = 0;
    Engine::Transform* from = nullptr;
    // The listener gets the place the currency comes from along with the amount, and here that
    // must be the runner's own transform.
    core->currenciesController.onWinCurrencies.Add([&](int amount, Engine::Transform* origin) {
        won += amount;
        from = origin;
    });
    score->IncScore(40, nullptr, ScoreController::ScoreType::DEFAULT_SCORE);
    core->WinCurrencies(25);
    // The 25 arrive as 25 although the multiplier is 3, so winning currency during the run does
    // not apply it.
    EXPECT_EQ(won, 25);
    EXPECT_EQ(from, &core->CurrentPlayer()->GetTransform());
    EXPECT_EQ(core->currenciesController.CurrenciesWon(), 25);
    // The second warm-up must clear both totals, so nothing from an abandoned run is carried into
    // the next one.
    core->Warmup(0);
    EXPECT_EQ(score->Score(), 0);
    EXPECT_EQ(core->currenciesController.CurrenciesWon(), 0);
}

TEST_F(RunTest, TheZombieManagerFollowsTheRun) {
    auto* ai = level.world.CreateObject("AI", level.root)->AddComponent<AIManager>();
    core->aIManager = ai;
    core->Warmup(0);
    // The manager learns the new runner at warm-up but stays inactive until Go.
    EXPECT_EQ(ai->player.Get(), core->CurrentPlayer());
    EXPECT_FALSE(ai->isActive);
    core->Go();
    EXPECT_TRUE(ai->isActive);
    core->CurrentPlayer()->GameOver();
    EXPECT_FALSE(ai->isActive);
    // The second run ends in a win instead, as both ways of ending must stop the zombies.
    core->Warmup(0);
    core->Go();
    core->CurrentPlayer()->ForceVictory();
    EXPECT_FALSE(ai->isActive);
    // The second warm-up made another runner, so the manager must have been given that one in
    // place of the first.
    EXPECT_EQ(ai->player.Get(), core->CurrentPlayer());
}

TEST_F(RunTest, TheTestTrackIsCopiedAnewAtEveryWarmupWithItsZombiesSpawned) {
    auto* ai = level.world.CreateObject("AI", level.root)->AddComponent<AIManager>();
    core->aIManager = ai;
    // The templates are detached, so they are not part of the world, and the test owns them while
    // warm-ups copy the track.
    auto zombieTemplate = Engine::SceneObject::CreateDetached("Zombie");
    auto* zombie = zombieTemplate->AddComponent<AIZombie>();
    auto track = Engine::SceneObject::CreateDetached("Track");
    auto cone = Engine::SceneObject::CreateDetached("Cone");
    auto horde = Engine::SceneObject::CreateDetached("Horde");
    auto* spawner = horde->AddComponent<AISpawner>();
    spawner->prefabSpawn = zombie;
    // Two columns by one row make the 2 zombies expected after each warm-up.
    spawner->xCount = 2;
    spawner->zCount = 1;
    spawner->spacing = 2.0f;
    track->AttachChild(std::move(cone));
    // Only ownership moves to the track; the objects stay where they are, so the spawner pointer
    // remains valid.
    track->AttachChild(std::move(horde));

    Engine::SceneObject* holder = level.world.CreateObject("TestTrack", level.root);
    // The holder is inactive while its fields are set, so that the track component has its core
    // and prefab when its creation calls run.
    holder->SetActive(false);
    auto* testTrack = holder->AddComponent<TestTrack>();
    testTrack->core = core;
    testTrack->trackPrefab = track.get();
    holder->SetActive(true);

    core->Warmup(0);
    Engine::SceneObject* first = testTrack->CurrentTrack();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetParent(), holder);
    EXPECT_EQ(ai->ais.size(), 2u) << "the horde spawned into the zombie manager";
    Engine::Ref<Engine::SceneObject> smashed(first->GetTransform().Find("Cone")->GetSceneObject());
    // This destroys the cone of the copy only; the template keeps its own, which the next copy is
    // made from.
    level.world.Destroy(smashed.Get());
    // A tick of zero length carries out the pending destruction without moving the run on in time.
    level.world.Tick(0.0f);

    core->Warmup(0);
    level.world.Tick(0.0f);
    Engine::SceneObject* second = testTrack->CurrentTrack();
    ASSERT_NE(second, nullptr);
    // The first track is gone by now, so its old address is only compared and not followed.
    EXPECT_NE(second, first);
    EXPECT_EQ(holder->GetTransform().ChildCount(), 1u) << "the previous copy is gone";
    EXPECT_NE(second->GetTransform().Find("Cone"), nullptr) << "a smashed object is back";
    // Without the reset the list would hold the old horde as well, 4 instead of 2.
    EXPECT_EQ(ai->ais.size(), 2u) << "the manager was reset and given the new horde";
}
