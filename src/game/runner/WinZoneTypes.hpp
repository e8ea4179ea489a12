// Registers the level end types (win zones, their row, end-of-level pickups) with the data layer.
#pragma once

void RegisterWinZoneTypes();
