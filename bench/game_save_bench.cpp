// One save of a typical record (coins, level, best score, three upgrades, five vehicles) through
// the durable replacement the game uses, with and without its flushes to the disk, against a
// 16.7 ms frame: the game saves on the main thread after every change.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "FrameBudget.hpp"
#include "engine/core/Application.hpp"
#include "engine/core/FileSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/PlatformFileSystem.hpp"
#include "game/core/SavedData.hpp"
#include "game/core/SavedDataController.hpp"
#include "toolkit/save/PersitantDataUtils.hpp"

namespace {

namespace fs = std::filesystem;
using QEL::Toolkit::PersitantDataUtils;

// Builds the fixed record that each benchmark here starts from, so their times and the reported
// byte count describe the same data. The two save benchmarks share one routine and differ in a
// flag that decides whether the flush call is real. That routine first redirects the process-wide
// data folder and file system, then changes and saves the record in a loop, and puts both back
// when it ends. The text benchmark needs no such setup, since it converts the record in memory.
SavedData TypicalRecord() {
    SavedData data;
    data.inventory.SetCount(SavedDataTUType::CURRENCY, 1250);
    data.inventory.SetCount(SavedDataTUType::LEVEL_IDX, 12);
    data.inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 4200);
    for (const char* upgrade : {"jumpTime", "vehicleLife", "idleIncome"})
        data.inventory.SetCount(SavedDataTUType(SavedDataTUCategory::UPGRADE, upgrade), 3);
    for (const char* vehicle : {"Buggy", "Pickup", "Van", "Bus", "Monster"}) {
        VehicleData entry;
        entry.id = vehicle;
        entry.unlocked = true;
        data.vehiclesData.customizablesList.push_back(entry);
    }
    data.vehiclesData.currentId = "Buggy";
    data.lastIdleGetTime = 638500000000000000;
    return data;
}

// A data folder of its own and the file system under test, for the benchmark's length.
class SaveFolder {
public:
    // The process id in the name keeps two runs at once out of each other's folder. The old path
    // is read before it is replaced, and Install hands back the old file system, so the destructor
    // can restore both.
    explicit SaveFolder(bool flush) {
        folder_ = fs::temp_directory_path() / ("wreckway-save-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        previousFolder_ = Engine::Application::Get().PersistentDataPath();
        Engine::Application::Get().SetPersistentDataPath(folder_);
        auto calls = Engine::PlatformFileSystem::SystemCalls();
        // Reports success without flushing; the other calls stay as they were, so the gap between
        // the two save benchmarks is the cost of the flushes.
        if (!flush) calls.fsync = [](int) { return 0; };
        previousFiles_ = Engine::FileSystem::Install(std::make_shared<Engine::PlatformFileSystem>(calls));
    }
    // The previous file system and path go back before the folder is deleted, so nothing is left
    // pointing at a removed folder. The error code overload keeps a failed removal from throwing
    // out of a destructor.
    ~SaveFolder() {
        Engine::FileSystem::Install(previousFiles_);
        Engine::Application::Get().SetPersistentDataPath(previousFolder_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

private:
    fs::path folder_;
    fs::path previousFolder_;
    std::shared_ptr<Engine::FileSystem> previousFiles_;
};

void SaveTypicalRecord(benchmark::State& state, bool flush) {
    SaveFolder folder(flush);
    SavedData data = TypicalRecord();
    state.counters["bytes"] = static_cast<double>(PersitantDataUtils::ToText(data).size());
    Bench::FrameBudget budget(state);
    for (auto _ : state) {
        // One more coin each time, 1250 to 1251 and on, so each save writes changed contents as in
        // play.
        data.inventory.AddReward(SavedDataTUType::CURRENCY, 1);
        if (!PersitantDataUtils::SaveData(SavedDataController::kSaveFileName, data)) {
            // SkipWithError marks the run as failed but does not leave the loop, hence the break.
            state.SkipWithError("the save failed");
            break;
        }
    }
}

void BM_SaveTypicalRecordDurable(benchmark::State& state) {
    SaveTypicalRecord(state, true);
}
void BM_SaveTypicalRecordWithoutFsync(benchmark::State& state) {
    SaveTypicalRecord(state, false);
}

// The text alone, without any file.
void BM_TypicalRecordToText(benchmark::State& state) {
    const SavedData data = TypicalRecord();
    Bench::FrameBudget budget(state);
    // Without DoNotOptimize the unused string could let the compiler drop the work being timed.
    for (auto _ : state) benchmark::DoNotOptimize(PersitantDataUtils::ToText(data));
}

BENCHMARK(BM_SaveTypicalRecordDurable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveTypicalRecordWithoutFsync)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypicalRecordToText)->Unit(benchmark::kMicrosecond);

}  // namespace
