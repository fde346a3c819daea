/*
 * Gathers what the question screen needs into one flat map. The state record gives the scores,
 * times and delegates, the game data gives the two players and the limits, and the turn summary
 * gives the category and the map's own findings. delegatesStillOpen is worked out here for the
 * map, and the map screen's state panel shows the same figure.
 */
#include "game/MapQuestionStart.hpp"

#include <algorithm>
#include <climits>

#include "data/AllStatesRecord.hpp"
#include "data/CMCurrentGameData.hpp"
#include "data/QuestionStartKeys.hpp"

namespace caucora {

int delegatesStillOpen(const AllStatesRecord& state) {
    // The user's score is widened before the opponent's is added, so the sum itself is 64-bit.
    // With 55 delegates, 20 won and 10 lost, 25 are open. Scores above the total give a negative
    // figure, which is passed on as it is.
    const long long open = static_cast<long long>(state.getStateTotalDelegate()) -
                           (static_cast<long long>(state.getUserScore()) + state.getOponentScore());
    return static_cast<int>(std::clamp<long long>(open, INT_MIN, INT_MAX));
}

// Reads its arguments and changes none of them. The user's own time goes in unfiltered, while the
// opponent's passes through the check below, so −1 becomes 0 and 42 stays 42.
engine::ValueMap buildQuestionStartParameters(const AllStatesRecord& state, const CMCurrentGameData& game,
                                              const std::string& userId, const MapTurnSummary& turn) {
    // An opponent who has not played the state yet reports 0 or −1; the question screen
    // expects no time then.
    const int opponentTime = state.getOponentTime() >= 1 ? state.getOponentTime() : 0;

    engine::ValueMap parameters;
    parameters[params::kGameId] = game.getGameId();
    parameters[params::kUserId] = userId;
    parameters[params::kCategoryName] = turn.categoryName;
    // The category number goes in as text, unlike the state scores next to it; statesWon below is
    // treated the same way.
    parameters[params::kQuestionCategory] = std::to_string(turn.categoryNumber);
    parameters[params::kUserCurrentStateScore] = state.getUserScore();
    parameters[params::kOpenentCurrentStateScore] = state.getOponentScore();
    parameters[params::kDelegateRequiredToWon] = delegatesStillOpen(state);
    parameters[params::kDelegatePerQuestion] = state.getDelegatePerQuestion();
    parameters[params::kCurrentStateId] = state.getStateID();
    parameters[params::kUserCandidate] = game.getUserCandidateID();
    parameters[params::kOponentCandidate] = game.getOponentCandidateID();
    parameters[params::kStateAbrevation] = state.getStateAbbrevation();
    parameters[params::kStatgeName] = state.getStateName();
    parameters[params::kUserName] = game.getUserName();
    parameters[params::kOponentName] = game.getOponentName();
    parameters[params::kUserTotalScore] = game.getUserTotalScore();
    parameters[params::kOponentTotalScore] = game.getOponentTotalScore();
    parameters[params::kTotalScoreToWin] = game.getTotalScoreToWin();
    parameters[params::kGameMode] = game.getGameMode();
    parameters[params::kResultBit] = game.getResultBit();
    parameters[params::kUserTotalTime] = state.getUserTime();
    parameters[params::kOponentTotalTime] = opponentTime;
    parameters[params::kMaximumTime] = game.getMamimumTimeForGame();
    parameters[params::kMaximumQuestion] = game.getMaximumQuestionForGame();
    // Stored as the word "true" or "false", not as a boolean, so a reader has to compare text.
    parameters[params::kGameFinish] = std::string(turn.gameFinish ? "true" : "false");
    parameters[params::kStatesWon] = std::to_string(turn.statesWon);
    return parameters;
}

}  // namespace caucora
