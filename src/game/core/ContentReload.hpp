// Content hot reload for development builds: the JSON assets changed on disk are read again, the
// translated labels refresh when a locale changed, and the level is warmed up again. A broken
// edit is refused as a whole: its problems are logged as the asset checker prints them and the
// loaded content stays.
#pragma once

#include "engine/data/AssetReload.hpp"

namespace Engine {
class AssetDatabase;
class World;
}  // namespace Engine

class AppController;

// Reloads the database's changed files into the world's content; when something was reloaded,
// refreshes the labels and warms up the level played, with its seed, through app (when given).
Engine::AssetReloadResult ReloadContent(Engine::AssetDatabase& database, Engine::World& world,
                                        AppController* app);
