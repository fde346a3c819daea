#pragma once
// The saved visit: what the question screen needs to go on after the app went to the
// background, or to report the question after the app was terminated during it. Everything
// lives in the stored settings under keys "KEY_SAVED_…" (SavedStateKeys.hpp); this object
// holds nothing itself: every getter reads the store, every setter writes it at once.
// Missing integers read as 0, missing strings as empty. The keys are never cleared; whether
// they describe a live visit is told by the "INGAMESCENE" flag.

#include <string>

#include "data/SavedStateKeys.hpp"
#include "engine/Node.hpp"
#include "engine/Value.hpp"

namespace caucora {

class SavedLastStateGame : public engine::Node {
public:
    static SavedLastStateGame* getInstance();
    // Forgets the singleton (tests start each case from a fresh process state).
    static void destroyInstance();

    // Saves the question screen's start parameters (integers from their integer values,
    // totals given as decimal text included) and forgets the previous visit's report key.
    void setLastState(const engine::ValueMap& parameters);
    // The start parameters rebuilt from what was saved, with the current user's "User_ID"
    // and "TIME_DONE_WHEN_EXIT" from the time-when-exit; no "MAXIMUMQUESTION".
    engine::ValueMap getLastState() const;

#define CAUCORA_SAVED_TEXT(Name, key) \
    std::string get##Name() const { return readText(key); } \
    void set##Name(const std::string& value) { writeText(key, value); }
#define CAUCORA_SAVED_INT(Name, key) \
    int get##Name() const { return readInt(key); } \
    void set##Name(int value) { writeInt(key, value); }
    CAUCORA_SAVED_TEXT(GameId, keys::kSavedGameId)
    CAUCORA_SAVED_TEXT(CategoryName, keys::kSavedCategoryName)
    CAUCORA_SAVED_TEXT(CategoryId, keys::kSavedCategoryId)
    CAUCORA_SAVED_INT(UserScore, keys::kSavedUserScore)
    CAUCORA_SAVED_INT(OponentScore, keys::kSavedOponentScore)
    CAUCORA_SAVED_INT(DelegatePerQuestion, keys::kSavedDelegatePerQuestion)
    // Delegates still open in the state.
    CAUCORA_SAVED_INT(TotalDelegateToWon, keys::kSavedTotalDelegate)
    CAUCORA_SAVED_TEXT(StateName, keys::kSavedStateName)
    CAUCORA_SAVED_TEXT(StateID, keys::kSavedStateId)
    CAUCORA_SAVED_TEXT(StateAbbrevation, keys::kSavedStateAbbrevation)
    CAUCORA_SAVED_TEXT(UserCandidateId, keys::kSavedUserCandidateId)
    CAUCORA_SAVED_TEXT(OponentCandidateId, keys::kSavedOponentCandidateId)
    CAUCORA_SAVED_TEXT(UserName, keys::kSavedUserName)
    CAUCORA_SAVED_TEXT(OponentName, keys::kSavedOponentName)
    CAUCORA_SAVED_INT(GameMode, keys::kSavedGameMode)
    // Seconds.
    CAUCORA_SAVED_INT(TimeMaximumForGame, keys::kSavedTimeMaximumForGame)
    CAUCORA_SAVED_INT(ResultBit, keys::kSavedResultBit)
    CAUCORA_SAVED_INT(UserTotalScore, keys::kSavedUserTotalScore)
    CAUCORA_SAVED_INT(OponentTotalScore, keys::kSavedOponentTotalScore)
    CAUCORA_SAVED_INT(UserTime, keys::kSavedUserTime)
    CAUCORA_SAVED_INT(OponentTime, keys::kSavedOponentTime)
    // The question on screen and its choices.
    CAUCORA_SAVED_TEXT(Question, keys::kSavedQuestion)
    CAUCORA_SAVED_TEXT(Choice1, keys::kSavedChoice1)
    CAUCORA_SAVED_TEXT(Choice2, keys::kSavedChoice2)
    CAUCORA_SAVED_TEXT(Choice3, keys::kSavedChoice3)
    CAUCORA_SAVED_TEXT(Choice4, keys::kSavedChoice4)
    // When the app left the foreground: whole seconds since the epoch, in decimal.
    CAUCORA_SAVED_TEXT(DefaultTime, keys::kSavedDefaultTime)
    // Seconds left on the clock then, in decimal and as an integer.
    CAUCORA_SAVED_TEXT(Time, keys::kSavedTime)
    CAUCORA_SAVED_INT(TimeWhenExit, keys::kSavedTimeWhenExit)
    // The idempotency key the visit's report was first sent with ("" until it is sent): a
    // report of the same visit sent again, after a restart too, carries it, so the server
    // applies the visit's report once. A new visit (setLastState) starts without one.
    CAUCORA_SAVED_TEXT(ReportKey, keys::kSavedReportKey)
#undef CAUCORA_SAVED_TEXT
#undef CAUCORA_SAVED_INT

    // "true" or "false": whether the game was finished when the visit began.
    std::string getSavedGameCompletion() const { return readText(keys::kSavedGameCompletiton); }
    void setSavedGameCompletiton(const std::string& value) { writeText(keys::kSavedGameCompletiton, value); }

    SavedLastStateGame() = default;

private:
    static std::string readText(const char* key);
    static int readInt(const char* key);
    static void writeText(const char* key, const std::string& value);
    static void writeInt(const char* key, int value);
};

}  // namespace caucora
