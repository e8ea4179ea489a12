// The executable's options: bad values are usage errors with a reason, never a silent default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Options.hpp"
#include "game/levelgen/ProgressionDef.hpp"

namespace {

// Sets (or unsets) an environment variable for one scope.
class ScopedEnv {
public:
    // Saves the old value before changing anything, so the destructor can put it back. A null
    // value removes the variable while an empty string sets it to empty, and the tests below need
    // both states. Only the pointer to the name is kept, so the name has to outlive the object, as
    // a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The text is copied because the memory getenv points to may change with the next setenv
        // or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // A variable that did not exist before is removed again rather than left empty, since an
        // empty WRECKWAY_DATA_DIR is an error of its own.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, at the end of another scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(Options, BadValuesAreUsageErrorsWithTheirReason) {
    // With an empty variable in the caller's environment, parsing could fail with a different
    // error from the one a row expects.
    ScopedEnv env("WRECKWAY_DATA_DIR", nullptr);
    const std::string folder = std::filesystem::temp_directory_path().string();
    struct Case {
        std::vector<std::string> args;
        const char* error;  // a part of the error
    };
    // 1000000000 is one past the highest index, 5..4 runs backwards, and the range that ends at
    // 9223372036854775807 is in order but far above the limit. A row needs at least two arguments,
    // because the trace below reads args[0] and args[1].
    const std::vector<Case> cases = {
        {{"--level", "9223372036854775807"},
         "--level needs a level index from 0 (the first level) to 999999999"},
        {{"--level", "1000000000"}, "--level needs a level index"},
        {{"--level", "-1"}, "--level needs a level index"},
        {{"--levels", "0..9223372036854775807"},
         "--levels needs a range of level indices from 0 to 999999999"},
        {{"--levels", "9223372036854775806..9223372036854775807"}, "--levels needs a range"},
        {{"--levels", "5..4"}, "--levels needs a range"},
        {{"--assets", ""}, "--assets needs a folder, not an empty name"},
        {{"--data-dir", ""}, "--data-dir needs a folder, not an empty name"},
        {{"--input", ""}, "--input needs a file of input events, not an empty name"},
        {{"--input", folder}, "--input needs a file of input events, not the folder"},
        {{"--stats", ""}, "--stats needs a file to write, not an empty name"},
        {{"--stats", folder}, "--stats needs a file to write, not the folder"},
        {{"--level-map", ""}, "--level-map needs a PNG file to write, not an empty name"},
        {{"--level-map", folder}, "--level-map needs a PNG file to write, not the folder"},
        {{"--level-map", "map.png", "--headless"}, "--level-map needs a window"},
        {{"--level-map", "map.png", "--levels", "0..3"}, "--level-map draws one level"},
        {{"--draw-only-road", "--headless"}, "--draw-only-road needs a window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " '" + c.args[1] + "'");
        App::Options options;
        std::string error;
        EXPECT_FALSE(App::ParseOptions(c.args, options, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(Options, TheHighestLevelIndexIsAccepted) {
    ScopedEnv env("WRECKWAY_DATA_DIR", nullptr);
    const std::string top = std::to_string(kMaxLevelIndex);
    App::Options run;
    std::string error;
    ASSERT_TRUE(App::ParseOptions({"--level", top}, run, error)) << error;
    EXPECT_EQ(run.level, kMaxLevelIndex);
    App::Options tool;
    ASSERT_TRUE(App::ParseOptions({"--levels", "0.." + top}, tool, error)) << error;
    EXPECT_EQ(tool.levels->second, kMaxLevelIndex);
}

TEST(Options, AnEmptyDataFolderVariableIsAUsageErrorUnlessTheOptionNamesOne) {
    ScopedEnv env("WRECKWAY_DATA_DIR", "");
    App::Options options;
    std::string error;
    EXPECT_FALSE(App::ParseOptions({"--headless"}, options, error));
    EXPECT_NE(error.find("WRECKWAY_DATA_DIR is set but empty"), std::string::npos) << error;
    App::Options named;
    // The option names the folder, so the empty variable that failed the parse above no longer
    // matters.
    EXPECT_TRUE(App::ParseOptions({"--data-dir", "saves"}, named, error)) << error;
}
