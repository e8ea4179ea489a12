// The bot over a range of levels (--bot --levels A..B [--seed S] [--bot-skill K]): plays each level
// headless in the game scene through the whole loop (tap to start, play, tap on the end screen)
// and prints one line per level and a summary.
#pragma once

#include <cstdio>
#include <functional>
#include <vector>

#include "Options.hpp"
#include "game/bot/Bot.hpp"

namespace App {

// Game seconds a level may take before the bot gives it up as lost.
constexpr float kBotLevelTimeLimit = 240.0f;

// Prints the report to out; returns 0 when every level ran (won or lost), 2 when the scene cannot
// be played. results, when given, receives every level's result.
int RunBotTool(const Options& options, std::FILE* out, std::vector<BotRunResult>* results = nullptr);

}  // namespace App
