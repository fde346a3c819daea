/*
 * Checks that a silenced log discards lines for good and that installing a sink brings printing
 * back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.hpp"

namespace {

TEST(LogTest, ASilencedLogDropsLinesUntilASinkIsInstalledAgain) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(engine::logWillPrint());
    engine::silenceLog();
    EXPECT_FALSE(engine::logWillPrint());
    engine::log("dropped %d", 1);
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(engine::logWillPrint());
    engine::log("kept %d", 2);
    // The sink holds a reference to the local lines, so it has to be replaced before the test
    // ends.
    engine::setLogSink({});
    EXPECT_EQ(lines, std::vector<std::string>{"kept 2"});
}

}  // namespace
