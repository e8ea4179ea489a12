// The designers' level tool (--levels A..B [--seed S]): generates every level of the range
// headless in the game scene, as successive warm-ups would, and reports each one.
#pragma once

#include <cstdio>

#include "Options.hpp"

namespace App {

// Prints one report per level to out; returns non-zero when a level needed the fallback to the
// first level or could not be built at all.
int RunLevelTool(const Options& options, std::FILE* out);

}  // namespace App
