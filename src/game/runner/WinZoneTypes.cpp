#include "game/runner/WinZoneTypes.hpp"

void RegisterWinZoneTypes() {}
