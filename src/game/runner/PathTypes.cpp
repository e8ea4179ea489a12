#include "game/runner/PathTypes.hpp"

void RegisterPathTypes() {}
