// Registers the run path and placement types with the data layer.
#pragma once

void RegisterPathTypes();
