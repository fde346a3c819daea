/*
 * Turns the loosely typed start parameters into a typed QuestionVisit in one pass. A single lookup
 * serves every field and hands out a shared empty value for an absent key, so an incomplete map
 * needs no special case. Two small readers on top of it convert to a number or a text, and the
 * finish flag takes the looked-up value directly.
 */
#include "game/QuestionVisit.hpp"

#include "data/QuestionStartKeys.hpp"

namespace caucora {

QuestionVisit QuestionVisit::read(const engine::ValueMap& parameters) {
    // Static because the lookup returns a reference to it, which must still be valid after the
    // lambda has returned.
    static const engine::Value kMissing;
    const auto value = [&parameters](const char* key) -> const engine::Value& {
        const auto found = parameters.find(key);
        return found == parameters.end() ? kMissing : found->second;
    };
    const auto number = [&value](const char* key) { return value(key).asInt(); };
    const auto text = [&value](const char* key) { return value(key).asString(); };

    QuestionVisit visit;
    visit.gameId = text(params::kGameId);
    // Compared rather than cast, so gameMode ends up as one of these two enumerators whatever
    // number arrives.
    visit.gameMode = number(params::kGameMode) == kGameModeSuperTuesday ? kGameModeSuperTuesday : kGameModeFullPrimary;
    visit.maximumTime = number(params::kMaximumTime);
    visit.maximumQuestion = number(params::kMaximumQuestion);
    // The same key is read twice on purpose: a category given as "3" is kept as the text "3" here
    // and as the number 3 in the next field.
    visit.questionCategoryText = text(params::kQuestionCategory);
    visit.questionCategory = number(params::kQuestionCategory);
    visit.delegatePerQuestion = number(params::kDelegatePerQuestion);
    visit.delegateRequiredToWon = number(params::kDelegateRequiredToWon);
    visit.totalScoreToWin = number(params::kTotalScoreToWin);
    visit.gameFinish = value(params::kGameFinish).asBool();
    visit.userCurrentStateScore = number(params::kUserCurrentStateScore);
    visit.userTotalScore = number(params::kUserTotalScore);
    visit.opponentTotalScore = number(params::kOponentTotalScore);
    visit.opponentTotalTime = number(params::kOponentTotalTime);
    visit.resultBit = number(params::kResultBit);
    visit.userName = text(params::kUserName);
    visit.userCandidate = text(params::kUserCandidate);
    visit.opponentName = text(params::kOponentName);
    visit.opponentCandidate = text(params::kOponentCandidate);
    visit.opponentCurrentStateScore = text(params::kOpenentCurrentStateScore);
    visit.stateName = text(params::kStatgeName);
    visit.stateId = text(params::kCurrentStateId);
    visit.stateAbbreviation = text(params::kStateAbrevation);
    visit.statesWon = number(params::kStatesWon);
    return visit;
}

}  // namespace caucora
