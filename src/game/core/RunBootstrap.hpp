// Drives the run until the application controller and the menus exist: warms up the first level
// when the scene starts, starts the run on a tap, warms up the next level (after a win) or the
// same one (after a loss) on a tap once the run has ended, and in a development build restarts
// the level on R.
#pragma once

#include <optional>
#include <vector>

#include "engine/data/Reflection.hpp"

class CoreController;
class InputController;
class VehicleDataDef;

class RunBootstrap : public Engine::Component {
public:
    // Seconds of real time after the end of a run before a tap warms up again.
    float endPause = 1.0f;
    int64_t firstLevel = 0;
    // Handed to the run as the unlocked vehicles before every warm-up.
    std::vector<Engine::Ref<VehicleDataDef>> vehicles;
    // The first warm-up's seed (a designer's or a test's choice); drawn as usual when empty.
    std::optional<int> firstSeed;

    static void DeclareFields(Engine::FieldDeclarer<RunBootstrap>& f);

protected:
    void Start() override;
    void Update() override;

private:
    bool Tapped() const;
    // seed: the level's seed instead of the seed rule.
    void WarmupLevel(int64_t level, std::optional<int> seed = std::nullopt);

    Engine::Ref<CoreController> core;
    // Told that the starting tap is the start's own, as a start button's press would be.
    Engine::Ref<InputController> inputController;
    double endedAt_ = -1.0;
};
ENGINE_REGISTER_COMPONENT(RunBootstrap, Engine::Component);
