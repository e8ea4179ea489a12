#include "game/bot/Bot.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/Allocations.hpp"
#include "engine/core/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/core/CoreController.hpp"
#include "game/core/CoreDef.hpp"
#include "game/core/ScoreController.hpp"
#include "game/levelgen/LevelBuilderMultipleSections.hpp"
#include "game/levelgen/Section.hpp"
#include "game/runner/AIZombie.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/HelperCatchVehicule.hpp"
#include "game/runner/Player.hpp"
#include "game/runner/SwerveRunnerRotation.hpp"
#include "game/runner/Vehicule.hpp"
#include "game/runner/WinZone.hpp"

namespace {
constexpr int kFinger = 0;
// How far ahead the bot looks for vehicles is twice this, in metres (the camera shows more).
constexpr float kLookAhead = 45.0f;
// Steering gain: degrees of heading per metre away from the lane.
constexpr float kDegreesPerMetre = 6.0f;
constexpr float kPi = 3.14159265f;
const PlayerDef kNoPlayerDef{};

// The extent of an object's colliders on the ground: its middle (world x and z) and half extents.
bool ExtentOf(const Engine::SceneObject& object, glm::vec2& middle, glm::vec2& half) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const Engine::Collider* c : object.GetComponentsInChildren<Engine::Collider>()) {
        const Engine::ColliderShape shape = c->DescribeShape();
        const Engine::Transform& t = c->GetTransform();
        const glm::vec3 scale = glm::abs(t.GetLossyScale());
        float r = 0.5f;
        if (shape.kind == Engine::ColliderShape::Kind::Box) {
            r = 0.5f * std::max(shape.size.x * scale.x, shape.size.z * scale.z);
        } else if (shape.kind != Engine::ColliderShape::Kind::Mesh) {
            r = shape.radius * std::max(scale.x, scale.z);
        }
        const glm::vec3 at = t.TransformPoint(shape.center);
        lo = glm::min(lo, glm::vec2(at.x, at.z) - r);
        hi = glm::max(hi, glm::vec2(at.x, at.z) + r);
    }
    if (lo.x > hi.x) return false;
    middle = 0.5f * (lo + hi);
    half = glm::min(0.5f * (hi - lo), glm::vec2(30.0f));
    return true;
}

float YawDegrees(const Engine::Transform& t) {
    const glm::vec3 f = t.Forward();
    return std::atan2(f.x, f.z) * 180.0f / kPi;
}

// The vehicle the runner sits on: none on foot or in the air.
Vehicule* RiddenBy(const Engine::World& world, const Player& player) {
    if (player.IsRunning() || player.IsJumping()) return nullptr;
    for (Vehicule* v : world.FindObjectsOfType<Vehicule>()) {
        if (v->Rider() == &player) return v;
    }
    return nullptr;
}
}  // namespace

std::string BotRunResult::Line() const {
    return fmt::format(
        "level {} seed {}: {} score={} mult={:.1f} payout={} time={:.1f} catches={} mounts={}{}",
        levelIdx + 1, seed, won ? "won" : "lost", score, mult, payout, time, catches, mounts,
        won ? std::string() : fmt::format(" cause=\"{}\"", cause));
}

Bot::Bot(float skill, int32_t seed) : blunting_(BluntingOf(skill)), random_(seed) {}

Bot::Blunting Bot::BluntingOf(float skill) {
    // Steep near the top: a little less than the best is already a good deal slower.
    const float k = std::sqrt(1.0f - std::clamp(skill, 0.0f, 1.0f));
    Blunting b;
    b.reaction = 0.8 * static_cast<double>(k);
    b.aim = 3.5f * k;
    b.lookAhead = kLookAhead - 20.0f * k;
    return b;
}

void Bot::Press(Engine::World& world, glm::vec2 at) {
    world.GetInput().QueueTouchDown(kFinger, at);
    finger_ = Finger::Down;
    fingerPos_ = at;
}

void Bot::MoveTo(Engine::World& world, glm::vec2 at) {
    world.GetInput().QueueTouchMove(kFinger, at);
    fingerPos_ = at;
}

void Bot::Release(Engine::World& world) {
    world.GetInput().QueueTouchUp(kFinger, fingerPos_);
    finger_ = Finger::Up;
}

bool Bot::Visible(const Engine::World& world, const glm::vec3& point) const {
    const Engine::Camera* camera = Engine::Camera::Main(world);
    if (camera == nullptr) return true;
    const glm::vec3 v = camera->WorldToViewportPoint(point);
    return v.z > 0.0f && v.z < camera->farClipPlane && v.x > -0.1f && v.x < 1.1f && v.y > -0.1f && v.y < 1.1f;
}

float Bot::ChooseLane(const Situation& s, const std::vector<Hazard>& hazards) {
    constexpr float kStep = 0.05f;
    // A few seconds and at least 30 m ahead; with the fuel running out, on to the landing and a
    // little after it.
    float horizon = std::clamp(30.0f / std::max(s.riding ? s.speed : s.footSpeed, 1.0f), 3.0f, 6.0f);
    if (s.riding && s.fuelLeft < horizon) horizon = std::min(s.fuelLeft + s.flight + 1.5f, 6.0f);
    const int steps = static_cast<int>(horizon / kStep);
    const float band = std::clamp(s.band, 0.5f, 100.0f);
    const float limit = std::clamp(s.headingLimit, 1.0f, 80.0f);
    float best = std::clamp(s.goal, -band, band);
    float bestCost = 1e30f;
    std::vector<glm::vec2> at(hazards.size());
    std::vector<char> awake(hazards.size());
    // Half-metre lanes across the band: at most a few hundred candidates, each followed for a
    // few seconds as the bot would steer for it.
    const int lanes = static_cast<int>(band * 2.0f);
    for (int i = -lanes; i <= lanes; ++i) {
        const float lane = 0.5f * static_cast<float>(i);
        float cost = std::abs(lane - s.goal) + 0.2f * std::abs(lane - s.at.x);
        glm::vec2 p = s.at;
        float yaw = s.yawDegrees;
        float margin = 1e9f;
        for (size_t h = 0; h < hazards.size(); ++h) {
            at[h] = hazards[h].at;
            awake[h] = glm::length(hazards[h].velocity) > 1.0f;
        }
        for (int step = 1; step <= steps; ++step) {
            const float t = static_cast<float>(step) * kStep;
            const bool riding = s.riding && t < s.fuelLeft;
            const bool flying = s.riding && !riding && t < s.fuelLeft + s.flight;
            if (!flying) {
                const float desired = std::clamp((lane - p.x) * kDegreesPerMetre, -limit, limit);
                const float turn = s.turnRate * kStep;
                yaw += std::clamp(desired - yaw, -turn, turn);
            }
            const float speed = riding || flying ? s.speed : s.footSpeed;
            const float rad = yaw * kPi / 180.0f;
            p += speed * kStep * glm::vec2(std::sin(rad), std::cos(rad));
            p.x = std::clamp(p.x, -band, band);
            if (!riding && !flying && s.mount && glm::length(*s.mount - p) < 1.5f) {
                cost -= 20.0f;  // mounted: safe from here
                break;
            }
            bool hit = false;
            for (size_t h = 0; h < hazards.size(); ++h) {
                const Hazard& hz = hazards[h];
                glm::vec2& q = at[h];
                if (hz.chases) {
                    const glm::vec2 d = p - q;
                    const float dist = glm::length(d);
                    if (!awake[h] && dist <= s.chaseRange) awake[h] = 1;
                    if (awake[h] && dist > 1e-3f) q += d * (s.chaseSpeed * kStep / dist);
                } else {
                    q += hz.velocity * kStep;
                }
                if (flying || (riding && hz.harmlessWhileRiding)) continue;
                const glm::vec2 gap = glm::abs(q - p) - glm::vec2(hz.halfWidth, hz.halfDepth) - s.radius;
                const float clear = std::max(gap.x, gap.y);
                if (clear < 0.0f) {
                    hit = true;
                    break;
                }
                if (gap.y < 0.5f) margin = std::min(margin, gap.x);
            }
            if (hit) {
                // The sooner the worse.
                cost += 1000.0f * (2.0f - t / horizon);
                break;
            }
        }
        if (margin < 1.0f) cost += 8.0f * (1.0f - margin);
        if (cost < bestCost) {
            bestCost = cost;
            best = lane;
        }
    }
    return best;
}

void Bot::Steer(Engine::World& world, Player& player, float targetX, float rotationSpeed, float turnLimit) {
    const Engine::Transform& t = player.GetTransform();
    const float yaw = YawDegrees(t);
    const float limit = 0.9f * turnLimit;
    const float desired = std::clamp((targetX - t.GetPosition().x) * kDegreesPerMetre, -limit, limit);
    // A drag turns the heading only in the frame it is made, by at most the turning rate: a
    // larger one moves the finger farther than the heading turns, and a rider's finger, which
    // cannot lift, would drift to the screen's edge.
    const float most = rotationSpeed * world.GetClock().FixedDeltaTime();
    const float request = std::clamp(desired - yaw, -most, most);
    // A drag turns the heading in the next physics step: the frame after a drag still shows the
    // old heading, so the bot waits for it instead of asking twice and overshooting.
    if (steeredLastFrame_) {
        steeredLastFrame_ = false;
        return;
    }
    if (std::abs(request) < 0.2f) return;
    const float sensitivity =
        player.swerveRunnerRotation ? player.swerveRunnerRotation->rotationSensibility : 0.3f;
    const float height = static_cast<float>(Engine::Screen::Height());
    const float width = static_cast<float>(Engine::Screen::Width());
    if (sensitivity <= 0.0f || height <= 0.0f) return;
    const float dx = request * height / (sensitivity * 360.0f);
    const float x = std::clamp(fingerPos_.x + dx, 2.0f, width - 2.0f);
    if (x == fingerPos_.x) {
        // At the screen's edge: on foot the finger can lift and come back in the middle.
        if (player.IsRunning()) Release(world);
        return;
    }
    MoveTo(world, {x, fingerPos_.y});
    steeredLastFrame_ = true;
}

void Bot::Track(Engine::World& world, CoreController& core, Player* player) {
    const GameStateType* state = core.GameStateMachine.CurrentState();
    const Engine::Clock& clock = world.GetClock();
    const bool ended = state == &core.GS_WON || state == &core.GS_GAME_OVER;
    if (settling_) {
        // The victory screen pays once it is tapped (and again for a watched multiplier), well
        // after the run ended; the next warm-up clears the run's currency.
        if (ended && !inRun_) {
            results_.back().payout = core.currenciesController.CurrenciesWon();
        } else {
            settling_ = false;
        }
    }
    if (state == &core.GS_STARTED && !inRun_) {
        inRun_ = true;
        current_ = BotRunResult{};
        current_.levelIdx = core.CurrentLevelIdx();
        current_.seed = core.currentSeed;
        if (const LevelBuilderMultipleSections* builder = core.levelBuilder.Get()) {
            for (const auto& section : builder->sectionInstances)
                if (section) current_.sections.push_back(section->GetSceneObject()->Name());
        }
        random_ = Engine::SeededRandom(core.currentSeed);
        path_.clear();  // this run's path only: a long run of levels would pile them up
        seen_.clear();
        decisions_.clear();
        aimError_ = 0.0f;
        nextAimDraw_ = 0.0;
        jumpAt_ = -1.0;
        jumpErrorDrawn_ = false;
        flightStart_ = -1.0;
        markAfter_ = -1.0;
        startTime_ = clock.Time();
        wasJumping_ = false;
        wasRiding_ = player != nullptr && RiddenBy(world, *player) != nullptr;
        lastPathTime_ = -1.0f;
    }
    if (!inRun_) return;
    if (player != nullptr) {
        const bool riding = RiddenBy(world, *player) != nullptr;
        if (riding && !wasRiding_) {
            if (wasJumping_) {
                ++current_.catches;
            } else {
                ++current_.mounts;
            }
        }
        wasRiding_ = riding;
        wasJumping_ = player->IsJumping();
        const float now = clock.Time();
        if ((lastPathTime_ < 0.0f || now - lastPathTime_ >= 0.25f) && path_.size() < 1'000'000) {
            const glm::vec3 p = player->GetTransform().GetPosition();
            path_.emplace_back(p.x, p.z);
            lastPathTime_ = now;
        }
    }
    if (!ended) return;
    inRun_ = false;
    current_.won = state == &core.GS_WON;
    if (const ScoreController* score = core.scoreController.Get()) current_.score = score->Score();
    current_.mult = current_.won ? core.multCurrency : 1.0f;
    current_.payout = core.currenciesController.CurrenciesWon();
    current_.time = clock.Time() - startTime_;
    if (!current_.won) {
        current_.cause = "ran into something";
        if (player != nullptr) {
            const glm::vec3 p = player->GetTransform().GetPosition();
            float nearest = 6.0f;
            for (const DamageScript* d : world.FindObjectsOfType<DamageScript>()) {
                if (d->vehicule) continue;
                const float dist = glm::length(d->GetTransform().GetPosition() - p);
                if (dist < nearest) {
                    nearest = dist;
                    current_.cause = fmt::format("hit {} on foot", d->GetSceneObject()->Name());
                }
            }
        }
    }
    results_.push_back(current_);
    settling_ = true;
}

void Bot::PollEvents(Engine::World& world) {
    // A stand-in for the player: its looking around is not the game's frame, so a bot run's
    // allocation figures show the game alone.
    const Engine::Allocations::Apart apart;
    // Found once: a search through every object at each frame, the pools' waiting copies too,
    // took most of a long run's time.
    if (!core_) core_ = world.FindObjectOfType<CoreController>(true);
    CoreController* core = core_.Get();
    if (core == nullptr) return;
    Player* player = core->CurrentPlayer();
    Track(world, *core, player);
    const GameStateType* state = core->GameStateMachine.CurrentState();
    const double now = world.GetClock().UnscaledTimeAsDouble();
    const glm::vec2 home(0.5f * static_cast<float>(Engine::Screen::Width()),
                         0.3f * static_cast<float>(Engine::Screen::Height()));
    if (state == &core->GS_STARTED && player != nullptr) {
        Started(world, *core, *player);
        return;
    }
    // Off a run: a tap on the button the screen offers, once it has settled.
    if (finger_ == Finger::Down) {
        Release(world);
        return;
    }
    const bool warmup = state == &core->GS_WARMUP;
    if (!warmup && !tapAfterRun_) return;
    const std::optional<Target> target = OffRunTarget(world);
    if (!target) {
        targetId_ = 0;
        // A scene without the menu's play button starts on any tap.
        if (warmup && now - lastTap_ > 0.5) {
            Press(world, home);
            lastTap_ = now;
            freshPress_ = true;
        }
        return;
    }
    if (target->id != targetId_ || target->middle != targetMiddle_) {
        targetId_ = target->id;
        targetMiddle_ = target->middle;
        targetStill_ = 0;
        return;
    }
    if (++targetStill_ < kSettleFrames || now - lastTap_ <= 0.5) return;
    Press(world, target->middle);
    lastTap_ = now;
    freshPress_ = true;
    targetStill_ = 0;
}

std::optional<Bot::Target> Bot::OffRunTarget(const Engine::World& world) {
    // By the end of their path in the scene, most wanted first: a popup lies over the screen
    // under it. A revive offer is declined (the run is already counted lost).
    static constexpr std::string_view kWanted[] = {
        "/UnlockReward/Panel/Continue",     "/TeaserPopup/Panel/Continue",
        "/IdleReward/Panel/Collect",        "/QuitConfirm/Panel/No",
        "/QuitGameConfirm/Panel/No",        "/Victory/Panel/Collect",
        "/Victory/Panel/Continue",          "/GameOver/Panel/Retry/Button",
        "/GameOver/Panel/Respawn/NoThanks", "/MainMenu/Play",
    };
    std::optional<Target> best;
    size_t bestRank = std::size(kWanted);
    for (const Engine::Button* button : world.FindObjectsOfType<Engine::Button>()) {
        if (!button->IsActiveAndEnabled() || !button->IsInteractable()) continue;
        const Engine::SceneObject* object = button->GetSceneObject();
        // A screen on its way out lets taps through: its buttons are not there for a finger.
        const Engine::CanvasGroupState group = Engine::CanvasGroup::StateAt(*object);
        if (!group.blocksRaycasts || group.alpha <= 0.0f) continue;
        const auto* rect = object->GetComponent<Engine::RectTransform>();
        if (rect == nullptr) continue;
        std::string path = object->Name();
        // Scenes nest a few dozen levels at most; the bound keeps a cycle from hanging the bot.
        int depth = 0;
        for (const Engine::SceneObject* p = object->GetParent(); p != nullptr && depth < 64;
             p = p->GetParent(), ++depth)
            path = p->Name() + "/" + path;
        path = "/" + path;
        for (size_t rank = 0; rank < bestRank; ++rank) {
            if (!path.ends_with(kWanted[rank])) continue;
            const auto corners = rect->GetWorldCorners();
            best =
                Target{button->GetInstanceID(), 0.5f * (glm::vec2(corners[0]) + glm::vec2(corners[2])), path};
            bestRank = rank;
            break;
        }
    }
    return best;
}

void Bot::Started(Engine::World& world, CoreController& core, Player& player) {
    const Engine::Clock& clock = world.GetClock();
    const double now = clock.UnscaledTimeAsDouble();
    const glm::vec2 home(0.5f * static_cast<float>(Engine::Screen::Width()),
                         0.3f * static_cast<float>(Engine::Screen::Height()));
    // The press that started the run was the start's: lift it before playing.
    if (freshPress_) {
        freshPress_ = false;
        if (finger_ == Finger::Down) {
            Release(world);
            return;
        }
    }
    const PlayerDef& def = core.def ? core.def->player : kNoPlayerDef;
    Vehicule* ridden = RiddenBy(world, player);
    const glm::vec3 p = player.GetTransform().GetPosition();

    if (player.IsJumping()) {
        // In the air: lift, then press once a vehicle below is marked for the catch, early or
        // late by the flight's timing error. A late finger presses that long after the mark; an
        // early one goes by the last flight's rhythm and presses before the mark, catching
        // nothing, then lifts and presses again a reaction after the mark shows.
        decisions_.clear();
        jumpAt_ = -1.0;
        jumpErrorDrawn_ = false;
        if (flightStart_ < 0.0) {
            flightStart_ = now;
            pressError_ = TimingError();
            blindPressed_ = false;
            markedThisFlight_ = false;
        }
        if (finger_ == Finger::Down && (!pressedInAir_ || blindPressed_)) {
            Release(world);
            pressedInAir_ = false;
            return;
        }
        const bool marked = player.cercleHelp && player.cercleHelp->currentCatch;
        if (!marked) {
            markedSince_ = -1.0;
        } else if (markedSince_ < 0.0) {
            markedSince_ = now;
            if (!markedThisFlight_) markAfter_ = now - flightStart_;
            markedThisFlight_ = true;
        }
        if (finger_ != Finger::Up || pressedInAir_) return;
        if (marked) {
            const double wait = blindPressed_ ? ReactionTime() : std::max(pressError_, 0.0);
            if (now - markedSince_ >= wait) {
                Press(world, home);
                pressedInAir_ = true;
                blindPressed_ = false;
            }
        } else if (pressError_ < 0.0 && markAfter_ >= 0.0 && !markedThisFlight_ && !blindPressed_ &&
                   now - flightStart_ >= markAfter_ + pressError_) {
            Press(world, home);
            blindPressed_ = true;
        }
        return;
    }
    pressedInAir_ = false;
    blindPressed_ = false;
    markedSince_ = -1.0;
    flightStart_ = -1.0;
    if (finger_ == Finger::Up) {
        Press(world, home);
        return;
    }
    if (clock.TimeScale() == 0.0f && ridden != nullptr && !player.IsWinning()) {
        // Time stands still until the finger lifts (the first level's lesson).
        Release(world);
        return;
    }

    // What is ahead, in view, and how it moves.
    const int strength = ridden != nullptr ? ridden->life : 0;
    const float gameNow = clock.Time();
    std::vector<Hazard> hazards;
    float smashX = 0.0f, smashAhead = 1e9f;
    for (const DamageScript* d : world.FindObjectsOfType<DamageScript>()) {
        if (d->vehicule || !d->canBeDestroy()) continue;
        const glm::vec3 o = d->GetTransform().GetPosition();
        const float ahead = o.z - p.z;
        if (ahead < -3.0f || ahead > blunting_.lookAhead || !Visible(world, o)) continue;
        Hazard h;
        glm::vec2 half(1.0f);
        if (!ExtentOf(*d->GetSceneObject(), h.at, half)) h.at = glm::vec2(o.x, o.z);
        h.halfWidth = half.x;
        h.halfDepth = half.y;
        h.chases = d->GetSceneObject()->GetComponent<AIZombie>() != nullptr;
        Seen& seen = seen_[d->GetInstanceID()];
        const glm::vec2 now2(o.x, o.z);
        if (seen.time > 0.0f && gameNow > seen.time && gameNow - seen.time < 0.5f) {
            const glm::vec2 v = (now2 - seen.at) / (gameNow - seen.time);
            // Smoothed over a few frames; a jump (a copy taken from its pool again) is no motion.
            seen.velocity = glm::length(v) < 30.0f ? glm::mix(seen.velocity, v, 0.5f) : glm::vec2(0.0f);
        } else {
            seen.velocity = glm::vec2(0.0f);
        }
        seen.at = now2;
        seen.time = gameNow;
        h.velocity = seen.velocity;
        if (ridden != nullptr && d->nbrDamage < strength) {
            // A vehicle knocks the weaker ones away, for points.
            h.harmlessWhileRiding = true;
            if (ahead > 2.0f && ahead < smashAhead) {
                smashAhead = ahead;
                smashX = h.at.x;
            }
        }
        hazards.push_back(h);
    }
    if (seen_.size() > 256)
        std::erase_if(seen_, [gameNow](const auto& e) { return gameNow - e.second.time > 1.0f; });
    Vehicule* next = nullptr;
    float nextAhead = 1e9f;
    const float reach = 0.8f * std::tan(0.9f * std::max(def.maxRotationAngle, 1.0f) * kPi / 180.0f);
    for (Vehicule* v : world.FindObjectsOfType<Vehicule>()) {
        if (v == ridden || !v->canBeUse || v->Rider() != nullptr) continue;
        const glm::vec3 o = v->GetTransform().GetPosition();
        const float ahead = o.z - p.z;
        if (ahead < 1.0f || ahead > 2.0f * kLookAhead || !Visible(world, o)) continue;
        // One too far to the side to be reached in time is no way on.
        if (std::abs(o.x - p.x) > 1.5f + ahead * reach) continue;
        if (ahead < nextAhead) {
            nextAhead = ahead;
            next = v;
        }
    }

    float goal = p.x;
    bool wantJump = false;
    bool jumpComing = false;  // lined up, and the moment to let go is as near as an early finger's error
    if (player.IsWinning()) {
        // The end area: the farthest win zone in view.
        float farthest = -1e9f;
        for (const WinZone* zone : world.FindObjectsOfType<WinZone>()) {
            const glm::vec3 o = zone->GetTransform().GetPosition();
            if (o.z > farthest && Visible(world, o)) {
                farthest = o.z;
                goal = o.x;
            }
        }
    } else if (ridden == nullptr) {
        if (next != nullptr) goal = next->GetTransform().GetPosition().x;
    } else {
        const float fuel = ridden->GetRatioFuel();
        if (next != nullptr && fuel < 0.5f) {
            goal = next->GetTransform().GetPosition().x;
            // Jump off where the flight ends over the next vehicle, lined up with it.
            const float flight = ridden->speed * std::max(def.timeFly, 0.1f);
            const float yaw = YawDegrees(player.GetTransform()) * kPi / 180.0f;
            const float landingX = p.x + nextAhead * std::tan(yaw);
            const bool lined = std::abs(landingX - goal) < 1.5f;
            wantJump = nextAhead > 0.45f * flight && nextAhead < 0.95f * flight && lined;
            if (!jumpErrorDrawn_) {
                jumpError_ = TimingError();
                jumpErrorDrawn_ = true;
            }
            const float toWindow = (nextAhead - 0.95f * flight) / std::max(ridden->speed, 0.1f);
            jumpComing = lined && nextAhead > 0.45f * flight &&
                         static_cast<double>(toWindow) <= -std::min(jumpError_, 0.0);
        } else if (smashAhead < blunting_.lookAhead) {
            goal = smashX;
        }
    }
    // The finger lets go off the right moment by its timing error: an early one as the moment
    // is seen coming, a late one that long after it; once decided it goes through.
    if (ridden == nullptr) {
        jumpAt_ = -1.0;
        jumpErrorDrawn_ = false;
    } else if (jumpAt_ < 0.0 && (jumpError_ <= 0.0 ? jumpComing : wantJump)) {
        jumpAt_ = now + std::max(jumpError_, 0.0);
    }
    if (jumpAt_ >= 0.0 && now >= jumpAt_) {
        jumpAt_ = -1.0;
        jumpErrorDrawn_ = false;
        decisions_.clear();
        Release(world);
        return;
    }

    // A loose aim: a steady error, drawn again now and then.
    if (now >= nextAimDraw_) {
        nextAimDraw_ = now + 0.6;
        aimError_ = static_cast<float>(random_.NextDouble() * 2.0 - 1.0) * blunting_.aim;
    }
    Situation situation;
    situation.at = glm::vec2(p.x, p.z);
    situation.yawDegrees = YawDegrees(player.GetTransform());
    situation.riding = ridden != nullptr;
    situation.footSpeed = def.speed;
    situation.speed = ridden != nullptr ? ridden->speed : def.speed;
    const float rotationSpeed =
        player.swerveRunnerRotation ? player.swerveRunnerRotation->rotationSpeed : def.maxRotationSpeed;
    // Steer drags every other frame.
    situation.turnRate = 0.5f * rotationSpeed;
    situation.headingLimit = 0.9f * std::max(def.maxRotationAngle, 1.0f);
    situation.band = player.swerveRunnerRotation ? player.swerveRunnerRotation->deltaMax : 20.0f;
    situation.radius = 0.5f;
    if (ridden != nullptr) {
        glm::vec2 middle(0.0f), half(1.2f);
        ExtentOf(*ridden->GetSceneObject(), middle, half);
        situation.radius = std::clamp(half.x, 0.3f, 3.0f);
        // The fuel gauge shows what is left.
        situation.fuelLeft = ridden->GetRatioFuel() * ridden->timerFuel;
    }
    situation.flight = std::max(def.timeFly, 0.1f);
    situation.goal = goal;
    if (core.def) {
        situation.chaseSpeed = core.def->ai.speed;
        situation.chaseRange = core.def->ai.distBeforeFollow;
    }
    if (ridden == nullptr && next != nullptr) {
        const glm::vec3 o = next->GetTransform().GetPosition();
        situation.mount = glm::vec2(o.x, o.z);
    }
    // What the bot sees now it acts on a reaction time later.
    if (decisions_.size() < 512) decisions_.push_back({now + ReactionTime(), ChooseLane(situation, hazards)});
    size_t due = 0;
    while (due < decisions_.size() && decisions_[due].at <= now) ++due;
    if (due > 0) {
        targetX_ = decisions_[due - 1].lane + aimError_;
        decisions_.erase(decisions_.begin(), decisions_.begin() + static_cast<std::ptrdiff_t>(due));
    }
    Steer(world, player, targetX_, rotationSpeed, std::max(def.maxRotationAngle, 1.0f));
}
