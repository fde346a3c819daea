// The game-won screen: both modes, the result request and its score board, the 13 seconds,
// the victory post, and a result that arrives before the screen is entered.
#include "engine/Animate.hpp"
#include "net/ServerRequest.hpp"
#include "net/SharedNode.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "game/GameWonLayer.hpp"
#include "game/GameWonScene.hpp"
#include "game/MapFixture.hpp"

namespace map_test {
namespace {

using caucora::GameWonLayer;
using caucora::GameWonScene;

// Tests enter the screen in one of its two modes, answer or fail the pending result request, and
// then measure how long the screen takes to hand over to the menu.
class GameWonTest : public MapFixture {
protected:
    // Full Primary gets an empty parameter map, so winOrLoose matters for Super Tuesday alone. The
    // returned layer belongs to the scene kept in scene_.
    GameWonLayer* enter(caucora::GameMode mode, const char* winOrLoose = "true") {
        engine::ValueMap parameters;
        if (mode == caucora::kGameModeSuperTuesday) parameters = {{"winOrLoose", winOrLoose}, {"Game_ID", "77"}};
        scene_ = GameWonScene::create(parameters, mode);
        runScene(scene_.get());
        return scene_->getLayer();
    }

    // Takes the records as JSON text separated by commas; an empty string gives an empty array,
    // which is still a successful reply.
    static std::string result(const std::string& states) {
        return envelope(1, "", R"("all_states_record":[)" + states + "]");
    }

    static std::vector<std::string> texts(const engine::Node* node) { return labelTexts(node); }

    // The labels of the background below the title bar, in child order.
    static std::vector<std::string> lines(const GameWonLayer* layer) { return labelTexts(layer->getBackground()); }

    bool confettiShown(const GameWonLayer* layer) const {
        return treeHasSprite(layer->getContentPanel(), "Confetti_DP1.png");
    }

    std::size_t posts() { return host().count("facebookPost"); }

    // The counted reference keeps the scene and its layer usable after the director has moved on,
    // until the next enter replaces it.
    engine::RefPtr<GameWonScene> scene_;
};

TEST_F(GameWonTest, FullPrimaryCelebratesThenPostsOnceAndLeavesAfterThirteenSeconds) {
    GameWonLayer* layer = enter(caucora::kGameModeFullPrimary);
    ASSERT_NE(layer, nullptr);
    // This mode asks the server for nothing, so its countdown can start with the screen instead of
    // with a reply.
    EXPECT_TRUE(sentKinds().empty());
    EXPECT_EQ(layer->getTitle()->getString(), "Congratulations");
    EXPECT_EQ(lines(layer), (std::vector<std::string>{
                                "Congratulations",
                                "You have won the Democratic Nomination. Good luck in the general election!"}));
    EXPECT_NE(spriteNamed(layer->getContentPanel(), "wonLogo.png"), nullptr);
    EXPECT_TRUE(confettiShown(layer));
    EXPECT_EQ(audio().music, "winningNomination.mp3");
    EXPECT_TRUE(treeHasSprite(layer->getBackground(), "wonWon.png"));

    // The two calls bracket the 13 seconds: nothing may happen during the first 12.9, and the
    // change must come within the next 0.2. The post count between them shows that posting belongs
    // to leaving, not to entering.
    EXPECT_GT(advanceUntilNextScene(12.9f), 12.9f);
    EXPECT_EQ(posts(), 0u);
    EXPECT_LT(advanceUntilNextScene(0.2f), 0.2f);
    ASSERT_NE(nextScene<caucora::MenuScene>(), nullptr);
    EXPECT_EQ(nextScene<caucora::MenuScene>()->getInitialScreen(), caucora::kMenuScreenGamesList);
    EXPECT_EQ(audio().music, "");
    ASSERT_EQ(posts(), 1u);
    const caucora::HostParams& post = *host().last("facebookPost")->params;
    EXPECT_EQ(post.at("appName"), "Caucora Democratic Primary");
    EXPECT_EQ(post.at("postMessage"), "I have won the Democratic Nomination in Caucora");
    EXPECT_FALSE(post.at("appLink").empty());
    EXPECT_EQ(post.at("appIcon"), std::string(kServerUrl) + "/assets/app_logo/Democratic.png");
    // One more frame carries out the scene change, which must not post a second time.
    frame();
    EXPECT_EQ(posts(), 1u);
}

TEST_F(GameWonTest, SuperTuesdayLossShowsTheResultAndLeavesThirteenSecondsAfterTheReply) {
    GameWonLayer* layer = enter(caucora::kGameModeSuperTuesday, "false");
    // The request goes out on entering, without any time being advanced.
    ASSERT_EQ(sentCount(caucora::kRequestGetMyResult), 1u);
    const rapidjson::Document body = lastBodyJson(caucora::kRequestGetMyResult);
    EXPECT_STREQ(body["game_id"].GetString(), "77");
    EXPECT_STREQ(body["user_id"].GetString(), "42");

    EXPECT_FALSE(layer->hasWon());
    EXPECT_EQ(layer->getTitle()->getString(), "You Lost");
    EXPECT_EQ(lines(layer),
              (std::vector<std::string>{"Nice try,", "but you have been defeated.", "Good luck next time."}));
    EXPECT_FALSE(confettiShown(layer));
    EXPECT_TRUE(audio().musicStarted.empty());

    // Nothing counts before the result.
    EXPECT_GT(advanceUntilNextScene(20.0f), 20.0f);
    // IA carries all four values, with -1 as the opponent's time; NH has nothing but its id, so it
    // must be drawn without adding to the scores.
    answerPending(caucora::kRequestGetMyResult,
                  result(R"({"state_id":"IA","user_scor_state":"12","user_time":"125","oponent_score_state":"30",)"
                         R"("oponent_time":"-1"},{"state_id":"NH"})"));
    engine::Node* panel = layer->getContentPanel();
    EXPECT_NE(spriteNamed(panel, "DefaultMap.png"), nullptr);
    // The tag is the record's index in the reply, and both states are tinted black whatever their
    // scores.
    for (const auto& [id, tag] : {std::pair{"IA", 0}, std::pair{"NH", 1}}) {
        engine::Sprite* overlay = spriteNamed(panel, std::string("state") + id + ".png");
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->getColor(), (engine::Color3B{0, 0, 0}));
        EXPECT_EQ(overlay->getTag(), tag);
        EXPECT_NE(spriteNamed(panel, std::string(id) + "txt.png"), nullptr);
    }
    engine::Sprite* board = layer->getScoreBoard();
    ASSERT_NE(board, nullptr);
    // The order is this player's score and time, then the opponent's. 125 seconds is 2 * 60 + 5,
    // so "02:05"; the opponent's -1 is written as "00:00".
    EXPECT_EQ(texts(board), (std::vector<std::string>{"12", "02:05", "30", "00:00"}));
    const engine::Size size = board->getContentSize();
    // The board is divided into thirds each way and a cell's centre lies at a half step. This
    // player's time is in the right column of the middle row, the opponent's score in the middle
    // column of the bottom row.
    EXPECT_EQ(board->getChildren()[1]->getPosition(), engine::Vec2(2.5f * size.width / 3, 1.5f * size.height / 3));
    EXPECT_EQ(board->getChildren()[2]->getPosition(), engine::Vec2(1.5f * size.width / 3, 0.5f * size.height / 3));

    // Measured from the reply: the 20 seconds waited before it do not shorten the countdown.
    EXPECT_NEAR(advanceUntilNextScene(14.0f), 13.0f, 0.05f);
    EXPECT_NE(nextScene<caucora::MenuScene>(), nullptr);
    EXPECT_EQ(posts(), 0u);
}

// Title, confetti and music are checked before the reply is given, because the win comes from the
// winOrLoose parameter and not from the result. The third text line is still a label, with empty
// text. The post waits for the end of the countdown.
TEST_F(GameWonTest, SuperTuesdayWinCelebratesAndPosts) {
    GameWonLayer* layer = enter(caucora::kGameModeSuperTuesday, "true");
    EXPECT_EQ(layer->getTitle()->getString(), "Congratulations");
    EXPECT_EQ(lines(layer), (std::vector<std::string>{"Congratulations", "on winning Super Tuesday!", ""}));
    EXPECT_TRUE(confettiShown(layer));
    EXPECT_EQ(audio().music, "winningNomination.mp3");
    answerPending(caucora::kRequestGetMyResult, result(""));
    EXPECT_NEAR(advanceUntilNextScene(14.0f), 13.0f, 0.05f);
    EXPECT_EQ(posts(), 1u);
    EXPECT_EQ(audio().music, "");
}

TEST_F(GameWonTest, EmptyResultDrawsTheDefaultMapOnlyAndStillLeaves) {
    GameWonLayer* layer = enter(caucora::kGameModeSuperTuesday, "false");
    const std::size_t before = layer->getContentPanel()->getChildrenCount();
    answerPending(caucora::kRequestGetMyResult, result(""));
    // Stops the test unless exactly one child was added, which also makes the call to back() below
    // valid.
    ASSERT_EQ(layer->getContentPanel()->getChildrenCount(), before + 1);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(layer->getContentPanel()->getChildren().back())->getResourceName(),
              "DefaultMap.png");
    // With no records the cells are not written at all, not even as zeros.
    EXPECT_TRUE(texts(layer->getScoreBoard()).empty());
    EXPECT_NEAR(advanceUntilNextScene(14.0f), 13.0f, 0.05f);
}

// The reply is valid JSON with wrong types inside: a number as id, an array as score, an object as
// time, and a record that is no object. Unlike an empty list, this still writes four cells, all
// zero, and the countdown starts as usual.
TEST_F(GameWonTest, MalformedResultMembersAreReadAsNothing) {
    GameWonLayer* layer = enter(caucora::kGameModeSuperTuesday, "false");
    answerPending(caucora::kRequestGetMyResult,
                  envelope(1, "", R"("all_states_record":[{"state_id":7,"user_scor_state":[1],"user_time":{}},3])"));
    EXPECT_EQ(texts(layer->getScoreBoard()), (std::vector<std::string>{"0", "00:00", "0", "00:00"}));
    EXPECT_NEAR(advanceUntilNextScene(14.0f), 13.0f, 0.05f);
}

// The flag selects time format. Minutes are not turned into hours, so 3600 seconds gives "60:00".
// A negative time becomes "00:00", while a negative score is written as it is.
TEST_F(GameWonTest, ScoreCellsWriteTimesAsMinutesAndSeconds) {
    EXPECT_EQ(GameWonLayer::scoreCellText(125, true), "02:05");
    EXPECT_EQ(GameWonLayer::scoreCellText(-1, true), "00:00");
    EXPECT_EQ(GameWonLayer::scoreCellText(3600, true), "60:00");
    EXPECT_EQ(GameWonLayer::scoreCellText(-1, false), "-1");
}

TEST_F(GameWonTest, ResultArrivingBeforeTheScreenIsEnteredIsHeldUntilThen) {
    runScene(engine::Scene::create());
    // No GameWonScene is involved here, so the sheet it would load has to be loaded by hand. The
    // layer has no parent yet either, and the RefPtr is what keeps it alive.
    caucora::Utility::loadSpriteCache(GameWonScene::kAnimationSheet);
    engine::RefPtr<GameWonLayer> layer = GameWonLayer::create({{"winOrLoose", "false"}, {"Game_ID", "77"}},
                                                              caucora::kGameModeSuperTuesday);
    answerPending(caucora::kRequestGetMyResult, result(R"({"state_id":"IA","user_scor_state":"4"})"));
    // The reply is already in, yet nothing is built until the layer is entered.
    EXPECT_EQ(layer->getContentPanel(), nullptr);

    // Adding the layer to the running scene enters it, and the held result is drawn at once, with
    // no frame in between. Members the record lacks read as zero.
    engine::Director::getInstance()->getRunningScene()->addChild(layer.get());
    ASSERT_NE(layer->getContentPanel(), nullptr);
    EXPECT_NE(spriteNamed(layer->getContentPanel(), "stateIA.png"), nullptr);
    EXPECT_EQ(texts(layer->getScoreBoard()), (std::vector<std::string>{"4", "00:00", "0", "00:00"}));
    EXPECT_NEAR(advanceUntilNextScene(14.0f), 13.0f, 0.05f);
}

// Neither failure waits for the countdown: the next scene is set before any time is advanced. A
// refusal by the server leaves silently, while a network failure also shows a message box.
TEST_F(GameWonTest, ServerErrorAndNetworkFailureLeaveAtOnce) {
    enter(caucora::kGameModeSuperTuesday, "true");
    answerPending(caucora::kRequestGetMyResult, envelope(0, "no such game"));
    EXPECT_NE(nextScene<caucora::MenuScene>(), nullptr);
    EXPECT_TRUE(messageBoxes().empty());

    enter(caucora::kGameModeSuperTuesday, "true");
    failPending(caucora::kRequestGetMyResult, 502, "");
    EXPECT_NE(nextScene<caucora::MenuScene>(), nullptr);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].title, "TRY AGAIN");
    EXPECT_EQ(messageBoxes()[0].text, "Something Went Wrong With Network ");
    // Lets the scene change happen, so that the music has stopped. Although winOrLoose was "true"
    // both times, a screen left through a failure posts nothing.
    frame();
    EXPECT_EQ(audio().music, "");
    EXPECT_EQ(posts(), 0u);
}

// The layer remembers that its request was dropped and sends it again on the report that the
// network is back. A second such report while the request is pending must not send a duplicate,
// and the countdown still begins with the reply.
TEST_F(GameWonTest, AResultAskedForOfflineIsAskedAgainWhenTheNetworkIsBack) {
    caucora::SharedNode::getInstance();  // listens for the host's network reports
    setNetworkStatus(false);
    GameWonLayer* layer = enter(caucora::kGameModeSuperTuesday, "false");
    EXPECT_EQ(sentCount(caucora::kRequestGetMyResult), 0u) << "dropped by the channel";
    EXPECT_EQ(layer->getResultWait(), GameWonLayer::ResultWait::WaitingForNetwork);
    EXPECT_GT(advanceUntilNextScene(20.0f), 19.9f) << "no result, no countdown";

    setNetworkStatus(true);
    ASSERT_EQ(sentCount(caucora::kRequestGetMyResult), 1u);
    EXPECT_STREQ(lastBodyJson(caucora::kRequestGetMyResult)["game_id"].GetString(), "77");
    setNetworkStatus(true);  // already on its way
    EXPECT_EQ(sentCount(caucora::kRequestGetMyResult), 1u);
    answerPending(caucora::kRequestGetMyResult, result(R"({"state_id":"IA","user_scor_state":"4"})"));
    EXPECT_EQ(layer->getResultWait(), GameWonLayer::ResultWait::Arrived);
    EXPECT_NEAR(advanceUntilNextScene(14.0f), 13.0f, 0.05f);
}

// scene_ still holds the scene when the other one takes over, so the frames are unloaded by
// leaving the screen, not by destroying it.
TEST_F(GameWonTest, SceneLoadsTheAnimationSheetWhileShown) {
    enter(caucora::kGameModeFullPrimary);
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->hasSpriteFrame("Confetti_DP14.png"));
    runScene(engine::Scene::create());
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->hasSpriteFrame("Confetti_DP14.png"));
}

}  // namespace
}  // namespace map_test
