#pragma once

// Registers the level generation types (builders, sections, optional elements).
void RegisterLevelgenTypes();
