#pragma once
// The desktop runner's command line.

#include <optional>
#include <string>
#include <vector>

namespace caucora::desktop {

struct RunnerOptions {
    std::string dataDir;            // with trailing separator
    std::string serverUrl;          // "" = the built-in base URL
    std::string assetsDir;          // the folder the search paths are taken under
    std::string facebookProfile;    // "" = one made and kept in the data folder
    bool fast = false;              // each frame advances 1/60 s without waiting
    bool autoplay = false;
    bool openExternalPrograms = true;
    double timeLimitSeconds = 0;    // 0 = run until asked to quit; game time, but real time for the robot
    unsigned robotSeed = 1;         // the autoplay robot's own random numbers
    double robotKnowledge = 0.75;   // its chance of knowing an answer, 0 to 1
    // The window opens unless the robot plays or --headless is given; --window opens it for
    // the robot too (someone watches).
    bool window = true;
    int windowWidth = 0, windowHeight = 0;  // 0 = the largest whole scale that fits the screen
    std::string screenshotsDir;     // "" = none; else a PNG per scene change and pop-up, trailing separator
};

// Parses argv; on a bad or unknown option returns nullopt and fills `error`.
std::optional<RunnerOptions> parseRunnerOptions(const std::vector<std::string>& args, std::string& error);
std::string runnerUsage();
// $XDG_DATA_HOME/caucora/, else ~/.local/share/caucora/.
std::string defaultDataDir();

}  // namespace caucora::desktop
