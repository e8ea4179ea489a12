#pragma once

// Registers the run path and placement types.
void RegisterPathTypes();
