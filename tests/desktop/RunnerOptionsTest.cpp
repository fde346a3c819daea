/*
 * Checks how the desktop runner turns its command line into options, and where its data folder
 * lies by default. parseRunnerOptions either returns the options or returns nothing and fills in
 * the error text, so the tests check the result before they read from it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "RunnerOptions.hpp"

using caucora::desktop::parseRunnerOptions;

namespace {

TEST(RunnerOptionsTest, FlagsAreRead) {
    std::string error;
    auto options = parseRunnerOptions({"--data-dir", "/tmp/x", "--server", "http://127.0.0.1:8080/", "--fast",
                                       "--autoplay", "--time-limit", "90", "--no-open", "--robot-seed", "7",
                                       "--robot-knowledge", "0.5"},
                                      error);
    ASSERT_TRUE(options) << error;
    // Paths and addresses are normalised in opposite ways: a folder gains a closing slash, so file
    // names can be appended directly, while the server address loses its own.
    EXPECT_EQ(options->dataDir, "/tmp/x/");
    EXPECT_EQ(options->serverUrl, "http://127.0.0.1:8080");
    EXPECT_TRUE(options->fast);
    EXPECT_TRUE(options->autoplay);
    EXPECT_FALSE(options->openExternalPrograms);
    EXPECT_DOUBLE_EQ(options->timeLimitSeconds, 90);
    EXPECT_EQ(options->robotSeed, 7u);
    EXPECT_DOUBLE_EQ(options->robotKnowledge, 0.5);
}

TEST(RunnerOptionsTest, BadOptionsAreRefusedWithAReason) {
    // Besides unknown flags and missing values, this covers numbers that parse but are out of
    // range (1.5, a zero width, 99999), "nan", a letter among the digits ("64ox1"), and two flags
    // that contradict each other.
    const std::vector<std::vector<std::string>> bad = {
        {"--server", "ftp://x"}, {"--server"}, {"--time-limit", "soon"}, {"--time-limit", "-1"}, {"--what"},
        {"--robot-seed", "-3"}, {"--robot-seed", "x"}, {"--robot-knowledge", "1.5"}, {"--robot-knowledge", "nan"},
        {"--window-size", "640"}, {"--window-size", "0x100"}, {"--window-size", "x100"}, {"--window-size", "64ox1"},
        {"--window-size", "99999x1"}, {"--screenshots"}, {"--headless", "--window"}};
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parseRunnerOptions(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(RunnerOptionsTest, TheWindowOpensUnlessTheRobotPlaysAlone) {
    struct Case {
        std::vector<std::string> args;
        bool window;
    };
    // Autoplay turns the window off unless --window asks for it; taking screenshots does not bring
    // it back.
    const std::vector<Case> cases = {{{}, true},
                                     {{"--headless"}, false},
                                     {{"--autoplay"}, false},
                                     {{"--autoplay", "--window"}, true},
                                     {{"--autoplay", "--screenshots", "shots"}, false}};
    for (const Case& c : cases) {
        std::string error;
        auto options = parseRunnerOptions(c.args, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->window, c.window) << testing::PrintToString(c.args);
    }
    std::string error;
    auto options = parseRunnerOptions({"--window-size", "320x568", "--screenshots", "out"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->windowWidth, 320);
    EXPECT_EQ(options->windowHeight, 568);
    EXPECT_EQ(options->screenshotsDir, "out/");
}

TEST(RunnerOptionsTest, DefaultDataFolderFollowsXdg) {
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    // XDG_DATA_HOME wins when set. Once it is unset, the folder is built from HOME with
    // .local/share added.
    EXPECT_EQ(caucora::desktop::defaultDataDir(), "/data/home/caucora/");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/p", 1);
    EXPECT_EQ(caucora::desktop::defaultDataDir(), "/home/p/.local/share/caucora/");
}

}  // namespace
