/*
 * Feeds server replies to Utility::setMapData() and reads the result back from the shared
 * CMCurrentGameData. gameReply() builds well-formed replies, while broken ones are written out in
 * the tests. A reply that is no JSON object must leave the loaded game alone, but an object
 * replaces it, with absent members read as empty or zero. Several tests therefore load a full game
 * first, so that what is kept can be told from what is cleared.
 */
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "app/Utility.hpp"
#include "data/CMCurrentGameData.hpp"
#include "DataFixture.hpp"

using caucora::CMCurrentGameData;
using caucora::Utility;

namespace {

// A game object as the server sends it: every value a string, envelope members beside it.
std::string gameReply(int states, const std::string& mode = "1", const std::string& maxTime = "30",
                      const std::string& maxQuestion = "0") {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    const std::pair<const char*, std::string> header[] = {
        {"successCode", "1"},          {"successText", "ok"},
        {"game_id", "g-17"},           {"game_level", "2"},
        {"user_username", "alice"},    {"user_candidate_id", "c1"},
        {"UserTotalScoreForThisGame", "120"}, {"opponent_username", "bob"},
        {"opponent_candidate_id", "c2"}, {"OpponentTotalScoreForThisGame", "80"},
        {"TotalScoreToWin", "2472"},   {"game_mode", mode},
        {"result_bit", "1"},           {"game_max_time", maxTime},
        {"game_max_question", maxQuestion}};
    for (const auto& [key, value] : header) {
        w.Key(key);
        w.String(value.c_str());
    }
    w.Key("all_states_record");
    w.StartArray();
    for (int i = 0; i < states; ++i) {
        const std::string n = std::to_string(i);
        // Values vary with the index so that a mixed-up order shows: state 0 has 10 delegates and
        // state 49 has 59. State 7 alone has status 2, which needs at least eight states.
        const std::pair<const char*, std::string> fields[] = {
            {"state_id", "s" + n},       {"state_name", "State " + n},     {"state_abbrevation", "A" + n},
            {"state_status", i == 7 ? "2" : "3"}, {"state_result", "0"}, {"state_total_delegate", std::to_string(10 + i)},
            {"user_scor_state", "2"},    {"oponent_score_state", "3"},      {"user_time", "40"},
            {"oponent_time", "41"},      {"delegate_per_question", "5"}};
        w.StartObject();
        for (const auto& [key, value] : fields) {
            w.Key(key);
            w.String(value.c_str());
        }
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    // The text belongs to the local buffer; it is copied into the returned string before the
    // buffer goes away.
    return buffer.GetString();
}

class CurrentGameDataTest : public data_test::DataFixture {
protected:
    CMCurrentGameData* game() { return CMCurrentGameData::shared(); }
};

TEST_F(CurrentGameDataTest, FiftyStatesYieldFiftyRecordsInOrder) {
    Utility::setMapData(gameReply(50));
    EXPECT_EQ(game()->getGameId(), "g-17");
    EXPECT_EQ(game()->getGameLevel(), "2");
    EXPECT_EQ(game()->getUserName(), "alice");
    EXPECT_EQ(game()->getUserCandidateID(), "c1");
    EXPECT_EQ(game()->getUserTotalScore(), "120");
    EXPECT_EQ(game()->getOponentName(), "bob");
    EXPECT_EQ(game()->getOponentCandidateID(), "c2");
    EXPECT_EQ(game()->getOponentTotalScore(), "80");
    EXPECT_EQ(game()->getTotalScoreToWin(), "2472");
    EXPECT_EQ(game()->getGameMode(), 1);
    EXPECT_EQ(game()->getResultBit(), 1);

    const auto records = game()->getStatesRecord();
    ASSERT_EQ(records.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        const auto& r = records[static_cast<std::size_t>(i)];
        ASSERT_EQ(r->getStateID(), "s" + std::to_string(i));
        EXPECT_EQ(r->getStateName(), "State " + std::to_string(i));
        EXPECT_EQ(r->getStateAbbrevation(), "A" + std::to_string(i));
        EXPECT_EQ(r->getStateStatus(), i == 7 ? 2 : 3);
        EXPECT_EQ(r->getStateTotalDelegate(), 10 + i);
        EXPECT_EQ(r->getDelegatesStillOpen(), 10 + i - 5);
    }
    const auto& last = records.back();
    EXPECT_EQ(last->getStateResult(), 0);
    EXPECT_EQ(last->getUserScore(), 2);
    EXPECT_EQ(last->getOponentScore(), 3);
    EXPECT_EQ(last->getUserTime(), 40);
    EXPECT_EQ(last->getOponentTime(), 41);
    EXPECT_EQ(last->getDelegatePerQuestion(), 5);
}

TEST_F(CurrentGameDataTest, SuperTuesdayLimitsAreStoredUnchanged) {
    // Set before the load, to show that loading a game does not reset it.
    game()->setCurrentState("s3");
    Utility::setMapData(gameReply(1, "2", "720", "25"));
    EXPECT_EQ(game()->getGameMode(), 2);
    EXPECT_EQ(game()->getMamimumTimeForGame(), 720);
    EXPECT_EQ(game()->getMaximumQuestionForGame(), 25);
    EXPECT_EQ(game()->getCurrentState(), "s3");  // not part of the server object
}

TEST_F(CurrentGameDataTest, RecordsAreSharedByReference) {
    Utility::setMapData(gameReply(3));
    auto held = game()->getStatesRecord();
    // Counted while both the game and `held` hold the record, as the value to compare with after
    // the list is stored again.
    const unsigned before = held[0]->getReferenceCount();

    // Storing the list already held must neither add nor lose a reference. A setter that released
    // its old records before taking the new ones could destroy the very records it is given.
    game()->setStatesRecord(game()->getStatesRecord());  // the list it already holds
    EXPECT_EQ(game()->getStatesRecord(), held);
    EXPECT_EQ(held[0]->getReferenceCount(), before);

    // Loading another game lets go of the old records; holders keep theirs alive.
    Utility::setMapData(gameReply(2));
    frame();  // drains the autorelease pool
    // References waiting in the autorelease pool still count until it is drained. After that
    // `held` is the sole owner, hence exactly 1.
    EXPECT_EQ(held[0]->getReferenceCount(), 1u);
    EXPECT_EQ(held[0]->getStateID(), "s0");
    // Both records have the ID "s0", so it is the objects that are compared: the new game makes
    // its own records.
    EXPECT_NE(game()->getStatesRecord()[0], held[0]);
}

TEST_F(CurrentGameDataTest, TextThatIsNoJsonObjectChangesNothing) {
    Utility::setMapData(gameReply(4));
    // The third and fourth replies are valid JSON but an array and a string, not objects; the last
    // one is cut off. The game is not reloaded between them, so each must leave it whole for the
    // next.
    for (const char* reply : {"", "<html>502</html>", "[{\"game_id\": \"x\"}]", "\"text\"", "{\"game_id\": "}) {
        Utility::setMapData(reply);
        EXPECT_EQ(game()->getGameId(), "g-17") << reply;
        EXPECT_EQ(game()->getStatesRecord().size(), 4u) << reply;
    }
    EXPECT_TRUE(logContains("Parser Error"));
}

TEST_F(CurrentGameDataTest, MissingOrMistypedMembersReadAsEmptyOrZero) {
    Utility::setMapData(gameReply(4));
    // Numbers are accepted where text is usual and the reverse: 42 reads as "42" and "12.5" as 12.
    // Text without a number, true, null and a nested object give 0 or an empty string, depending
    // on the member. The full game loaded before makes sure these are not just old values.
    Utility::setMapData(R"({"game_id": 42, "game_mode": 2, "result_bit": "x", "game_max_time": "12.5",
        "TotalScoreToWin": null, "user_username": {"a": 1}, "game_max_question": true,
        "all_states_record": [{"state_id": 7, "state_status": 2, "state_total_delegate": "abc",
                               "user_scor_state": 1e12}, 5, {}]})");
    EXPECT_EQ(game()->getGameId(), "42");
    EXPECT_EQ(game()->getGameMode(), 2);
    EXPECT_EQ(game()->getResultBit(), 0);
    EXPECT_EQ(game()->getMamimumTimeForGame(), 12);
    EXPECT_EQ(game()->getMaximumQuestionForGame(), 0);
    EXPECT_EQ(game()->getTotalScoreToWin(), "");
    EXPECT_EQ(game()->getUserName(), "");
    EXPECT_EQ(game()->getOponentName(), "");

    const auto records = game()->getStatesRecord();
    ASSERT_EQ(records.size(), 2u);  // the element that is no object is skipped
    EXPECT_EQ(records[0]->getStateID(), "7");
    EXPECT_EQ(records[0]->getStateStatus(), 2);
    EXPECT_EQ(records[0]->getStateTotalDelegate(), 0);
    // 1e12 does not fit in an int, so it is held at the largest one instead of wrapping around.
    EXPECT_EQ(records[0]->getUserScore(), INT_MAX);
    // An empty object still makes a record, with empty members; the number 5 before it does not.
    EXPECT_EQ(records[1]->getStateName(), "");

    // This is an object, so it counts as a new game: without a state list the old records go,
    // unlike after a reply that can't be read.
    Utility::setMapData(R"({"game_id": "g-2"})");
    EXPECT_TRUE(game()->getStatesRecord().empty());
}

}  // namespace
