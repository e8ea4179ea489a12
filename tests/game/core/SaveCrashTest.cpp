// A save killed at a random moment: a child process saves in a tight loop, one more coin each
// time, and is killed with SIGKILL; the next load must give a whole record holding the last or
// the second-to-last count written, never a new record. POSIX only (fork, kill).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Application.hpp"
#include "engine/core/FileSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/PlatformFileSystem.hpp"
#include "game/core/SavedData.hpp"
#include "game/core/SavedDataController.hpp"
#include "support/TempFolder.hpp"
#include "toolkit/save/PersitantDataUtils.hpp"

namespace {

namespace fs = std::filesystem;
using QEL::Toolkit::PersitantDataUtils;
using QEL::Toolkit::SaveLoadStatus;

constexpr int kKills = 200;
using Clock = std::chrono::steady_clock;
const char* const kFile = SavedDataController::kSaveFileName;

// A record of a player some way in: upgrades, five vehicles.
SavedData TypicalRecord() {
    SavedData data;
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

// The child: from the record last loaded, saves forever, one coin more each time, reporting every
// finished save on the pipe.
[[noreturn]] void SaveForever(SavedData data, int report) {
    for (;;) {
        data.inventory.AddReward(SavedDataTUType::CURRENCY, 1);
        if (!PersitantDataUtils::SaveData(kFile, data)) _exit(3);
        const int64_t coins = data.inventory.GetCount(SavedDataTUType::CURRENCY);
        if (write(report, &coins, sizeof coins) != static_cast<ssize_t>(sizeof coins)) _exit(4);
    }
}

TEST(SaveCrash, AKilledSaveLeavesTheLastOrTheSecondToLastRecord) {
    TempFolder temp;
    const fs::path previousFolder = Engine::Application::Get().PersistentDataPath();
    Engine::Application::Get().SetPersistentDataPath(temp.Path());
    // The durable replacement the game uses.
    auto previousFiles = Engine::FileSystem::Install(std::make_shared<Engine::PlatformFileSystem>());
    Engine::LogCapture quiet;

    std::mt19937 random(20240611u);
    SavedData last = TypicalRecord();
    Clock::duration cycle{};
    int fromBackup = 0;
    int lastWritten = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            SaveForever(last, pipeEnds[1]);
        }
        close(pipeEnds[1]);

        // After the first finished save, kill at a random moment of the next save (its length
        // timed by the first child).
        int64_t reported = 0;
        ASSERT_EQ(read(pipeEnds[0], &reported, sizeof reported), 8);
        if (kill == 0) {
            const auto start = Clock::now();
            for (int i = 0; i < 10; ++i) ASSERT_EQ(read(pipeEnds[0], &reported, sizeof reported), 8);
            cycle = (Clock::now() - start) / 10;
        }
        const auto delay = cycle * std::uniform_real_distribution<double>(0.0, 1.0)(random);
        for (const auto from = Clock::now(); Clock::now() - from < delay;) {
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
        int64_t value = 0;
        while (read(pipeEnds[0], &value, sizeof value) == 8) reported = value;
        close(pipeEnds[0]);

        std::unique_ptr<SavedData> loaded;
        SaveLoadStatus loadStatus{};
        ASSERT_TRUE(PersitantDataUtils::LoadData(kFile, loaded, &loadStatus)) << "kill " << kill;
        const int64_t coins = loaded->inventory.GetCount(SavedDataTUType::CURRENCY);
        ASSERT_TRUE(coins == reported || coins == reported + 1)
            << "kill " << kill << ": " << coins << " coins after " << reported << " reported";
        EXPECT_EQ(loaded->inventory.GetCount(SavedDataTUType::LEVEL_IDX), 12);
        last = std::move(*loaded);
        fromBackup += loadStatus == SaveLoadStatus::LoadedFromBackup;
        lastWritten += coins == reported + 1;
    }
    for (const auto& entry : fs::directory_iterator(temp.Path())) {
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
    RecordProperty("loads_from_the_bak", fromBackup);
    RecordProperty("loads_of_an_unreported_save", lastWritten);

    Engine::FileSystem::Install(previousFiles);
    Engine::Application::Get().SetPersistentDataPath(previousFolder);
}

}  // namespace
