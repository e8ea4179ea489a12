// The visual demo scene (wreckway --scene scenes/demo): assets/scenes/demo (a road under a sky
// and fog, primitives in several materials, a car driving, a spinning sign and a fountain of
// sparks, and a menu of the interface pieces), and the components it uses.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.hpp"
#include "engine/data/Reflection.hpp"
#include "toolkit/pooling/PooledObject.hpp"

namespace Engine {
class World;
}

namespace App {

// Moves its object at a steady velocity, back to where it started after loopLength metres, while
// spinning and bobbing; on scaled time.
class DemoMotion final : public Engine::Component {
public:
    glm::vec3 velocity{0.0f};
    float loopLength = 0.0f;  // 0: never comes back
    glm::vec3 spin{0.0f};     // degrees per second around each axis
    float bobHeight = 0.0f;
    float bobSpeed = 1.0f;  // bobs per second

    static void DeclareFields(Engine::FieldDeclarer<DemoMotion>& f) {
        f.Field("velocity", &DemoMotion::velocity)
            .Field("loopLength", &DemoMotion::loopLength)
            .Field("spin", &DemoMotion::spin)
            .Field("bobHeight", &DemoMotion::bobHeight)
            .Field("bobSpeed", &DemoMotion::bobSpeed);
    }

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec3 start_{0.0f};
    float travelled_ = 0.0f;
    float time_ = 0.0f;
};
ENGINE_REGISTER_COMPONENT(DemoMotion, Engine::Component);

// The demo menu's driver, on the menu's canvas: a score counting up, a gauge filling over two
// levels, coins flying to the coin counter, a hold button, localized labels; L cycles the
// language in development builds. It checks from the layout that every label fits its box and
// logs the result a moment after the start and after each language change.
class DemoMenu final : public Engine::Component {
public:
    // The flying coin's template; taken from its pool.
    Engine::Ref<QEL::Toolkit::Pooling::PooledObject> coinPrefab;
    // Seconds of real time between two rounds of the show.
    float cycleSeconds = 6.0f;
    // Frames after the start and after a language change before the layout check.
    int checkFrames = 30;

    // Every active label under the canvas that overflows its box or splits a word, with why;
    // empty when all fit.
    std::vector<std::string> LayoutProblems() const;
    int LabelCount() const;
    void NextLanguage();

    static void DeclareFields(Engine::FieldDeclarer<DemoMenu>& f) {
        f.Field("coinPrefab", &DemoMenu::coinPrefab)
            .Field("cycleSeconds", &DemoMenu::cycleSeconds, {0.5, 3600.0})
            .Field("checkFrames", &DemoMenu::checkFrames, {1.0, 100000.0})
            .Operation("NextLanguage", &DemoMenu::NextLanguage);
    }

protected:
    void Start() override;
    void Update() override;

private:
    void StartRound();
    void ThrowCoin(int index);
    void CheckLayout();

    float roundTime_ = 0.0f;
    int round_ = 0;
    int coinsThrown_ = 0;
    int64_t coins_ = 0;
    int64_t score_ = 0;
    int gaugeLevel_ = 0;
    int framesToCheck_ = 0;
    float holdShownUntil_ = -1.0f;
};
ENGINE_REGISTER_COMPONENT(DemoMenu, Engine::Component);

}  // namespace App
