/*
 * Checks how a game visit is written to UserDefault and rebuilt from it through the
 * SavedLastStateGame singleton. setLastState takes a ValueMap apart into single stored entries,
 * and getLastState puts a map together again, with the user ID and the exit time added. The tests
 * work from both ends: through the singleton's own calls, and by reading or planting raw entries
 * in the store. The last one follows the saved question into the mail request that reaches the
 * host.
 */
#include "app/Config.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "data/SavedLastStateGame.hpp"
#include "DataFixture.hpp"
#include "engine/UserDefault.hpp"

using caucora::SavedLastStateGame;
using caucora::Utility;
using engine::Value;
using engine::ValueMap;

namespace {

class SavedLastStateGameTest : public data_test::DataFixture {
protected:
    SavedLastStateGame* saved() { return SavedLastStateGame::getInstance(); }
};

// The start parameters as the map screen builds them.
ValueMap startParameters() {
    // The value types matter as much as the values, because the round trip compares both: total
    // scores are text here, while total times are integers.
    return {
        {"Game_ID", Value("g-17")},
        {"CategoryName", Value("Geography")},
        {"QUESTION_CATEGORY", Value("2")},
        {"UserCurrentStateScore", Value(4)},
        {"OpenentCurrentStateScore", Value(6)},
        {"DelegatePerQuestion", Value(5)},
        {"DelegateRequiredToWon", Value(45)},
        {"StatgeName", Value("Ohio")},
        {"CURRENT_STATE_ID", Value("s36")},
        {"STATE_ABREVATION", Value("OH")},
        {"UserCandidate", Value("c1")},
        {"OponentCandidate", Value("c2")},
        {"USER_NAME", Value("alice")},
        {"OPONENT_NAME", Value("bob")},
        {"GAMEFINISH", Value("false")},
        {"game_mode", Value(2)},
        {"MAXIMUMTIME", Value(720)},
        {"result_bit", Value(1)},
        {"USERTOTALSCORE", Value("120")},
        {"OPONENTTOTALSCORE", Value("80")},
        {"USERTOTALTIME", Value(300)},
        {"OPONENTTOTALTIME", Value(310)},
        {"MAXIMUMQUESTION", Value(25)},
        {"TOTALSCORETOWIN", Value("2472")},
    };
}

TEST_F(SavedLastStateGameTest, LastStateRoundTripsKeysAndTypes) {
    caucora::User::shared()->setUserID("u-9");
    saved()->setLastState(startParameters());
    saved()->setTimeWhenExit(400);

    // Nothing is held in memory: a fresh store and singleton read the same.
    SavedLastStateGame::destroyInstance();
    engine::UserDefault::destroyInstance();
    const ValueMap rebuilt = saved()->getLastState();

    ValueMap expected = startParameters();
    // These two parameters do not come back, while User_ID and TIME_DONE_WHEN_EXIT are added, so
    // 24 entries go in and 24 come out.
    expected.erase("MAXIMUMQUESTION");
    expected.erase("TOTALSCORETOWIN");
    expected["User_ID"] = Value("u-9");
    expected["TIME_DONE_WHEN_EXIT"] = Value(400);
    // Equal sizes, together with each expected key being found below, rule out extra keys in the
    // rebuilt map.
    EXPECT_EQ(rebuilt.size(), expected.size());
    for (const auto& [key, value] : expected) {
        const auto found = rebuilt.find(key);
        ASSERT_NE(found, rebuilt.end()) << key;
        EXPECT_TRUE(found->second == value) << key << ": " << found->second.asString();
    }
}

// The entry is planted as text, which can hold more digits than an int. Such a number reads as 0
// and is not clamped: 2147483647 comes back whole, 2147483648 gives 0.
TEST_F(SavedLastStateGameTest, ASavedNumberPastTheIntRangeReadsAsZero) {
    auto* store = engine::UserDefault::getInstance();
    const std::pair<const char*, int> cases[] = {
        {"99999999999", 0}, {"-99999999999", 0}, {"2147483648", 0}, {"2147483647", 2147483647}, {"-5", -5}, {"400", 400},
    };
    for (const auto& [text, expected] : cases) {
        store->setStringForKey("KEY_SAVED_TimeWhenExit", text);
        EXPECT_EQ(saved()->getTimeWhenExit(), expected) << text;
        EXPECT_TRUE(saved()->getLastState()["TIME_DONE_WHEN_EXIT"] == Value(expected)) << text;
    }
}

TEST_F(SavedLastStateGameTest, SetLastStateStoresIntegersAndOverwritesEveryKey) {
    saved()->setLastState(startParameters());
    auto* store = engine::UserDefault::getInstance();
    // Store keys differ from parameter names: this entry is filled from DelegateRequiredToWon.
    EXPECT_EQ(store->getIntegerForKey("KEY_SAVED_TOTAL_DELEGATE"), 45);
    EXPECT_EQ(store->getIntegerForKey("KEY_SAVED_UserTotalScore"), 120);  // from decimal text
    EXPECT_EQ(store->getStringForKey("KEY_SAVED_GAMECOMPLETITON"), "false");
    EXPECT_EQ(store->getStringForKey("KEY_SAVED_StateAbbrevation"), "OH");

    // A visit with fewer parameters leaves nothing of the previous one behind.
    saved()->setLastState({{"Game_ID", Value("g-18")}, {"GAMEFINISH", Value(true)}});
    EXPECT_EQ(saved()->getGameId(), "g-18");
    // GAMEFINISH may arrive as a boolean or as text; either way it reads back as text.
    EXPECT_EQ(saved()->getSavedGameCompletion(), "true");
    EXPECT_EQ(saved()->getTotalDelegateToWon(), 0);
    EXPECT_EQ(saved()->getStateName(), "");
    // Total scores are stored as integers but handed back as text, so a missing one becomes "0"
    // and not an empty string.
    EXPECT_EQ(saved()->getLastState().at("USERTOTALSCORE"), Value("0"));
}

TEST_F(SavedLastStateGameTest, ReportMailCarriesTheSavedQuestion) {
    // No question has been saved at this point, so the first report carries the fallback body
    // checked at the end.
    Utility::reportQuestionToServer();
    // The quotes and the "%s" must reach the mail body unchanged, so the text may not be used as a
    // format string.
    saved()->setQuestion("Which state is the \"Buckeye State\"? 100%s");
    saved()->setChoice1("Ohio");
    saved()->setChoice2("Iowa");
    saved()->setChoice3("Utah");
    saved()->setChoice4("Maine");
    Utility::reportQuestionToServer();

    ASSERT_EQ(host().messages.size(), 2u);
    for (const auto& message : host().messages) {
        EXPECT_EQ(message.name, "launchMailAppOnDevice");
        ASSERT_TRUE(message.params.has_value());
        EXPECT_EQ(message.params->at("link"), caucora::config::kSupportMail);
        EXPECT_EQ(message.params->at("subject"), "Report Question");
    }
    EXPECT_EQ(host().messages[0].params->at("body"), "No Question Answered");
    EXPECT_EQ(host().messages[1].params->at("body"),
              "Question :- Which state is the \"Buckeye State\"? 100%s\nChoice 1:-Ohio\nChoice 2:-Iowa\n"
              "Choice 3:-Utah\nChoice 4:-Maine\n");
}

}  // namespace
