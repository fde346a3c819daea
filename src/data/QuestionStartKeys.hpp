/*
 * These constants are the lookup names shared by whoever fills the start map and whoever reads it.
 * SavedLastStateGame pairs most of them with a separate stored-setting key, so a name changed on
 * one side only makes the lookup miss and the parameter is saved as an empty value.
 */
#pragma once
// Keys of the question screen's start parameters (the map the map screen builds and the
// saved visit rebuilds), spelled as the screens and the saved data have them.

namespace caucora::params {

inline constexpr const char* kGameId = "Game_ID";
// Not saved with the visit: getLastState takes it from the current User.
inline constexpr const char* kUserId = "User_ID";
inline constexpr const char* kGameMode = "game_mode";
inline constexpr const char* kMaximumTime = "MAXIMUMTIME";
inline constexpr const char* kMaximumQuestion = "MAXIMUMQUESTION";
inline constexpr const char* kQuestionCategory = "QUESTION_CATEGORY";
inline constexpr const char* kCategoryName = "CategoryName";
inline constexpr const char* kDelegatePerQuestion = "DelegatePerQuestion";
inline constexpr const char* kDelegateRequiredToWon = "DelegateRequiredToWon";
inline constexpr const char* kUserCurrentStateScore = "UserCurrentStateScore";
inline constexpr const char* kOpenentCurrentStateScore = "OpenentCurrentStateScore";
// Both total scores are stored as integers but rebuilt as decimal text, so 120 returns as "120"
// and a missing one as "0".
inline constexpr const char* kUserTotalScore = "USERTOTALSCORE";
inline constexpr const char* kOponentTotalScore = "OPONENTTOTALSCORE";
inline constexpr const char* kTotalScoreToWin = "TOTALSCORETOWIN";
inline constexpr const char* kUserTotalTime = "USERTOTALTIME";
inline constexpr const char* kOponentTotalTime = "OPONENTTOTALTIME";
inline constexpr const char* kGameFinish = "GAMEFINISH";
inline constexpr const char* kResultBit = "result_bit";
inline constexpr const char* kCurrentStateId = "CURRENT_STATE_ID";
inline constexpr const char* kStateAbrevation = "STATE_ABREVATION";
inline constexpr const char* kStatgeName = "StatgeName";
inline constexpr const char* kUserName = "USER_NAME";
inline constexpr const char* kOponentName = "OPONENT_NAME";
inline constexpr const char* kUserCandidate = "UserCandidate";
inline constexpr const char* kOponentCandidate = "OponentCandidate";
inline constexpr const char* kStatesWon = "statesWon";
// Only getLastState sets this here, from the seconds left on the clock; setLastState ignores it.
inline constexpr const char* kTimeDoneWhenExit = "TIME_DONE_WHEN_EXIT";

}  // namespace caucora::params
