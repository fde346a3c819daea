// What the map hands the question screen: every start parameter with its kind, the
// opponent's time rule, and the category stored before the question screen opens.
#include <climits>

#include "game/MapFixture.hpp"
#include "game/MapQuestionStart.hpp"

namespace map_test {
namespace {

using engine::Value;

// Each test loads a game with loadGame, opens the map on it with enterMap, and reads the
// parameters either from the CMGameScene the map asks for next or straight from
// questionStartParameters.
class MapParametersTest : public MapFixture {
protected:
    // The row with status 2 is the one the tests expect as current state. Its numbers all differ,
    // so swapped fields show up; 12 in total less 5 and 4 leaves the 3 expected under
    // kDelegateRequiredToWon.
    static StateRow contested(int opponentTime = 45) {
        StateRow row{"SC", 2, 0};
        row.total = 12;
        row.user = 5;
        row.opponent = 4;
        row.userTime = 17;
        row.opponentTime = opponentTime;
        row.perQuestion = 2;
        return row;
    }
};

TEST_F(MapParametersTest, SpinHandsTheQuestionScreenEveryParameterWithItsKind) {
    loadGame(1, {{"IA", 1, 1}, contested(), {"NV", 3, 0}});
    MapLayer* layer = enterMap();
    tapNode(spinButton(layer));
    // The request comes about five seconds after the tap. If none came, the helper would return
    // more than its limit of 6 and fail here.
    EXPECT_NEAR(advanceUntilNextScene(6.0f), 5.0f, 0.05f);
    auto* question = nextScene<caucora::CMGameScene>();
    ASSERT_NE(question, nullptr);
    const engine::ValueMap& p = question->getParameters();

    // The wheel draws the category, so the expected value is taken from the layer; it travels as
    // text, not as a number.
    const std::string category = std::to_string(layer->getCategoryNumber());
    // The literal fixes the kind: "77" makes a string Value and 5 an integer one, so the text "1"
    // of kStatesWon differs from the integer 1 of kGameMode.
    const struct {
        const char* key;
        Value value;
    } expected[] = {
        {params::kGameId, "77"},
        {params::kUserId, "42"},
        {params::kCategoryName, layer->getCategoryName()},
        {params::kQuestionCategory, category},
        {params::kUserCurrentStateScore, 5},
        {params::kOpenentCurrentStateScore, 4},
        {params::kDelegateRequiredToWon, 3},
        {params::kDelegatePerQuestion, 2},
        {params::kCurrentStateId, "SC"},
        {params::kUserCandidate, "3"},
        {params::kOponentCandidate, "4"},
        {params::kStateAbrevation, "SC"},
        {params::kStatgeName, "State SC"},
        {params::kUserName, "me"},
        {params::kOponentName, "them"},
        {params::kUserTotalScore, "20"},
        {params::kOponentTotalScore, "15"},
        {params::kTotalScoreToWin, "538"},
        {params::kGameMode, 1},
        {params::kResultBit, 1},
        {params::kUserTotalTime, 17},
        {params::kOponentTotalTime, 45},
        {params::kMaximumTime, 30},
        {params::kMaximumQuestion, 0},
        {params::kGameFinish, "false"},
        {params::kStatesWon, "1"},
    };
    // The size catches a surplus key, which the loop below would not notice.
    EXPECT_EQ(p.size(), std::size(expected));
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(key);
        ASSERT_EQ(p.count(key), 1u);
        // Kinds matter: the saved turn state and the question screen read them as given.
        EXPECT_EQ(p.at(key).getType(), value.getType());
        EXPECT_EQ(p.at(key), value);
    }
    EXPECT_GE(layer->getCategoryNumber(), 1);
    EXPECT_LE(layer->getCategoryNumber(), 5);
    EXPECT_FALSE(layer->getCategoryName().empty());
    // storedCategory gives -99 when nothing is stored, and the question screen has not been
    // entered yet, so a match shows that the map wrote the value.
    EXPECT_EQ(storedCategory(), layer->getCategoryNumber());
}

TEST_F(MapParametersTest, OpponentTimeBelowOneSecondIsSentAsNone) {
    // Pairs of stored time and time sent: 0 and -1 both go out as 0, and 1 is the smallest that
    // passes unchanged.
    for (const auto& [time, sent] : {std::pair{0, 0}, std::pair{-1, 0}, std::pair{1, 1}, std::pair{45, 45}}) {
        SCOPED_TRACE(time);
        loadGame(1, {contested(time)});
        const engine::ValueMap p = enterMap()->questionStartParameters();
        EXPECT_EQ(p.at(params::kOponentTotalTime).asInt(), sent);
    }
}

TEST_F(MapParametersTest, OpenDelegatesNeverOverflow) {
    StateRow row = contested();
    // The exact result would be about -6.4 billion, far below the int range, so the expected value
    // is the lower limit INT_MIN.
    row.total = INT_MIN;
    row.user = INT_MAX;
    row.opponent = INT_MAX;
    loadGame(1, {row});
    EXPECT_EQ(enterMap()->questionStartParameters().at(params::kDelegateRequiredToWon).asInt(), INT_MIN);
}

TEST_F(MapParametersTest, SuperTuesdaySendsNoCategoryAndTheLastStateAsCurrent) {
    // A stored 4 beforehand makes the final check meaningful: the 0 must have been written by the
    // map.
    engine::UserDefault::getInstance()->setIntegerForKey("KEY_CategorySelected", 4);
    // The contested row stands last here. IA is the same row that gives "1" for kStatesWon in mode
    // 1, while this mode sends "0".
    loadGame(2, {{"IA", 1, 1}, {"NH", 3, 0}, contested()});
    MapLayer* layer = enterMap();
    tapNode(startNowButton(layer));
    EXPECT_NEAR(advanceUntilNextScene(1.0f), 0.1f, 0.02f);
    auto* question = nextScene<caucora::CMGameScene>();
    ASSERT_NE(question, nullptr);
    const engine::ValueMap& p = question->getParameters();
    EXPECT_EQ(p.at(params::kQuestionCategory), Value("0"));
    EXPECT_EQ(p.at(params::kCategoryName), Value(""));
    EXPECT_EQ(p.at(params::kGameFinish), Value("true"));
    EXPECT_EQ(p.at(params::kStatesWon), Value("0"));
    EXPECT_EQ(p.at(params::kCurrentStateId), Value("SC"));
    EXPECT_EQ(p.at(params::kGameMode), Value(2));
    EXPECT_EQ(p.at(params::kMaximumTime), Value(720));
    EXPECT_EQ(p.at(params::kMaximumQuestion), Value(25));
    EXPECT_EQ(storedCategory(), 0);
}

}  // namespace
}  // namespace map_test
