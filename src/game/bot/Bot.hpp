// A bot that plays runs through the input model, as a player's finger would: it taps to start,
// holds and drags to steer around what is in front of the camera, rides vehicles, jumps off
// near the next one before the fuel runs out, presses in the air to catch it, and rides to the
// farthest win zone. It sums up each run it sees end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"

class CoreController;
class Player;
class Vehicule;

struct BotRunResult {
    int64_t levelIdx = 0;
    int seed = 0;
    bool won = false;
    int score = 0;
    float mult = 1.0f;
    int payout = 0;                     // the run's currency, as the end screen paid it
    float time = 0.0f;                  // game seconds from the start to the end
    int catches = 0;                    // vehicles caught in the air
    int mounts = 0;                     // vehicles mounted on foot
    std::string cause;                  // what ended a lost run
    std::vector<std::string> sections;  // the level's layout: its sections' names, in order

    // "level 1 seed 3: won score=... mult=... payout=... time=... catches=... cause=..."
    std::string Line() const;
};

class Bot : public Engine::WorldSystem {
public:
    // skill 1 reacts at once and aims true; 0 reacts late and aims loosely. seed drives its noise
    // until a run starts; each run's noise follows the level's seed, so one level can be played
    // again alone (--level N --seed X) as it was in a run over many.
    explicit Bot(float skill = 1.0f, int32_t seed = 1);

    Engine::FramePhase Phase() const override { return Engine::FramePhase::ScriptedEvents; }
    void PollEvents(Engine::World& world) override;

    const std::vector<BotRunResult>& Results() const { return results_; }
    // Drops the results so far, for a caller that has read them: a long run of levels keeps none.
    void ForgetResults() {
        results_.clear();
        settling_ = false;
    }
    // The last result is final: its run's end screen has been left, so whatever the victory
    // screen pays (when the bot taps collect) is in its payout.
    bool LastResultSettled() const { return !settling_; }
    // The runner's path in the current run, or the last one once it ended (world x and z), one
    // point each 0.25 s of game time.
    const std::vector<glm::vec2>& Path() const { return path_; }
    // While off, the bot does not tap on an ended run's screen (the caller picks the next level).
    void SetTapAfterRun(bool tap) { tapAfterRun_ = tap; }

    // The button the bot would tap off a run: the first of its wanted buttons (popups first, then
    // the end screens' collect, continue and retry, the menu's play) that is on screen and can be
    // pressed, with the middle of its rectangle in screen pixels from the bottom left.
    struct Target {
        uint64_t id = 0;
        glm::vec2 middle{0.0f};
        std::string path;
    };
    static std::optional<Target> OffRunTarget(const Engine::World& world);
    // Frames a button's middle must stay put (its screen's show animation over) before a tap.
    static constexpr int kSettleFrames = 3;

    // What blocks the way, as the camera shows it: its middle (world x and z), its half extents,
    // the motion seen of it, and whether it is a zombie, which runs at the runner once near.
    struct Hazard {
        glm::vec2 at{0.0f};
        float halfWidth = 0.5f;
        float halfDepth = 0.5f;
        glm::vec2 velocity{0.0f};
        bool chases = false;
        bool harmlessWhileRiding = false;  // weaker than the ridden vehicle: knocked away
    };
    // The runner as the bot sees it, for looking ahead: where it is and heads, how fast it goes
    // and turns, and what it runs for.
    struct Situation {
        glm::vec2 at{0.0f};
        float yawDegrees = 0.0f;
        float speed = 6.0f;
        float turnRate = 200.0f;     // degrees per second
        float headingLimit = 30.0f;  // degrees either side of straight ahead
        float band = 20.0f;          // the track's half width
        float radius = 0.5f;
        float goal = 0.0f;
        bool riding = false;
        float fuelLeft = 1e9f;  // seconds of riding left
        float flight = 1.4f;    // seconds in the air after the fuel runs out
        float footSpeed = 6.0f;
        float chaseSpeed = 4.5f;         // a zombie's running speed
        float chaseRange = 22.0f;        // how near a standing zombie lets the runner come
        std::optional<glm::vec2> mount;  // a vehicle to run into on foot
    };
    // The lane (world x) to steer for: the one nearest the goal whose path, steered as the bot
    // steers, keeps clear of the hazards over the next seconds, zombies running at it the while.
    static float ChooseLane(const Situation& situation, const std::vector<Hazard>& hazards);
    // How a player of a skill plays: skill 1 reacts at once, aims true and reads the road far
    // ahead; lower skills blunt each of these the way a casual player's are, falling off fastest
    // near the top (skill 0.4 is about a casual player: 0.6 s late, off by over a lane).
    struct Blunting {
        double reaction = 0.0;    // seconds late on what it sees, and the spread of its timing
        float aim = 0.0f;         // metres the finger's aim may be off, either side
        float lookAhead = 45.0f;  // metres ahead it reads hazards from
    };
    static Blunting BluntingOf(float skill);
    // Seconds the bot lags behind what it sees: none at skill 1, about a casual player's at 0.
    static double ReactionTime(float skill) { return BluntingOf(skill).reaction; }

private:
    enum class Finger { Up, Down };
    void Press(Engine::World& world, glm::vec2 at);
    void MoveTo(Engine::World& world, glm::vec2 at);
    void Release(Engine::World& world);
    void Started(Engine::World& world, CoreController& core, Player& player);
    void Steer(Engine::World& world, Player& player, float targetX, float rotationSpeed, float turnLimit);
    void Track(Engine::World& world, CoreController& core, Player* player);
    bool Visible(const Engine::World& world, const glm::vec3& point) const;
    double ReactionTime() const { return blunting_.reaction; }
    // A timing error, early (below 0) or late, of up to a reaction time.
    double TimingError() { return (random_.NextDouble() * 2.0 - 1.0) * blunting_.reaction; }

    Blunting blunting_;
    Engine::Ref<CoreController> core_;  // the run controller, once found
    Engine::SeededRandom random_;
    Finger finger_ = Finger::Up;
    glm::vec2 fingerPos_{0.0f};
    double lastTap_ = -10.0;
    // The button waited on off a run and for how many frames it has kept still.
    uint64_t targetId_ = 0;
    glm::vec2 targetMiddle_{0.0f};
    int targetStill_ = 0;
    float targetX_ = 0.0f;
    // Lanes chosen and when they take effect: each one a reaction time after it was seen.
    struct Decision {
        double at = 0.0;
        float lane = 0.0f;
    };
    std::vector<Decision> decisions_;
    float aimError_ = 0.0f;
    double nextAimDraw_ = 0.0;
    // The jump-off: when the finger lets go, a timing error away from the moment the bot sees
    // as right (before it, for an early finger, as that moment is seen coming).
    double jumpAt_ = -1.0;
    double jumpError_ = 0.0;
    bool jumpErrorDrawn_ = false;
    // The catch press: its timing error for this flight, when the flight began, and how long
    // after the take-off the last flight's vehicle was marked (the rhythm an early finger goes by).
    double pressError_ = 0.0;
    double flightStart_ = -1.0;
    double markAfter_ = -1.0;
    bool blindPressed_ = false;  // pressed before any mark: it caught nothing and is lifted again
    bool markedThisFlight_ = false;
    bool tapAfterRun_ = true;
    bool freshPress_ = false;    // the finger is still on the tap that started the run
    bool pressedInAir_ = false;  // the catch press of this flight has been made
    double markedSince_ = -1.0;
    bool steeredLastFrame_ = false;
    // Where each hazard in view was last seen (world x and z, game time), to tell its motion:
    // the zombies walk at the runner, and a lane clear of where they stand is not clear of
    // where they will be.
    struct Seen {
        glm::vec2 at{0.0f};
        float time = 0.0f;
        glm::vec2 velocity{0.0f};
    };
    std::unordered_map<uint64_t, Seen> seen_;

    // The run being watched.
    bool inRun_ = false;
    bool settling_ = false;  // the last result's end screen is still up
    BotRunResult current_;
    float startTime_ = 0.0f;
    bool wasJumping_ = false;
    bool wasRiding_ = false;
    float lastPathTime_ = -1.0f;
    std::vector<BotRunResult> results_;
    std::vector<glm::vec2> path_;
};
