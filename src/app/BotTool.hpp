// The bot over a range of levels (--bot --levels A..B [--seed S] [--bot-skill K]): plays each level
// headless in the game scene through the whole loop (tap to start, play, tap on the end screen)
// and prints one line per level and a summary.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Options.hpp"
#include "game/bot/Bot.hpp"

namespace App {

// Game seconds a level may take before the bot gives it up as lost.
constexpr float kBotLevelTimeLimit = 240.0f;
// Seconds an end screen may stay up before the bot's result is read as it stands.
constexpr float kBotScreenTimeLimit = 30.0f;

// The seed a bot run warms a level with: a mix of the run's seed and the level's index (a
// splitmix64 step, non-negative), so each level of a run gets draws of its own, fully set by the
// run's seed, and a level's seed does not hang on how the levels before it went (two skills play
// the same seeds). The layout still follows the level before: it leaves out that one's sections.
int32_t BotLevelSeed(int32_t runSeed, int64_t levelIdx);

// Every this many levels the tool reports the process's memory and its pools (soak runs).
constexpr int64_t kBotMemoryReportEvery = 50;

// "bot: memory after N level(s): resident K kB, P pool(s): Name=created/free/used ...": the pools'
// copies made so far, waiting and handed out (a copy destroyed while handed out stays counted).
std::string BotMemoryLine(int64_t levels);

// Prints the report to out; returns 0 when every level ran (won or lost), 2 when the scene cannot
// be played. results, when given, receives every level's result.
int RunBotTool(const Options& options, std::FILE* out, std::vector<BotRunResult>* results = nullptr);

}  // namespace App
