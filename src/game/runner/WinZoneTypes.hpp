#pragma once

// Registers the level end types (win zones, their row, end-of-level pickups).
void RegisterWinZoneTypes();
