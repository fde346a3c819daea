// The win rules and the clock's schedule, checked as tables of cases.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "game/AnswerClock.hpp"
#include "game/TurnRules.hpp"

namespace {

using namespace caucora;

// Each row gives the three arguments of scoreStateAnswer in call order, then the result. The rows
// are brace-initialised by position, so swapping the two int fields would still compile and change
// what every row means.
struct StateCase {
    bool right;
    int stillOpen;
    int perQuestion;
    // The second member of the score is true only when a right answer takes the last open ones: 3
    // or 5 open at 5 per question closes the state, 10 open leaves it false.
    StateAnswerScore expected;
};

TEST(TurnRulesTest, StateAnswerScores) {
    const StateCase cases[] = {
        {true, 3, 5, {3, true}},    // fewer open than a question earns: take them all
        {true, 5, 5, {5, true}},    // exactly the last ones
        {true, 10, 5, {5, false}},  // the state stays open
        {false, 3, 5, {0, false}},
        {false, 10, 5, {0, false}},
    };
    for (const StateCase& c : cases) {
        EXPECT_EQ(scoreStateAnswer(c.right, c.stillOpen, c.perQuestion), c.expected)
            << c.right << " " << c.stillOpen << " " << c.perQuestion;
    }
}

TEST(TurnRulesTest, FullPrimaryGameOverAndWhereItEnds) {
    // 264 + 5 = 269 reaches the integer half of 538 and of 539.
    EXPECT_TRUE(isFullPrimaryGameOver(269, 538, false));
    // An odd total rounds down: 539 / 2 is 269, so 269 is already enough. Rounding up would ask
    // for 270.
    EXPECT_TRUE(isFullPrimaryGameOver(269, 539, false));
    EXPECT_FALSE(isFullPrimaryGameOver(268, 538, false));
    // With the last argument true the game is over at any total, here 10, far below half.
    EXPECT_TRUE(isFullPrimaryGameOver(10, 538, true));

    // 200 is short of 269, so only the comparison with the opponent's 200 can decide this case.
    EXPECT_TRUE(opensGameWonScreen(200, 538, 200));   // equal totals: game won screen
    EXPECT_FALSE(opensGameWonScreen(199, 538, 200));  // below half and behind: games list
    EXPECT_TRUE(opensGameWonScreen(269, 538, 300));   // half reached wins whatever the opponent has
}

TEST(TurnRulesTest, SuperTuesdayOutcome) {
    EXPECT_TRUE(wonSuperTuesday(18, 500, 18, 520));
    // The arguments are two pairs of correct answers and time, the player's own pair first. Time
    // counts only when the correct answers are equal, and then the lower one wins.
    EXPECT_FALSE(wonSuperTuesday(18, 520, 18, 520));  // equal time: the second to finish loses
    EXPECT_FALSE(wonSuperTuesday(18, 540, 18, 520));
    EXPECT_TRUE(wonSuperTuesday(19, 700, 18, 100));
    EXPECT_FALSE(wonSuperTuesday(17, 100, 18, 700));
}

TEST(TurnRulesTest, SuperTuesdayStatisticIsJsonInCategoryOrder) {
    // Each entry is category, questions asked and correct answers. The incorrect count is derived,
    // 5 - 3 = 2 for the first, and all the numbers are written as JSON strings.
    const std::string text = superTuesdayStatistic({{"1", 5, 3}, {"2", 5, 5}, {"5", 4, 0}});
    EXPECT_EQ(text,
              "[{\"1\":{\"totalquestion\":\"5\",\"totalcorrect\":\"3\",\"totalincorrect\":\"2\"},"
              "\"2\":{\"totalquestion\":\"5\",\"totalcorrect\":\"5\",\"totalincorrect\":\"0\"},"
              "\"5\":{\"totalquestion\":\"4\",\"totalcorrect\":\"0\",\"totalincorrect\":\"4\"}}]");
    rapidjson::Document parsed;
    parsed.Parse(text.c_str());
    EXPECT_FALSE(parsed.HasParseError());
    // With no categories the array still holds one empty object.
    EXPECT_EQ(superTuesdayStatistic({}), "[{}]");
}

TEST(TurnRulesTest, SuperTuesdayCategoriesTakeTurns) {
    std::vector<int> categories;
    // Questions count from 1 and there are five categories, so question 6 starts again at category
    // 1.
    for (int number = 1; number <= 7; ++number) categories.push_back(superTuesdayCategory(number));
    EXPECT_EQ(categories, (std::vector<int>{1, 2, 3, 4, 5, 1, 2}));
}

TEST(AnswerClockTest, FullPrimaryScheduleOverThirtySeconds) {
    std::vector<int> random, moreTime, blink;
    for (int t = 29; t >= 0; --t) {
        const TickEffects effects = effectsForTick(kGameModeFullPrimary, t, 30, 0);
        // Old effects are cleared on exactly those ticks that start a new one; a tick that only
        // blinks, such as 10, clears nothing.
        EXPECT_EQ(effects.clearEffects, effects.randomEffect || effects.moreTimeEffect) << t;
        if (effects.randomEffect) random.push_back(t);
        if (effects.moreTimeEffect) moreTime.push_back(t);
        if (effects.blinkClock) blink.push_back(t);
    }
    // The random effects come six seconds apart and stop at 12. At 6 the more-time effect is
    // already running.
    EXPECT_EQ(random, (std::vector<int>{24, 18, 12}));
    EXPECT_EQ(moreTime, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(blink, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST(AnswerClockTest, SuperTuesdayRandomEffectEveryFifthTickFromTen) {
    std::vector<int> ticks;
    for (int tick = 1; tick <= 26; ++tick) {
        // The time left stays at 700 while the tick count moves, which shows that the random
        // effect follows the last argument here.
        const TickEffects effects = effectsForTick(kGameModeSuperTuesday, 700, 720, tick);
        EXPECT_FALSE(effects.moreTimeEffect);
        if (effects.randomEffect) ticks.push_back(tick);
    }
    EXPECT_EQ(ticks, (std::vector<int>{10, 15, 20, 25}));
    // Blinking follows the time left instead: 10 seconds remain, though the tick is only 3.
    EXPECT_TRUE(effectsForTick(kGameModeSuperTuesday, 10, 720, 3).blinkClock);
}

TEST(AnswerClockTest, ClockText) {
    EXPECT_EQ(clockText(30), "00:30");
    EXPECT_EQ(clockText(720), "12:00");
    EXPECT_EQ(clockText(61), "01:01");
}

}  // namespace
