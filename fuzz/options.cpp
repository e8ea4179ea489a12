// Fuzzes the command-line option parser: the input is the argument list, one argument a line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    while (!text.empty() && args.size() < 64) {
        const size_t end = text.find('\n');
        args.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    App::Options options;
    std::string error;
    const bool parsed = App::ParseOptions(args, options, error);
    if (!parsed && error.empty()) __builtin_trap();  // a refusal says why
    return 0;
}
