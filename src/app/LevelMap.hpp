// The level map (--level-map FILE --level N --seed S [--bot]): a top-down picture of a generated
// level drawn by the engine's renderer with parallel cameras, the long track cut into columns side
// by side: each section's outline and name, vehicles, zombies, obstacles coloured by strength,
// the win zones, the bot's path when asked, and a legend with the counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "Options.hpp"

namespace Engine {
class World;
}

namespace App {

// What the map shows, counted from the level's active objects.
struct LevelMapLegend {
    size_t sections = 0;
    size_t vehicles = 0;
    size_t zombies = 0;
    size_t winZones = 0;
    std::map<int, size_t> obstaclesByStrength;  // nbrDamage -> count
    size_t pathPoints = 0;                      // the bot's path, when drawn
    // The save's level index the level was warmed up with, and the vehicles it unlocks (the
    // track's and the roster's), by their template names.
    int64_t playerLevel = 0;
    std::vector<std::string> unlockedVehicles;

    size_t Obstacles() const;
    // "sections 5", "vehicles 4", ..., "obstacles strength 3: 2", "player level 3: Scooter,
    // Buggy unlocked", one a line.
    std::vector<std::string> Lines() const;
};

// The columns the level is cut into: how many, and the z span each shows.
struct LevelMapLayout {
    int columns = 1;
    float zFirst = 0.0f;
    float zPerColumn = 1.0f;
    float xCentre = 0.0f;
    float halfHeight = 1.0f;  // of each column's view, in metres
};
// Picks the column count (1 to 16) that shows the level largest in a picture of width x height
// pixels, for a level spanning [zMin, zMax] along the track and [xMin, xMax] across it.
LevelMapLayout ChooseLevelMapLayout(float xMin, float xMax, float zMin, float zMax, int width, int height);

// The map added to a world: its legend and the mesh and material its renderers draw (to be let go
// before the world, whose renderer owns the graphics context).
struct LevelMapScene {
    LevelMapLegend legend;
    std::vector<std::shared_ptr<void>> resources;
};

// Adds the map's cameras, overlay and labels to a world whose level is built (the game scene
// after its warm-up) and turns the game's own cameras and screens off; path is the bot's (world x
// and z), empty for none. Works headless too (nothing is drawn then). False, with an error, when
// the world has no built level.
bool BuildLevelMap(Engine::World& world, const std::vector<glm::vec2>& path, int width, int height,
                   LevelMapScene& map, std::string& error);

// Starts the game in the world as StartGame does, and makes its save that of a player who has
// reached the level asked (options.level): the vehicles on the track depend on the player's level.
// Meant for a scratch data folder; the save is written.
bool StartAsPlayerAtLevel(Engine::World& world, const Options& options, std::string& error);

// The whole tool: plays the level with the bot first when --bot is given (headless, in a world of
// its own), then draws the map into options.levelMap and prints the legend to out. 0 on success.
int RunLevelMap(const Options& options, std::FILE* out);

}  // namespace App
