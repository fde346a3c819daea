// The robot's round carried over a restart of the app: what one run saves, the next takes up;
// a text it did not write is refused and changes nothing.

#include <gtest/gtest.h>

#include <string>

#include "Robot.hpp"

namespace {

using caucora::desktop::Robot;

Robot::Options roundOf(std::vector<int> round) {
    Robot::Options options;
    options.email = "first@caucora.example";
    options.round = std::move(round);
    return options;
}

TEST(RobotStateTest, ARestartedRobotCarriesOnWithTheSavedRound) {
    const std::string saved =
        "caucora-robot-state 1\n"
        "email robot7-1@caucora.example\n"
        "goal 1\n"
        "created 1\n"
        "baseline 2\n"
        "outcome -1\n"
        "typed 1\n"
        "restarts 2\n"
        "game 1 1 0 14 9 3\n"
        "game 2 0 0 5 4 0\n";
    Robot robot(roundOf({1, 2}));
    ASSERT_TRUE(robot.loadState(saved));
    EXPECT_EQ(robot.email(), "robot7-1@caucora.example");
    EXPECT_EQ(robot.restarts(), 2);
    ASSERT_EQ(robot.games().size(), 2u);
    EXPECT_TRUE(robot.games()[0].over);
    EXPECT_EQ(robot.games()[0].questions, 14);
    EXPECT_EQ(robot.games()[0].rightAnswers, 9);
    EXPECT_EQ(robot.games()[0].statesDecided, 3);
    EXPECT_EQ(robot.games()[1].mode, 2);
    EXPECT_EQ(robot.saveState(), saved) << "saved again as it was taken up";
}

TEST(RobotStateTest, ATextItDidNotWriteIsRefusedAndChangesNothing) {
    const char* const refused[] = {
        "",
        "notes 1\nemail a@b.c\n",
        "caucora-robot-state 2\nemail a@b.c\n",
        "caucora-robot-state 1\ngoal 0\n",                        // no address
        "caucora-robot-state 1\nemail a@b.c\ngame 1 1\n",         // a game cut short
        "caucora-robot-state 1\nemail a@b.c\ngoal 3\n",           // past the round of two
        "caucora-robot-state 1\nemail a@b.c\ngoal one\n",
        "caucora-robot-state 1\nemail a@b.c\ncolour blue\n",
    };
    for (const char* text : refused) {
        Robot robot(roundOf({1, 2}));
        const std::string before = robot.saveState();
        EXPECT_FALSE(robot.loadState(text)) << text;
        EXPECT_EQ(robot.saveState(), before) << text;
    }
}

}  // namespace
