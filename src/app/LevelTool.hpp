// The designers' level tool (--levels A..B [--seed S]): generates every level of the range
// headless in the game scene, as successive warm-ups would, and reports each one, with every
// element that lies outside the band the runner can reach.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "Options.hpp"

namespace Engine {
class World;
}

namespace App {

// Called after each level's report (tests look at the world).
using LevelVisitor = std::function<void(int64_t index, const Engine::World& world)>;

// Prints one report per level to out; returns 1 when a level needed the fallback to the first
// level, could not be built at all or has an element outside the band, 2 when the scene cannot
// run the tool.
int RunLevelTool(const Options& options, std::FILE* out, const LevelVisitor& afterLevel = {});

}  // namespace App
