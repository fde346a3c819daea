#pragma once
// The win rules as the client applies them at the end of a question or a game. The server
// keeps the authoritative game; these decide what the report says and which screen follows.

#include <string>
#include <vector>

#include "data/SuperTuesdayTable.hpp"

namespace caucora {

// ---- Full Primary ----

struct StateAnswerScore {
    int earned = 0;               // delegates the answer earns
    bool stateCompleted = false;  // the answer took the state's last open delegates

    bool operator==(const StateAnswerScore&) const = default;
};

// A right answer earns `perQuestion` delegates, or all `stillOpen` ones when fewer are open;
// it completes the state when it takes the last of them. A wrong answer earns nothing.
StateAnswerScore scoreStateAnswer(bool right, int stillOpen, int perQuestion);

// The game is over once the player holds half the game's delegates (integer half; reaching
// it is enough), or when the game was already marked finished.
bool isFullPrimaryGameOver(int userTotal, int totalToWin, bool gameFinish);

// At the end of a game: the game-won screen, unless the player is below half and also behind
// the opponent (then the games list; equal totals show the game-won screen).
bool opensGameWonScreen(int userTotal, int totalToWin, int opponentTotal);

// ---- Super Tuesday ----

// More correct answers win; equal counts go to the smaller time used; equal time as well is
// a loss for the player who finished second (this one).
bool wonSuperTuesday(int correct, int timeUsed, int opponentCorrect, int opponentTime);

// The per-category statistic of the report: "[{" then one member per category,
// "\"1\":{\"totalquestion\":\"5\",\"totalcorrect\":\"3\",\"totalincorrect\":\"2\"}", separated
// by ",", then "}]". Already JSON: it goes into the report body unquoted.
std::string superTuesdayStatistic(const std::vector<CategoryTally>& tallies);

// The category asked as question `number` (from 1): 1, 2, 3, 4, 5, 1, …
int superTuesdayCategory(int number);

}  // namespace caucora
