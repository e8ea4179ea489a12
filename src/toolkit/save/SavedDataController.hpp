// The save store: one record kept in memory, loaded at its first use and written to its file
// after every change. A game derives from it with its record type and fills new records.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/Reflection.hpp"
#include "toolkit/save/PersitantDataUtils.hpp"

namespace QEL::Toolkit {

template <typename DataType>
class SavedDataController : public Engine::Component {
public:
    // Raised at every save, before the file is written.
    Engine::Event<> onStoredPlayerDataUpdated;

    // The record; the first access loads it (or makes a new one).
    DataType& SavedData() {
        if (!savedData) savedData = LoadData();
        return *savedData;
    }

    // Raises onStoredPlayerDataUpdated, then writes the record. A failed write is logged and the
    // change stays in memory for the next save.
    void SaveData() {
        try {
            onStoredPlayerDataUpdated.Invoke();
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("A listener of the save failed: ") + e.what(), this);
        }
        if (writesRefused_) return;
        PersitantDataUtils::SaveData(dataPath, SavedData());
    }

    // A new record in place of the one in memory, saved.
    void ResetData() {
        savedData = GetInitialData();
        SaveData();
    }

    const std::string& DataPath() const { return dataPath; }
    void SetDataPath(std::string path) { dataPath = std::move(path); }
    // False for the rest of the session once a save file could not be read: writing would
    // overwrite progress that may still be there.
    bool CanWrite() const { return !writesRefused_; }

protected:
    // Fills a new record (the hook of a game).
    virtual void FillInitialData(DataType& initialData) = 0;

    template <typename Self>
    static void DeclareStoreFields(Engine::FieldDeclarer<Self>& f) {
        f.Field("onStoredPlayerDataUpdated", &SavedDataController::onStoredPlayerDataUpdated)
            .Field("dataPath", &SavedDataController::dataPath);
    }

private:
    std::unique_ptr<DataType> LoadData() {
        std::unique_ptr<DataType> loaded;
        SaveLoadStatus status = SaveLoadStatus::Missing;
        if (PersitantDataUtils::LoadData(dataPath, loaded, &status)) return loaded;
        auto initial = GetInitialData();
        if (status == SaveLoadStatus::Unreadable) {
            // Play on with a new record in memory; the files stay as they are.
            writesRefused_ = true;
            return initial;
        }
        savedData = std::move(initial);
        SaveData();
        return std::move(savedData);
    }

    std::unique_ptr<DataType> GetInitialData() {
        auto initial = std::make_unique<DataType>();
        FillInitialData(*initial);
        return initial;
    }

    std::string dataPath;
    std::unique_ptr<DataType> savedData;
    bool writesRefused_ = false;
};

}  // namespace QEL::Toolkit
