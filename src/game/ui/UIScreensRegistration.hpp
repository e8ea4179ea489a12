// Registers the run's screens and their pieces with the type system.
#pragma once

void RegisterScreenTypes();
