/*
 * Makes the run path, the object that follows it and the placement helpers known to the data layer
 * in one call, with the smoothing settings registered ahead of PathToRun, which holds them.
 */
#include "game/runner/PathTypes.hpp"

#include "game/levelgen/Chaikin.hpp"
#include "game/runner/InteractivePosition.hpp"
#include "game/runner/PathRunner.hpp"
#include "game/runner/PathToRun.hpp"
#include "game/runner/PlaceBetween.hpp"
#include "game/runner/SampleTarget.hpp"

void RegisterPathTypes() {
    Engine::RegisterType<Chaikin::Def>();
    Engine::RegisterType<PathToRun>();
    Engine::RegisterType<PathRunner>();
    Engine::RegisterType<InteractivePosition>();
    Engine::RegisterType<SampleTarget>();
    Engine::RegisterType<PlaceBetween>();
}
