// Damageables and zombies: knock-away direction, score and removal; the plain obstacle's
// ExploseObject; the warning blink and highlight; HitBlink; the runner dying on an intact
// obstacle; the zombie manager's wake, stop and win reaction; the spawner's grid.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "RunnerTestLevel.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "game/runner/AIManager.hpp"
#include "game/runner/AISpawner.hpp"
#include "game/runner/AIZombie.hpp"
#include "game/runner/DamageScript.hpp"
#include "game/runner/HitBlink.hpp"
#include "game/runner/Player.hpp"
#include "toolkit/pooling/PooledObject.hpp"

namespace {

// The knocked-away colour that MakeDamageable gives to each damageable, kept here so the tests can
// compare against the same value.
const Engine::Color kDisable{0.2f, 0.2f, 0.2f, 1.0f};

// Exact comparison is enough, since the colour is assigned as it stands and not computed.
bool SameColor(const Engine::Color& a, const Engine::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// A level with a runner on foot (not started) and helpers that build damageables and zombies.
struct Scene {
    Scene() {
        // Physics is installed before any body or collider is created in this world.
        Engine::PhysicsWorld::Install(level.world);
        runnerObject = level.world.CreateObject("Runner", level.root);
        player = runnerObject->AddComponent<Player>();
        // The callback captures this, so a Scene must stay where it was built: a copied or moved
        // one would leave the callback writing to the old object's list.
        player->onAddScore.Add([this](DamageScript* d) { scored.push_back(d); });
        level.Settle();
    }

    // A kinematic body with a trigger box and a mesh renderer, and its damageable, wired while
    // inactive as a template copy is; activate false leaves it inactive for more wiring.
    DamageScript* MakeDamageable(glm::vec3 position, Engine::SceneObject* object = nullptr,
                                 bool activate = true) {
        if (object == nullptr) object = level.world.CreateObject("Obstacle", level.root);
        // Switched off before any component is added. A caller that passes activate as false must
        // switch the object on itself once its own wiring is done.
        object->SetActive(false);
        object->GetTransform().SetPosition(position);
        auto* body = object->AddComponent<Engine::Rigidbody>();
        // The body starts kinematic and frozen, so a test can tell a knock-away, which frees it,
        // from a hit that leaves it standing.
        body->isKinematic = true;
        body->useGravity = false;
        body->constraints = Engine::RigidbodyConstraints::FreezeAll;
        object->AddComponent<Engine::BoxCollider>()->isTrigger = true;
        auto* renderer = object->AddComponent<Engine::MeshRenderer>();
        // All damageables of a scene share this one material. A colour written into it instead of
        // into a renderer's own copy would show on every one of them.
        renderer->SetSharedMaterial(base.get());
        auto* d = object->AddComponent<DamageScript>();
        d->rigidbody = body;
        d->mesh = renderer;
        d->DisableColor = kDisable;
        d->timeBeforeDisable = 1.0f;
        // The speed multiplies the clamped direction. The three minimums below are the smallest
        // size of each direction component before that factor.
        d->speedExplose = 10.0f;
        d->speedrotationExplose = 1.0f;
        d->minDirExploseX = 0.5f;
        d->minDirExploseZ = 0.9f;
        d->minDirExploseY = 0.3f;
        d->nbrScoreToAdd = 5;
        d->warningMaterial = warning.get();
        d->blinkMaterial = highlight.get();
        // The blink interval starts at 0.5 s and loses 0.1 s at each toggle until it reaches 0.1
        // s.
        d->maxTimerBlink = 0.5f;
        d->minTimerBlink = 0.1f;
        d->toSubTimer = 0.1f;
        if (activate) object->SetActive(true);
        return d;
    }

    // A zombie: dynamic-capable body without gravity, its damageable, and a contact collider on
    // a child.
    AIZombie* MakeZombie(glm::vec3 position) {
        // MakeDamageable is told not to activate, because AIZombie and its references are still to
        // be added. The object is switched on only as the last step.
        Engine::SceneObject* object = level.world.CreateObject("Zombie", level.root);
        DamageScript* d = MakeDamageable(position, object, false);
        d->explose = false;
        // The contact collider sits on its own child so that it can be hidden while the zombie
        // itself stays active.
        Engine::SceneObject* contact = level.world.CreateObject("Contact", object);
        auto* zombie = object->AddComponent<AIZombie>();
        zombie->damageScript = d;
        zombie->body = d->rigidbody;
        zombie->collider = contact->AddComponent<Engine::BoxCollider>();
        // Replaces the FreezeAll set by MakeDamageable. With it, the zombie could not move even
        // after its body stops being kinematic.
        zombie->body->constraints = Engine::RigidbodyConstraints::None;
        object->SetActive(true);
        return zombie;
    }

    // The manager gets its player before it is activated, so its first active update already has
    // someone to measure distances to.
    AIManager* MakeManager() {
        auto* m = level.world.CreateObject("AIManager", level.root)->AddComponent<AIManager>();
        m->ResetAIManager();
        m->SetCurrentPlayer(player);
        m->ActiveManager(true);
        return m;
    }

    void MoveRunner(glm::vec3 position) { runnerObject->GetTransform().SetPosition(position); }

    Engine::LogCapture quiet;  // vibrations log every call
    // The materials are declared before the level and therefore outlive it. Renderers and
    // damageables are given bare pointers to them, so moving these members below level would leave
    // those pointers dangling during teardown.
    std::shared_ptr<Engine::Material> base = Engine::Material::Create("Standard", "Base");
    std::shared_ptr<Engine::Material> warning = Engine::Material::Create("Standard", "Warning");
    std::shared_ptr<Engine::Material> highlight = Engine::Material::Create("Standard", "Highlight");
    RunnerTesting::Level level;
    Engine::SceneObject* runnerObject = nullptr;
    Player* player = nullptr;
    // Bare pointers, which may point to damageables already removed. The tests compare them but do
    // not read through them.
    std::vector<DamageScript*> scored;
};

}  // namespace

// ---- knock-away ------------------------------------------------------------------------------

TEST(DamageScriptEject, DirectionIsClampedPerAxisAndNotNormalisedAgain) {
    struct Case {
        glm::vec3 position;
        glm::vec3 direction;  // expected d before the speed factor
    };
    // The length of (-1, 0, 7) is the square root of 1 + 49, so n turns the third case's
    // components into unit ones.
    const float n = 1.0f / glm::sqrt(50.0f);
    // The direction from the runner at the origin is normalised first and clamped afterwards. (3,
    // 0, 4) becomes (0.6, 0, 0.8), then y rises to 0.3 and z to 0.9. (4, 3, 0) becomes (0.8, 0.6,
    // 0): y already exceeds its minimum and only z is raised. The clamped vector may be longer
    // than 1, which makes the object faster than speedExplose.
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, 5.0f}, {-0.5f, 0.3f, 1.0f}},       // x of 0 goes to -minX
        {{3.0f, 0.0f, 4.0f}, {0.6f, 0.3f, 0.9f}},        // z raised to minZ
        {{-1.0f, 0.0f, 7.0f}, {-0.5f, 0.3f, 7.0f * n}},  // small negative x pushed to -minX
        {{4.0f, 3.0f, 0.0f}, {0.8f, 0.6f, 0.9f}},        // y kept above minY
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, so an object knocked away earlier cannot collide with this
        // one.
        Scene scene;
        DamageScript* d = scene.MakeDamageable(c.position);
        scene.level.Settle();
        d->EjectObject(scene.runnerObject, scene.player, false);
        // A kinematic or frozen body would not fly off, so the knock-away has to lift both before
        // the velocity matters.
        EXPECT_FALSE(d->rigidbody->isKinematic);
        EXPECT_EQ(d->rigidbody->constraints, Engine::RigidbodyConstraints::None);
        const glm::vec3 v = d->rigidbody->GetVelocity();
        // Times speedExplose: the second case should leave at (6, 3, 9).
        const glm::vec3 expected = c.direction * 10.0f;
        EXPECT_NEAR(v.x, expected.x, 1e-3f) << c.position.x << "," << c.position.z;
        EXPECT_NEAR(v.y, expected.y, 1e-3f) << c.position.x << "," << c.position.z;
        EXPECT_NEAR(v.z, expected.z, 1e-3f) << c.position.x << "," << c.position.z;
    }
}

TEST(DamageScriptEject, ScoresOnceColoursAndIsRemovedAfterItsDelay) {
    Scene scene;
    DamageScript* d = scene.MakeDamageable({0.0f, 0.0f, 3.0f});
    std::vector<QEL::Toolkit::FX*> hits;
    d->onPlayHitFx.Add([&](QEL::Toolkit::FX* fx) { hits.push_back(fx); });
    scene.level.Settle();
    // Turns false when the component is destroyed. After the delay has run, only ref may be
    // tested, because d may no longer point to anything.
    Engine::Ref<DamageScript> ref = d;
    ASSERT_TRUE(d->canBeDestroy());

    d->EjectObject(scene.runnerObject, scene.player, false);
    // The first hit already made canBeDestroy false, so this one must add neither a second score
    // nor a second effect.
    d->EjectObject(scene.runnerObject, scene.player, false);  // a second contact
    EXPECT_FALSE(d->canBeDestroy());
    ASSERT_EQ(scene.scored.size(), 1u);
    EXPECT_EQ(scene.scored[0], d);
    EXPECT_EQ(hits.size(), 1u);
    // GetMaterial reads the renderer's own copy, which takes the colour. The next check looks at
    // the shared material.
    EXPECT_TRUE(SameColor(d->mesh->GetMaterial()->GetMainColor(), kDisable));
    EXPECT_FALSE(SameColor(scene.base->GetMainColor(), kDisable)) << "the shared material is untouched";

    // 9 * 0.1 s = 0.9 s, just short of the 1 s delay. The three frames below bring it to 1.2 s,
    // leaving room for rounding in the summed time.
    scene.level.Run(9, 0.1f);
    EXPECT_TRUE(ref) << "still there before timeBeforeDisable";
    scene.level.Run(3, 0.1f);
    EXPECT_FALSE(ref);
}

TEST(DamageScriptEject, NoScoreAtTheWinOrWithoutAScoreAndNoImpulseWithoutExplose) {
    Scene scene;
    // Three objects apart from each other, each differing in one respect: the win flag, a score of
    // 0, and explose switched off.
    DamageScript* atWin = scene.MakeDamageable({0.0f, 0.0f, 3.0f});
    DamageScript* noScore = scene.MakeDamageable({1.0f, 0.0f, 3.0f});
    noScore->nbrScoreToAdd = 0;
    DamageScript* still = scene.MakeDamageable({2.0f, 0.0f, 3.0f});
    still->explose = false;
    scene.level.Settle();

    atWin->EjectObject(scene.runnerObject, scene.player, true);
    noScore->EjectObject(scene.runnerObject, scene.player, false);
    still->EjectObject(scene.runnerObject, scene.player, false);
    // Objects that give no score are still used up by the hit, so they cannot be hit for points
    // later.
    EXPECT_FALSE(atWin->canBeDestroy());
    EXPECT_FALSE(noScore->canBeDestroy());
    // A missing impulse does not cost the score: the object that stays in place is the only one
    // reported.
    ASSERT_EQ(scene.scored.size(), 1u);
    EXPECT_EQ(scene.scored[0], still);
    EXPECT_TRUE(still->rigidbody->isKinematic);
}

TEST(DamageScriptEject, ExploseObjectOnAPlainObstacleChangesNothing) {
    Scene scene;
    DamageScript* d = scene.MakeDamageable({0.0f, 0.0f, 3.0f});
    scene.level.Settle();
    // Unlike EjectObject, this leaves the obstacle intact: it can still be hit, keeps its shared
    // material uncoloured and stays kinematic.
    d->ExploseObject();
    EXPECT_TRUE(d->canBeDestroy());
    EXPECT_EQ(d->mesh->GetSharedMaterial(), scene.base.get());
    EXPECT_FALSE(SameColor(d->mesh->GetSharedMaterial()->GetMainColor(), kDisable));
    EXPECT_TRUE(d->rigidbody->isKinematic);
}

// ---- materials -------------------------------------------------------------------------------

TEST(DamageScriptBlink, IntervalsShortenByToSubTimerDownToTheMinimum) {
    Scene scene;
    DamageScript* d = scene.MakeDamageable({0.0f, 0.0f, 3.0f});
    scene.level.Settle();
    const float step = 0.01f;
    // Taken before the blink starts, so that the first interval can be measured from it.
    const float start = scene.level.Clock().Time();
    d->ActiveBlink(true);
    // The warning shows at once, without waiting for the first interval to pass.
    EXPECT_EQ(d->mesh->GetSharedMaterial(), scene.warning.get());

    std::vector<float> toggles;
    Engine::Material* shown = d->mesh->GetSharedMaterial();
    // The six intervals add up to 1.6 s, or about 160 steps. The limit of 200 ends the loop if the
    // blinking stalls, and the size check below then fails.
    for (int i = 0; i < 200 && toggles.size() < 6; ++i) {
        scene.level.Run(1, step);
        if (d->mesh->GetSharedMaterial() != shown) {
            shown = d->mesh->GetSharedMaterial();
            toggles.push_back(scene.level.Clock().Time());
        }
    }
    const std::vector<float> intervals = {0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.1f};
    ASSERT_EQ(toggles.size(), intervals.size());
    float last = start;
    for (size_t i = 0; i < intervals.size(); ++i) {
        // A toggle is noticed only at the end of a frame, so it can seem late by a step. Measuring
        // from the previous toggle keeps these delays from adding up.
        EXPECT_NEAR(toggles[i] - last, intervals[i], step * 1.5f) << "toggle " << i;
        last = toggles[i];
    }

    d->ActiveBlink(false);
    EXPECT_EQ(d->mesh->GetSharedMaterial(), scene.base.get());
    // One second is ten times the shortest interval, so a timer still running would show itself.
    scene.level.Run(100, step);
    EXPECT_EQ(d->mesh->GetSharedMaterial(), scene.base.get()) << "no blinking once stopped";
}

TEST(DamageScriptBlink, HighlightShowsBlinkMaterialAndRestoresTheMeshBaseOnBothRenderers) {
    Scene scene;
    Engine::SceneObject* object = scene.level.world.CreateObject("Car", scene.level.root);
    // A material different from the mesh's, so the test can tell which of the two is put back on
    // the skin.
    auto skinMaterial = Engine::Material::Create("Standard", "Skin");
    auto* skin = object->AddComponent<Engine::SkinnedMeshRenderer>();
    skin->SetSharedMaterial(skinMaterial.get());
    DamageScript* d = scene.MakeDamageable({0.0f, 0.0f, 3.0f}, object, false);
    d->skin = skin;
    object->SetActive(true);

    d->ChangeHightLightColor(true);
    EXPECT_EQ(skin->GetSharedMaterial(), scene.highlight.get());
    EXPECT_EQ(d->mesh->GetSharedMaterial(), scene.highlight.get());
    d->ChangeHightLightColor(false);
    EXPECT_EQ(skin->GetSharedMaterial(), scene.base.get()) << "the mesh's material wins";
    EXPECT_EQ(d->mesh->GetSharedMaterial(), scene.base.get());
}

namespace {

// A damageable whose child renderer blinks three times, 0.1 s apart, when it is hit.
struct BlinkRig {
    // The pointers lead into the scene that built the rig and are valid only while that scene, and
    // the object within it, exist.
    DamageScript* damageable = nullptr;
    Engine::MeshRenderer* renderer = nullptr;
    QEL::Toolkit::Pooling::PooledObject* pooled = nullptr;  // when made as a pooled copy
    std::shared_ptr<Engine::Material> blinkMat;
};

BlinkRig MakeBlinkRig(Scene& scene, bool hideOnBlink, bool pooled) {
    BlinkRig rig;
    rig.damageable = scene.MakeDamageable({0.0f, 0.0f, 3.0f}, nullptr, false);
    Engine::SceneObject* object = rig.damageable->GetSceneObject();
    // Added before the object is activated, like the rest of the wiring, so the pooled parts start
    // together.
    if (pooled) rig.pooled = object->AddComponent<QEL::Toolkit::Pooling::PooledObject>();
    rig.blinkMat = Engine::Material::Create("Standard", "Blink");
    Engine::SceneObject* holder = scene.level.world.CreateObject("Blink", object);
    // A separate renderer from the damageable's mesh. The hit colours the mesh, while this one
    // keeps the shared base material, so comparing material pointers stays meaningful.
    rig.renderer = holder->AddComponent<Engine::MeshRenderer>();
    rig.renderer->SetSharedMaterial(scene.base.get());
    auto* blink = holder->AddComponent<HitBlink>();
    blink->damageable = rig.damageable;
    blink->renderer = rig.renderer;
    blink->hideOnBlink = hideOnBlink;
    blink->blinkMat = rig.blinkMat.get();
    blink->blinkCount = 3;
    blink->blinkDelay = 0.1f;
    object->SetActive(true);
    scene.level.Settle();
    return rig;
}

}  // namespace

TEST(HitBlink, PlaysOnHitAndFlickersBlinkCountTimesThenStaysOn) {
    Scene scene;
    const BlinkRig rig = MakeBlinkRig(scene, false, false);
    Engine::MeshRenderer* renderer = rig.renderer;
    const auto& blinkMat = rig.blinkMat;

    rig.damageable->EjectObject(scene.runnerObject, scene.player, false);
    // No frame has run yet: the blink starts within the EjectObject call itself.
    EXPECT_EQ(renderer->GetSharedMaterial(), blinkMat.get()) << "off at the hit";
    std::vector<bool> states;  // true: default material shown
    std::vector<float> times;
    const float hit = scene.level.Clock().Time();
    Engine::Material* shown = renderer->GetSharedMaterial();
    // 60 frames make 0.6 s. Three flips take about 0.33 s, so a fourth one would be recorded, and
    // the object is not yet removed, as timeBeforeDisable is 1 s.
    for (int i = 0; i < 60; ++i) {
        scene.level.Run(1, 0.01f);
        if (renderer->GetSharedMaterial() != shown) {
            shown = renderer->GetSharedMaterial();
            states.push_back(shown == scene.base.get());
            times.push_back(scene.level.Clock().Time() - hit);
        }
    }
    // Three flips: on, off, on; the last flip ends the blink on.
    EXPECT_EQ(states, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(times.size(), 3u);
    // The elapsed time must exceed 0.1 s, not just reach it, so with frames of 0.01 s the flip
    // comes on the eleventh.
    EXPECT_NEAR(times[0], 0.11f, 0.015f) << "more than blinkDelay after the hit";
    EXPECT_EQ(renderer->GetSharedMaterial(), scene.base.get());
}

// A pooled copy given back mid-blink (its level ended) comes out of its pool shown, and the blink
// does not pick up again when it is used.
TEST(HitBlink, APooledCopyGivenBackMidBlinkComesBackShown) {
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden on blink" : "blink material");
        Scene scene;
        const BlinkRig rig = MakeBlinkRig(scene, hide, true);
        Engine::MeshRenderer* renderer = rig.renderer;

        rig.damageable->EjectObject(scene.runnerObject, scene.player, false);
        // A single frame of 0.01 s is well below blinkDelay, so the copy is given back while its
        // renderer is still in the off state.
        scene.level.Run(1, 0.01f);
        ASSERT_TRUE(hide ? !renderer->IsEnabled() : renderer->GetSharedMaterial() == rig.blinkMat.get())
            << "off during the blink";
        // The check follows without another frame, so giving the copy back must itself restore
        // both the renderer's visibility and its material.
        rig.pooled->Release();
        EXPECT_TRUE(renderer->IsEnabled());
        EXPECT_EQ(renderer->GetSharedMaterial(), scene.base.get());
        rig.pooled->Use();
        // Checked on every frame, since a leftover blink could flicker in between and still end
        // shown. The 0.6 s covers what the interrupted blink had left.
        for (int i = 0; i < 60; ++i) {
            scene.level.Run(1, 0.01f);
            ASSERT_TRUE(renderer->IsEnabled()) << "frame " << i;
            ASSERT_EQ(renderer->GetSharedMaterial(), scene.base.get()) << "frame " << i;
        }
    }
}

// ---- the runner on foot ----------------------------------------------------------------------

TEST(DamageScriptRunner, TouchingAnIntactDamageableOnFootEndsTheRunAKnockedAwayOneDoesNot) {
    for (bool intact : {true, false}) {
        Scene scene;
        DamageScript* d = scene.MakeDamageable({0.0f, 0.0f, 3.0f});
        scene.level.Settle();
        // Both setup references stay null. The run is then started with Go, so that touching an
        // obstacle can end it.
        scene.player->Setup(nullptr, nullptr);
        scene.player->Go();
        if (!intact) d->EjectObject(scene.runnerObject, scene.player, true);
        // The trigger handler is called directly, so the runner need not travel to the obstacle
        // and the physics plays no part in the result.
        scene.player->SendTriggerEnter(*d->GetComponent<Engine::BoxCollider>());
        EXPECT_EQ(scene.player->IsDie(), intact);
    }
}

// ---- zombies ---------------------------------------------------------------------------------

TEST(AIManager, WakesAtDistBeforeFollowChasesAndStopsForGoodAtDistBeforeDisable) {
    Scene scene;
    AIManager* manager = scene.MakeManager();
    // 10 away in front and 10.5 away behind: the first is just within the wake distance and the
    // second just beyond it.
    AIZombie* nearZombie = scene.MakeZombie({0.0f, 0.0f, 10.0f});
    AIZombie* farZombie = scene.MakeZombie({0.0f, 0.0f, -10.5f});
    manager->AddAI(nearZombie);
    manager->AddAI(farZombie);
    scene.level.Settle();
    // A frame of zero length lets the manager check distances without anyone moving, so the
    // positions set above are exactly those compared.
    scene.level.Run(1, 0.0f);

    EXPECT_TRUE(nearZombie->IsFolow());
    EXPECT_FALSE(farZombie->IsFolow());
    // Waking moves a zombie from ais to allAIFollow, so only the far one is left waiting here.
    EXPECT_EQ(manager->ais.size(), 1u);
    ASSERT_EQ(manager->allAIFollow.size(), 1u);
    EXPECT_FALSE(nearZombie->body->isKinematic);

    // A physics step is needed before the velocity can be read. The runner stands at the origin,
    // so a zombie at z = 10 runs toward negative z.
    scene.level.Steps(1);  // runs at the runner
    glm::vec3 v = nearZombie->body->GetVelocity();
    EXPECT_NEAR(v.z, -5.0f, 1e-3f);
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);

    // The runner gets 20 away from the chaser.
    const glm::vec3 chaser = nearZombie->GetTransform().GetPosition();
    scene.MoveRunner(chaser + glm::vec3(0.0f, 0.0f, 20.0f));
    scene.level.Run(1, 0.0f);
    EXPECT_FALSE(nearZombie->IsFolow());
    EXPECT_TRUE(nearZombie->body->isKinematic);
    EXPECT_TRUE(manager->allAIFollow.empty());

    // Distance 0 would wake any waiting zombie. The stopped one has left both lists, so the
    // manager no longer looks at it.
    scene.MoveRunner(chaser);
    scene.level.Run(1, 0.0f);
    EXPECT_FALSE(nearZombie->IsFolow()) << "a stopped zombie never chases again";
}

TEST(AIManager, DropsDestroyedZombiesAndDoesNothingWhileInactive) {
    Scene scene;
    AIManager* manager = scene.MakeManager();
    // 5 and 6 away, both well inside the wake distance, so only the inactive manager keeps them
    // waiting.
    AIZombie* gone = scene.MakeZombie({0.0f, 0.0f, 5.0f});
    AIZombie* waiting = scene.MakeZombie({0.0f, 0.0f, 6.0f});
    manager->AddAI(gone);
    manager->AddAI(waiting);
    manager->ActiveManager(false);
    scene.level.world.DestroyImmediate(gone->GetSceneObject());
    scene.level.Settle();
    scene.level.Run(1, 0.0f);
    EXPECT_FALSE(waiting->IsFolow());
    // The destroyed zombie's entry is still counted. Entries are cleared during an active update,
    // so the size of ais is not the number of living zombies.
    EXPECT_EQ(manager->ais.size(), 2u);

    manager->ActiveManager(true);
    scene.level.Run(1, 0.0f);
    EXPECT_TRUE(waiting->IsFolow());
    // One update removes both entries for different reasons: the destroyed one is dropped and the
    // living one moves to allAIFollow.
    EXPECT_TRUE(manager->ais.empty());
    EXPECT_EQ(manager->allAIFollow.size(), 1u);
}

TEST(AIManager, WinKnocksAwayChasersNearInTheGroundPlaneWithoutScoreAndStopsTheOthers) {
    Scene scene;
    // Raised so that both zombies below, 10.3 and 11 away, are chasing when the win comes. Win
    // deals with the chasers, so they must have been woken first.
    scene.level.coreDef->ai.distBeforeFollow = 15.0f;
    AIManager* manager = scene.MakeManager();
    AIZombie* high = scene.MakeZombie({9.0f, 5.0f, 0.0f});  // 9 in the ground plane, 10.3 in 3D
    AIZombie* far = scene.MakeZombie({0.0f, 0.0f, 11.0f});
    manager->AddAI(high);
    manager->AddAI(far);
    scene.level.Settle();
    scene.level.Run(1, 0.0f);
    ASSERT_EQ(manager->allAIFollow.size(), 2u);

    manager->Win(scene.player);
    // The height of 5 is ignored: 9 away on the ground counts as near, so this zombie is knocked
    // away while the one at 11 is only stopped.
    EXPECT_FALSE(high->damageScript->canBeDestroy());
    EXPECT_FALSE(high->IsFolow());
    EXPECT_FALSE(high->collider->GetSceneObject()->IsActiveSelf()) << "its contact collider is hidden";
    EXPECT_TRUE(far->damageScript->canBeDestroy());
    EXPECT_FALSE(far->IsFolow());
    EXPECT_TRUE(far->body->isKinematic);
    // Near the win the zombie was really ejected, yet no score was reported for it.
    EXPECT_TRUE(scene.scored.empty());
}

TEST(AISpawner, PlacesAGridWithinRandomOffsetOfItsPointsAndRepeatsForASeed) {
    Scene scene;
    AIManager* manager = scene.MakeManager();
    // A detached zombie template.
    auto templateRoot = Engine::SceneObject::CreateDetached("ZombieTemplate");
    auto* body = templateRoot->AddComponent<Engine::Rigidbody>();
    body->isKinematic = true;
    auto* damage = templateRoot->AddComponent<DamageScript>();
    damage->rigidbody = body;
    auto* prefab = templateRoot->AddComponent<AIZombie>();
    // These references point within the template. Each copy must have its own, or hitting one
    // zombie would act on the template; the loop further down checks this.
    prefab->damageScript = damage;
    prefab->body = body;

    auto spawnAll = [&](int seed) {
        Engine::SceneObject* object = scene.level.world.CreateObject("Spawner", scene.level.root);
        object->GetTransform().SetPosition({1.0f, 0.0f, 4.0f});
        auto* spawner = object->AddComponent<AISpawner>();
        spawner->prefabSpawn = prefab;
        spawner->spacing = 2.0f;
        spawner->xCount = 2;
        spawner->zCount = 3;
        Engine::SeededRandom levelRandom(seed);
        // Empties the manager's list, so the positions gathered below belong to this batch alone.
        // Zombies of earlier batches remain in the world.
        manager->ResetAIManager();
        spawner->Spawn(manager, &levelRandom, seed);
        std::vector<glm::vec3> placed;
        // Read in list order, which is the order of spawning. The comparison between batches
        // depends on it.
        for (const auto& z : manager->ais) placed.push_back(z->GetTransform().GetPosition());
        return std::make_pair(spawner, placed);
    };

    auto [spawner, first] = spawnAll(42);
    ASSERT_EQ(first.size(), 6u);
    size_t k = 0;
    for (int i = 0; i < 2; ++i) {
        // The x index is the outer one, so entry k is i * 3 + j. For i = 1 and j = 2, the sixth
        // zombie belongs to point (3, 0, 8).
        for (int j = 0; j < 3; ++j, ++k) {
            const glm::vec3 point{1.0f + 2.0f * i, 0.0f, 4.0f + 2.0f * j};
            // The limit is on the whole offset, not on each axis. The small addition allows for
            // rounding.
            EXPECT_LE(glm::distance(first[k], point), 0.2f + 1e-5f) << i << "," << j;
            EXPECT_FLOAT_EQ(first[k].y, 0.0f);
        }
    }
    // Must come before the next spawnAll, which resets the list this loop walks over.
    for (const auto& z : manager->ais) {
        EXPECT_TRUE(z->GetSceneObject()->IsActiveSelf());
        EXPECT_EQ(z->GetSceneObject()->GetParent(), spawner->GetSceneObject());
        EXPECT_EQ(z->damageScript->GetSceneObject(), z->GetSceneObject()) << "wired to its own copy";
        EXPECT_FALSE(z->IsFolow());
    }
    const auto second = spawnAll(42).second;
    // Positions are compared exactly: a repeated seed has to give the same values, not merely
    // close ones.
    EXPECT_EQ(first, second) << "the same seed places the same way";
    const auto third = spawnAll(43).second;
    EXPECT_NE(first, third);
}
