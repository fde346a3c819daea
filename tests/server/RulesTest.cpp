// The game rules on their own, without HTTP or storage.

#include <gtest/gtest.h>

#include <string>

#include "Errors.hpp"
#include "GameRules.hpp"

namespace caucora::server {
namespace {

// Alpha holds 6 delegates and pays 4 for a right answer, Beta holds 4 and pays 2; the last flag
// puts only Alpha in Super Tuesday. totalDelegates is set by hand and has to stay the sum, 6 + 4,
// because the expected winners depend on it.
Calendar twoStates() {
    Calendar c;
    c.states = {{"1", "Alpha", "AA", 6, 4, true}, {"2", "Beta", "BB", 4, 2, false}};
    c.totalDelegates = 10;
    return c;
}

TEST(FullPrimaryRules, RightAnswersKeepTheTurnAndEarnAtMostTheOpenDelegates) {
    Game g = newFullPrimary(twoStates(), {10, 20}, {1, 2});
    EXPECT_EQ(g.currentIndex(), 0);
    // This is the whole calendar's total, not the score that ends a game: seat 0 wins below with
    // 6.
    EXPECT_EQ(g.totalToWin, 10);

    auto first = answerQuestion(g, 0, true);
    EXPECT_EQ(first.earned, 4);
    EXPECT_EQ(g.turn, 0);
    EXPECT_FALSE(first.stateDecided);

    auto second = answerQuestion(g, 0, true);  // only 2 of the state's 6 are still open
    EXPECT_EQ(second.earned, 2);
    EXPECT_TRUE(second.stateDecided);
    EXPECT_EQ(g.states[0].status, StateStatus::Decided);
    EXPECT_EQ(g.states[0].result, Outcome::Seat0);
    // The index moves on to Beta even though the same answer ends the game.
    EXPECT_EQ(g.currentIndex(), 1);
    // 6 of 10 is past the half: the nomination is won.
    EXPECT_TRUE(second.gameOver);
    EXPECT_EQ(g.winner, Outcome::Seat0);
    EXPECT_THROW(answerQuestion(g, 0, true), Refusal);
}

TEST(FullPrimaryRules, AWrongAnswerPassesTheTurnAndOnlyThePlayerOnTurnMayAnswer) {
    Game g = newFullPrimary(twoStates(), {10, 20}, {1, 2});
    EXPECT_THROW(answerQuestion(g, 1, true), Refusal);
    // Seat 0 can still answer here, so the refused call above must not have moved the turn.
    answerQuestion(g, 0, false);
    EXPECT_EQ(g.turn, 1);
    EXPECT_THROW(answerQuestion(g, 0, true), Refusal);
    EXPECT_EQ(answerQuestion(g, 1, true).earned, 4);
}

TEST(FullPrimaryRules, EqualScoresTieAStateAndTheLastStateEndsTheGame) {
    Calendar c;
    c.states = {{"1", "Alpha", "AA", 4, 2, false}, {"2", "Beta", "BB", 2, 1, false}};
    c.totalDelegates = 6;  // half is 3
    Game g = newFullPrimary(c, {10, 20}, {1, 2});
    answerQuestion(g, 0, true);   // 2-0
    // A right answer keeps the turn, so a wrong one is needed to let seat 1 play.
    answerQuestion(g, 0, false);
    auto tie = answerQuestion(g, 1, true);  // 2-2: Alpha is tied
    EXPECT_TRUE(tie.stateDecided);
    // The tie uses up Alpha's 4 delegates, but 2 each is below the half of 3, so play goes on in
    // Beta.
    EXPECT_FALSE(tie.gameOver);
    EXPECT_EQ(g.states[0].result, Outcome::Tie);
    answerQuestion(g, 1, false);
    auto last = answerQuestion(g, 0, true);  // 3 of 6: half reached
    EXPECT_TRUE(last.gameOver);
    EXPECT_EQ(g.winner, Outcome::Seat0);
}

TEST(FullPrimaryRules, TheIntegerHalfOfAnOddTotalIsEnough) {
    Calendar c;
    c.states = {{"1", "Alpha", "AA", 7, 1, false}};
    c.totalDelegates = 7;  // half is 3
    // Each right answer earns 1, so the scores run 1, 2, 3, and 7 / 2 cut to 3 is met by the
    // third.
    Game g = newFullPrimary(c, {10, 20}, {1, 2});
    EXPECT_FALSE(answerQuestion(g, 0, true).gameOver);
    EXPECT_FALSE(answerQuestion(g, 0, true).gameOver);
    const auto third = answerQuestion(g, 0, true);
    EXPECT_TRUE(third.gameOver);
    EXPECT_FALSE(third.stateDecided);  // the state is left as it was played
    EXPECT_EQ(g.winner, Outcome::Seat0);
}

// Counts and times belong to a seat, while `first` is the seat that plays first, so a case can
// change the order without touching the scores.
struct RunCase {
    const char* name;
    int right0, time0, right1, time1, first;
    Outcome winner;
};

class SuperTuesdayRules : public ::testing::TestWithParam<RunCase> {};

TEST_P(SuperTuesdayRules, CountThenTimeThenWhoFinishedFirst) {
    const RunCase rc = GetParam();
    Game g = newSuperTuesday(twoStates(), {10, 20}, {1, 2});
    EXPECT_EQ(g.states.size(), 1u);  // only the Super Tuesday states
    const int second = 1 - rc.first;
    playRun(g, rc.first, rc.first == 0 ? rc.right0 : rc.right1, rc.first == 0 ? rc.time0 : rc.time1);
    // One run leaves the game open whatever its score; the winner is settled by the second.
    EXPECT_FALSE(g.completed);
    playRun(g, second, second == 0 ? rc.right0 : rc.right1, second == 0 ? rc.time0 : rc.time1);
    EXPECT_TRUE(g.completed);
    EXPECT_EQ(g.winner, rc.winner);
}

// Each case rules out the other explanations: 18 beats 17 despite 600 seconds against 100, and 500
// seconds beats 520 although seat 1 finished first. The names become test name suffixes, so they
// must be unique.
INSTANTIATE_TEST_SUITE_P(Outcomes, SuperTuesdayRules,
                         ::testing::Values(RunCase{"MoreRightAnswersWin", 18, 600, 17, 100, 0, Outcome::Seat0},
                                           RunCase{"LessTimeBreaksATie", 18, 500, 18, 520, 1, Outcome::Seat0},
                                           RunCase{"FirstFinisherWinsAFullTie", 18, 520, 18, 520, 1, Outcome::Seat1},
                                           RunCase{"SecondFinisherLosesAFullTie", 18, 520, 18, 520, 0, Outcome::Seat0},
                                           RunCase{"OneRightAnswerBeatsNone", 0, 720, 1, 720, 0, Outcome::Seat1}),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(SuperTuesdayRulesLimits, ARunIsPlayedOnceAndWithinTheGamesLimits) {
    Game g = newSuperTuesday(twoStates(), {10, 20}, {1, 2});
    // Each refused run breaks one limit only; 720 seconds is accepted above, so 721 is just
    // outside.
    EXPECT_THROW(playRun(g, 0, 26, 100), Refusal);
    EXPECT_THROW(playRun(g, 0, 10, 721), Refusal);
    EXPECT_THROW(playRun(g, 0, -1, 100), Refusal);
    // The refusals above must not have used up seat 0's single run.
    playRun(g, 0, 10, 100);
    EXPECT_THROW(playRun(g, 0, 10, 100), Refusal);
    // Seat 1 has not played yet, but single answers do not belong to this mode.
    EXPECT_THROW(answerQuestion(g, 1, true), Refusal);
}

TEST(ConcedeRule, TheOtherPlayerWinsAndAFinishedGameCannotBeConceded) {
    Game g = newFullPrimary(twoStates(), {10, 20}, {1, 2});
    concede(g, 0);
    EXPECT_TRUE(g.completed);
    EXPECT_EQ(g.winner, Outcome::Seat1);
    EXPECT_THROW(concede(g, 1), Refusal);
}

}  // namespace
}  // namespace caucora::server
