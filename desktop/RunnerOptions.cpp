/*
 * Turns the argument list into a RunnerOptions value and supplies the default data folder from the
 * environment. parseRunnerOptions walks the arguments once, left to right, writes straight into
 * the result and gives up at the first bad one with a message in `error`. Folder options pass
 * through withSeparator, the window size through parseWindowSize. Whether a window opens is
 * settled after the loop, because it depends on several flags that may come in any order.
 */
#include "RunnerOptions.hpp"

#include <cstdlib>

namespace caucora::desktop {
namespace {
// An empty path stays empty instead of turning into "/", the file system's root. "shots" becomes
// "shots/", and "shots/" is left as it is.
std::string withSeparator(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}
}  // namespace

std::string defaultDataDir() {
    // A relative or empty XDG_DATA_HOME is passed over and HOME is tried next. With neither
    // usable, the data goes under the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return withSeparator(xdg) + "caucora/";
    if (const char* home = std::getenv("HOME"); home && *home) return withSeparator(home) + ".local/share/caucora/";
    return "./caucora-data/";
}

std::string runnerUsage() {
    return "usage: caucora [--data-dir DIR] [--server URL] [--assets DIR] [--facebook-profile FILE]\n"
           "               [--fast] [--autoplay] [--time-limit SECONDS] [--no-open]\n"
           "               [--robot-seed N] [--robot-knowledge 0..1]\n"
           "               [--headless | --window] [--window-size WxH] [--screenshots DIR]\n";
}

namespace {
// "WxH" with both sides from 1 to 16384 pixels.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    // Splits at the first 'x': "640x1136" gives "640" and "1136". A second 'x' lands in the height
    // and fails its digit check.
    const std::size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
    auto side = [](const std::string& digits, int& out) {
        // The limit of five digits keeps std::stoi from overflowing and throwing: the largest
        // value it can see is 99999, which the range check then refuses.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(digits);
        return out >= 1 && out <= 16384;
    };
    // The width may already be written when the height turns out bad, so the outputs count only
    // when this returns true.
    return side(text.substr(0, x), width) && side(text.substr(x + 1), height);
}
}  // namespace

// An option given twice keeps its last value. `error` is written only on the paths that return
// nullopt.
std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& args, std::string& error) {
    RunnerOptions options;
    options.dataDir = defaultDataDir();
    bool headless = false, windowAsked = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves `i` on to the value, so the loop's own step then goes past it; `arg` stays bound
        // to the option's name. An empty value counts as missing, but one that looks like an
        // option is taken: "--data-dir --fast" names the folder "--fast/".
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (arg == "--fast") options.fast = true;
        else if (arg == "--autoplay") options.autoplay = true;
        else if (arg == "--no-open") options.openExternalPrograms = false;
        else if (arg == "--headless") headless = true;
        else if (arg == "--window") windowAsked = true;
        else if (arg == "--window-size" || arg == "--screenshots") {
            auto v = value();
            if (!v) return std::nullopt;
            if (arg == "--screenshots") options.screenshotsDir = withSeparator(*v);
            else if (!parseWindowSize(*v, options.windowWidth, options.windowHeight)) {
                error = "--window-size takes WIDTHxHEIGHT in pixels, e.g. 640x1136";
                return std::nullopt;
            }
        } else if (arg == "--data-dir" || arg == "--server" || arg == "--assets" || arg == "--facebook-profile" ||
                 arg == "--time-limit" || arg == "--robot-seed" || arg == "--robot-knowledge") {
            auto v = value();
            if (!v) return std::nullopt;
            if (arg == "--data-dir") options.dataDir = withSeparator(*v);
            else if (arg == "--server") {
                // The comparison is case-sensitive and covers only the scheme; the rest of the URL
                // is not examined here.
                if (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0) {
                    error = "--server takes an http:// or https:// URL";
                    return std::nullopt;
                }
                while (!v->empty() && v->back() == '/') v->pop_back();
                options.serverUrl = *v;
            } else if (arg == "--assets") options.assetsDir = withSeparator(*v);
            else if (arg == "--facebook-profile") options.facebookProfile = *v;
            else if (arg == "--robot-seed") {
                char* end = nullptr;
                const unsigned long seed = std::strtoul(v->c_str(), &end, 10);
                // strtoul accepts a minus sign and wraps the number round, hence the look at the
                // first character, which exists because value() refuses empty text. The upper
                // bound matters where unsigned long has 64 bits, since the cast below would cut
                // the seed short. "12abc" fails on the leftover text.
                if (!end || *end != '\0' || (*v)[0] == '-' || seed > 0xFFFFFFFFul) {
                    error = "--robot-seed takes a whole number";
                    return std::nullopt;
                }
                options.robotSeed = static_cast<unsigned>(seed);
            } else if (arg == "--robot-knowledge") {
                char* end = nullptr;
                options.robotKnowledge = std::strtod(v->c_str(), &end);
                // strtod also reads "nan". Written as a negated range, the test refuses it,
                // because every comparison with NaN is false.
                if (!end || *end != '\0' || !(options.robotKnowledge >= 0 && options.robotKnowledge <= 1)) {
                    error = "--robot-knowledge takes a number from 0 to 1";
                    return std::nullopt;
                }
            } else {
                char* end = nullptr;
                options.timeLimitSeconds = std::strtod(v->c_str(), &end);
                if (!end || *end != '\0' || options.timeLimitSeconds < 0) {
                    error = "--time-limit takes a number of seconds";
                    return std::nullopt;
                }
            }
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    // Checked only here so that the two flags conflict in either order.
    if (headless && windowAsked) {
        error = "--headless and --window exclude each other";
        return std::nullopt;
    }
    // --autoplay alone gives false, --autoplay --window gives true, and with none of these flags
    // the result is true.
    options.window = windowAsked || (!headless && !options.autoplay);
    return options;
}

}  // namespace caucora::desktop
