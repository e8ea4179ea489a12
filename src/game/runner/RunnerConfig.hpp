// Reading the runner's and the vehicles' tuning from the configuration: a provider that carries
// no asset reads as a new asset's defaults, so the run goes on.
#pragma once

#include "game/core/CoreDef.hpp"

inline const PlayerDef& PlayerDefOf(const CoreDef* coreDef) {
    static const PlayerDef defaults;
    return coreDef ? coreDef->player : defaults;
}

inline const VehiculeDef& VehiculeDefOf(const CoreDef* coreDef) {
    static const VehiculeDef defaults;
    return coreDef ? coreDef->vehicules : defaults;
}
