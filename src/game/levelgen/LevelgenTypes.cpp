#include "game/levelgen/LevelgenTypes.hpp"

void RegisterLevelgenTypes() {}
