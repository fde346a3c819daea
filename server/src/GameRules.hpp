#pragma once
// The rules, with the server as the only judge: the client reports what happened on its
// screen (right or wrong, the run's count and time) and these functions decide what it earns.
// Pure functions of a Game; storage and replies live elsewhere. A move that the rules do not
// allow throws Refusal and leaves the game untouched.
//
// Full Primary: one state is contested at a time, in calendar order. A right answer earns the
// state's delegates per question, capped by those still open, and keeps the turn; a wrong
// answer passes it. A state is decided when its delegates are all taken (won, lost or tied by
// the two scores). The game ends when a player holds half of the total (integer half) or when
// every state is decided; then the larger total wins.
//
// Super Tuesday: each player plays the run once. When both have, more right answers win;
// equal counts go to the smaller time; equal times go to the player who finished first.

#include "Content.hpp"
#include "Game.hpp"

namespace caucora::server {

constexpr int kFullPrimarySecondsPerQuestion = 30;
constexpr int kSuperTuesdaySeconds = 720;
constexpr int kSuperTuesdayQuestions = 25;

Game newFullPrimary(const Calendar& calendar, std::array<std::int64_t, 2> players, std::array<int, 2> candidates);
Game newSuperTuesday(const Calendar& calendar, std::array<std::int64_t, 2> players, std::array<int, 2> candidates);

struct AnswerOutcome {
    int earned = 0;
    bool stateDecided = false;
    bool gameOver = false;
};

// A Full Primary answer by `seat` in the contested state.
AnswerOutcome answerQuestion(Game& game, int seat, bool right);

// A Super Tuesday run by `seat`: `right` answers in `secondsUsed`.
void playRun(Game& game, int seat, int right, int secondsUsed);

// `seat` gives up: the other player wins.
void concede(Game& game, int seat);

}  // namespace caucora::server
