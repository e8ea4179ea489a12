/*
 * Turns the argument list into an Options value in two stages. ParseOptions first walks the
 * arguments from left to right, reading values through the small parsers before it, and once the
 * whole list is read it refuses combinations that cannot work together. The first problem ends the
 * parse with a message in error and a false result, and options may be partly filled by then. An
 * option given twice keeps its last value.
 */
#include "Options.hpp"

#include <charconv>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

#include "game/levelgen/ProgressionDef.hpp"

namespace App {

// Adjacent literals join into one string. It is not derived from the chain in ParseOptions, so an
// option added there has to be added here by hand.
const char* UsageLine() {
    return "usage: wreckway [--headless] [--frames N] [--fixed-dt S] [--data-dir DIR] [--assets DIR] "
           "[--check-assets] [--size WxH] [--screenshot FILE] [--overlay] [--input FILE] [--scene NAME] "
           "[--seed S] [--level N] [--levels A..B] [--stats FILE] [--draw-only-road] [--record FILE] "
           "[--level-map FILE] [--bot] "
           "[--bot-skill 0..1] "
           "[--hash-debug-password] [--fake-ads] [--help]";
}

namespace {
// The whole text must be the number. from_chars stops at the first character that does not fit, so
// "12x" leaves end short of the text's end and fails; empty text, a leading space or plus sign and
// a value beyond int fail through ec.
bool ParseInt(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}
bool ParseInt64(const std::string& text, int64_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}
// The bounds are compared only after the parse succeeded; 0 and kMaxLevelIndex themselves are
// accepted.
bool ParseLevelIndex(const std::string& text, int64_t& value) {
    return ParseInt64(text, value) && value >= 0 && value <= kMaxLevelIndex;
}
// stof throws on text without a number or one beyond float's range, which becomes false here. It
// stops quietly at trailing text, so used is compared with the length: "0.5s" gives 3 of 4 and
// fails.
bool ParseFloat(const std::string& text, float& value) {
    try {
        size_t used = 0;
        value = std::stof(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}
}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the argument after the option and moves i onto it, so the loop does not read the
        // value as an option of its own. Whatever follows is taken, dash or not, which lets
        // "--seed -5" through.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--frames") {
            int n = 0;
            if (!value(v)) return false;
            // Zero passes: Runtime::Run then does not enter its frame loop.
            if (!ParseInt(v, n) || n < 0) {
                error = "--frames needs a count of frames, not '" + v + "'";
                return false;
            }
            options.frames = n;
        } else if (a == "--fixed-dt") {
            float s = 0;
            if (!value(v)) return false;
            // The comparison is negated because stof accepts "nan": NaN > 0 is false, so it is
            // refused here, while s <= 0.0f would let it pass.
            if (!ParseFloat(v, s) || !(s > 0.0f)) {
                error = "--fixed-dt needs a positive number of seconds, not '" + v + "'";
                return false;
            }
            options.fixedDt = s;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--data-dir needs a folder, not an empty name";
                return false;
            }
            options.dataDir = std::filesystem::path(v);
        } else if (a == "--assets") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--assets needs a folder, not an empty name";
                return false;
            }
            options.assetsDir = std::filesystem::path(v);
        } else if (a == "--check-assets") {
            options.checkAssets = true;
        } else if (a == "--hash-debug-password") {
            options.hashDebugPassword = true;
        } else if (a == "--fake-ads") {
#if WRECKWAY_DEVELOPMENT_BUILD
            options.fakeAds = true;
#else
            error = "--fake-ads is for development builds";
            return false;
#endif
        } else if (a == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            int w = 0, h = 0;
            // For "540x960" x is 3, giving "540" and "960"; "540x960x2" leaves "960x2", which
            // ParseInt refuses. The missing 'x' is tested first because npos + 1 wraps to 0 and
            // the second substr would return the whole text.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
                w <= 0 || h <= 0 || w > 16384 || h > 16384) {
                error = "--size needs a size like 540x960, not '" + v + "'";
                return false;
            }
            options.size = std::make_pair(w, h);
        } else if (a == "--input") {
            if (!value(v)) return false;
            // The error_code overload does not throw. A path that does not exist counts as no
            // folder, so a missing input file passes this check.
            std::error_code ec;
            if (v.empty() || std::filesystem::is_directory(v, ec)) {
                error = v.empty() ? "--input needs a file of input events, not an empty name"
                                  : "--input needs a file of input events, not the folder '" + v + "'";
                return false;
            }
            options.inputFile = std::filesystem::path(v);
        } else if (a == "--stats") {
            if (!value(v)) return false;
            // The output file need not exist yet; an empty name or an existing folder is refused
            // here, before any frame runs.
            std::error_code ec;
            if (v.empty() || std::filesystem::is_directory(v, ec)) {
                error = v.empty() ? "--stats needs a file to write, not an empty name"
                                  : "--stats needs a file to write, not the folder '" + v + "'";
                return false;
            }
            options.stats = std::filesystem::path(v);
        } else if (a == "--record") {
            if (!value(v)) return false;
            std::error_code ec;
            if (v.empty() || std::filesystem::is_directory(v, ec)) {
                error = v.empty() ? "--record needs a file to write, not an empty name"
                                  : "--record needs a file to write, not the folder '" + v + "'";
                return false;
            }
            options.record = std::filesystem::path(v);
        } else if (a == "--level-map") {
            if (!value(v)) return false;
            std::error_code ec;
            if (v.empty() || std::filesystem::is_directory(v, ec)) {
                error = v.empty() ? "--level-map needs a PNG file to write, not an empty name"
                                  : "--level-map needs a PNG file to write, not the folder '" + v + "'";
                return false;
            }
            options.levelMap = std::filesystem::path(v);
        } else if (a == "--bot") {
            options.bot = true;
        } else if (a == "--bot-skill") {
            float skill = 0;
            if (!value(v)) return false;
            // Both ends are allowed, and the negation refuses NaN as for --fixed-dt.
            if (!ParseFloat(v, skill) || !(skill >= 0.0f && skill <= 1.0f)) {
                error = "--bot-skill needs a number from 0 to 1, not '" + v + "'";
                return false;
            }
            options.botSkill = skill;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            options.scene = v;
        } else if (a == "--levels") {
            if (!value(v)) return false;
            const size_t dots = v.find("..");
            int64_t first = 0, last = 0;
            // For "0..9" dots is 1, so the parts are "0" and "9"; "0...9" leaves ".9" and fails.
            // Both ends belong to the range, so "3..3" is one level, and they are compared only
            // once both have parsed.
            if (dots == std::string::npos || !ParseLevelIndex(v.substr(0, dots), first) ||
                !ParseLevelIndex(v.substr(dots + 2), last) || last < first) {
                error =
                    fmt::format("--levels needs a range of level indices from 0 to {} like 0..9, not '{}'",
                                kMaxLevelIndex, v);
                return false;
            }
            options.levels = std::make_pair(first, last);
        } else if (a == "--seed") {
            int s = 0;
            if (!value(v)) return false;
            // Any int is a valid seed, 0 and negative ones included; the optional tells a given 0
            // from no seed.
            if (!ParseInt(v, s)) {
                error = "--seed needs a whole number, not '" + v + "'";
                return false;
            }
            options.seed = s;
        } else if (a == "--level") {
            int64_t n = 0;
            if (!value(v)) return false;
            if (!ParseLevelIndex(v, n)) {
                error = fmt::format("--level needs a level index from 0 (the first level) to {}, not '{}'",
                                    kMaxLevelIndex, v);
                return false;
            }
            options.level = n;
        } else if (a == "--draw-only-road") {
            options.drawOnlyRoad = true;
        } else if (a == "--overlay") {
            options.overlay = true;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            options.screenshot = std::filesystem::path(v);
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // The data folder's variable stands in for --data-dir: set but empty is as wrong as --data-dir "".
    if (const char* env = std::getenv("WRECKWAY_DATA_DIR");
        !options.dataDir && env != nullptr && *env == '\0') {
        error = "WRECKWAY_DATA_DIR is set but empty: name a folder or unset it";
        return false;
    }
    // Combinations are checked after the loop because options may come in any order: only here is
    // it known whether the other one was given.
    if (options.level && options.levels) {
        error = "--level is for a run; the level tool takes --levels A..B";
        return false;
    }
    if (options.levelMap && (options.levels || options.headless)) {
        error = options.levels
                    ? "--level-map draws one level: give it --level N, not --levels A..B"
                    : "--level-map needs a window: leave out --headless (SDL_VIDEODRIVER=offscreen "
                      "needs no display)";
        return false;
    }
    if (options.drawOnlyRoad && options.headless) {
        error = "--draw-only-road needs a window: leave out --headless (headless draws nothing)";
        return false;
    }
    // Runtime::Run dereferences frames to find the screenshot's frame, so a screenshot without a
    // count must not get past here. With --frames 30 the picture is requested just before the 30th
    // tick.
    if (options.screenshot && !options.frames) {
        error = "--screenshot needs --frames N (the frame to write)";
        return false;
    }
    if (options.screenshot && options.headless) {
        error =
            "--screenshot needs a window: leave out --headless (SDL_VIDEODRIVER=offscreen needs no display)";
        return false;
    }
    return true;
}

}  // namespace App
