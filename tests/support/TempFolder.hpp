// A scratch folder for one test: ctest runs every test as its own process, side by side, so each
// test writes under a folder of its own, named after the test and the process, removed with it.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> made{0};
        std::string name = "wreckway";
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
            name += std::string("-") + info->test_suite_name() + "." + info->name();
        }
        name += "-" + std::to_string(::getpid()) + "-" + std::to_string(++made);
        for (char& c : name) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '-' || c == '.' || c == '_';
            if (!plain) c = '_';  // parameterised names hold '/'
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);  // left over by a crashed run of a reused pid
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};
