// The game itself: registers every type the content names, installs the physics, audio and UI
// systems, loads the game scene, feeds scripted input, and sums up a run for tools and tests.
#pragma once

#include <string>
#include <string_view>

#include "Options.hpp"

namespace Engine {
class World;
}

namespace App {

// The app's registration entry point: the game's (with the toolkit's and the engine's) and the
// demo scene's types.
void RegisterAllTypes();

// Loads the game scene into the world with its systems; false (and an error) on a problem.
bool StartGame(Engine::World& world, const Options& options, std::string& error);

// A headless run (tests, tools) fails on content problems met while it loaded its content:
// false, with the error, when there were some. A run in a window plays on with the fallbacks.
bool CheckContentOfRun(const Options& options, std::string& error);

// One line about the run: frames, time, the frame times given (the runtime's), state, level, seed,
// runner placement.
std::string GameSummary(const Engine::World& world, std::string_view frameTimes = {});

}  // namespace App
