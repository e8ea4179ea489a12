// The game's save store: the save record in the file of a fixed name in the persistent data
// folder. A new save is exactly a new SavedData.
#pragma once

#include "engine/data/Reflection.hpp"
#include "game/core/SavedData.hpp"
#include "toolkit/save/SavedDataController.hpp"

class SavedDataController : public QEL::Toolkit::SavedDataController<::SavedData> {
public:
    // The save file's name in the data folder; it never changes between builds.
    static constexpr const char* kSaveFileName = "save.json";

    SavedDataController() { SetDataPath(kSaveFileName); }

    static void DeclareFields(Engine::FieldDeclarer<SavedDataController>& f) { DeclareStoreFields(f); }

protected:
    void FillInitialData(::SavedData&) override {}
};
ENGINE_REGISTER_COMPONENT(SavedDataController, Engine::Component);
