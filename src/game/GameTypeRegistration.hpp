// The game's registration entry point: the engine's and the toolkit's types, the game's icon
// atlas, then every component, asset and record type of the game, so that types named only in
// data are linked in. The executable, the benchmarks and the tests call it at start.
#pragma once

// Safe to call again.
void RegisterGameTypes();
