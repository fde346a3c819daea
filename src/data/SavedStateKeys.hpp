#pragma once
// Stored-setting keys of the saved visit, spelled as stored data has them (misspellings
// included: renaming one loses what players have saved).

namespace caucora::keys {

inline constexpr const char* kSavedGameId = "KEY_SAVED_GAME_ID";
inline constexpr const char* kSavedCategoryName = "KEY_SAVED_CATEGORY_NAME";
inline constexpr const char* kSavedCategoryId = "KEY_SAVED_CATEGORY_ID";
inline constexpr const char* kSavedUserScore = "KEY_SAVED_UserScore";
inline constexpr const char* kSavedOponentScore = "KEY_SAVED_OponentScore";
inline constexpr const char* kSavedDelegatePerQuestion = "KEY_SAVED_DelegatePerQuestion";
inline constexpr const char* kSavedTotalDelegate = "KEY_SAVED_TOTAL_DELEGATE";
inline constexpr const char* kSavedStateName = "KEY_SAVED_StateName";
inline constexpr const char* kSavedStateId = "KEY_SAVED_StateID";
inline constexpr const char* kSavedStateAbbrevation = "KEY_SAVED_StateAbbrevation";
inline constexpr const char* kSavedUserCandidateId = "KEY_SAVED_UserCandidateId";
inline constexpr const char* kSavedOponentCandidateId = "KEY_SAVED_OponentCandidateId";
inline constexpr const char* kSavedUserName = "KEY_SAVED_UserName";
inline constexpr const char* kSavedOponentName = "KEY_SAVED_OponentName";
inline constexpr const char* kSavedGameCompletiton = "KEY_SAVED_GAMECOMPLETITON";
inline constexpr const char* kSavedGameMode = "KEY_SAVED_GameMode";
inline constexpr const char* kSavedTimeMaximumForGame = "KEY_SAVED_TimeMaximumForGame";
inline constexpr const char* kSavedResultBit = "KEY_SAVED_ResultBit";
inline constexpr const char* kSavedUserTotalScore = "KEY_SAVED_UserTotalScore";
inline constexpr const char* kSavedOponentTotalScore = "KEY_SAVED_OponentTotalScore";
inline constexpr const char* kSavedUserTime = "KEY_SAVED_UserTime";
inline constexpr const char* kSavedOponentTime = "KEY_SAVED_OponentTime";
inline constexpr const char* kSavedQuestion = "KEY_SAVED_QUESTION";
inline constexpr const char* kSavedChoice1 = "KEY_SAVED_Choice1";
inline constexpr const char* kSavedChoice2 = "KEY_SAVED_Choice2";
inline constexpr const char* kSavedChoice3 = "KEY_SAVED_Choice3";
inline constexpr const char* kSavedChoice4 = "KEY_SAVED_Choice4";
inline constexpr const char* kSavedDefaultTime = "KEY_SAVED_DEFAULT_TIME";
inline constexpr const char* kSavedTime = "KEY_SAVED_TIME";
inline constexpr const char* kSavedTimeWhenExit = "KEY_SAVED_TimeWhenExit";
// The idempotency key of the visit's end-of-question report, kept so that a report sent
// again after a restart is the same request to the server.
inline constexpr const char* kSavedReportKey = "KEY_SAVED_ReportKey";

}  // namespace caucora::keys
