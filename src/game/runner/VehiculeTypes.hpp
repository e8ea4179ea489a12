// Registers the vehicles' component and record types with the data layer.
#pragma once

void RegisterVehiculeTypes();
