// Start-up of the data layer: its own types, the loader of text files, and the runner of
// listeners written in data (Engine::SetPersistentCallRunner).
#pragma once

namespace Engine {

// Registers TextAsset, BinaryAsset and Template, the .txt/.csv loader, and installs the runner
// that calls a data listener's operation by name. Safe to call again; the AssetDatabase
// constructor calls it. Each module's own registration function (its Register...Types) is
// called by the executable at start as well, so that types only named in data are linked in.
void RegisterDataTypes();

}  // namespace Engine
