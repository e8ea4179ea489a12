// Registers the level generation types (builders, sections, optional elements) with the data layer.
#pragma once

void RegisterLevelgenTypes();
