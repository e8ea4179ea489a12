// Registers every component and asset type of the game with the data layer, so that types named
// only in data are linked in, and the game's icon atlas; the executable and the tests call it at
// start.
#pragma once

void RegisterGameTypes();
