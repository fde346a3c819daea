#pragma once
// One visit of the question screen, read once from its start parameters (the map the map
// screen builds, or the saved visit rebuilds after a termination).
//
// Numbers are read as the parameters' values convert (a decimal text gives its leading
// integer, a missing key 0); the names and ids that are only handed on to the state
// completion screen are kept as the texts they were.

#include <string>

#include "engine/Value.hpp"
#include "game/GameMode.hpp"

namespace caucora {

struct QuestionVisit {
    std::string gameId;
    GameMode gameMode = kGameModeFullPrimary;  // anything but Super Tuesday plays Full Primary
    int maximumTime = 0;                       // s: the question's clock, or the whole game's
    int maximumQuestion = 0;                   // Super Tuesday only

    // Full Primary: the spinner's category as given ("1" … "5") and as a number.
    std::string questionCategoryText;
    int questionCategory = 0;
    int delegatePerQuestion = 0;
    int delegateRequiredToWon = 0;  // still open in the state
    int totalScoreToWin = 0;
    bool gameFinish = false;  // the map already knows the game is over

    // This player's delegates in the state and in the game; the end of a right answer adds to
    // both.
    int userCurrentStateScore = 0;
    int userTotalScore = 0;
    int opponentTotalScore = 0;
    int opponentTotalTime = 0;
    int resultBit = 0;  // Super Tuesday: 1 once the opponent has played

    // Handed on to the state completion screen as they came.
    std::string userName, userCandidate, opponentName, opponentCandidate, opponentCurrentStateScore;
    std::string stateName, stateId, stateAbbreviation;
    int statesWon = 0;

    static QuestionVisit read(const engine::ValueMap& parameters);
};

}  // namespace caucora
