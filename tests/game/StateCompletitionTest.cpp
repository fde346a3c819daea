// The state-completion screen: what it shows, where "Continue" leads, the replies, and the
// voting offer on every third screen.
#include "account/PopUpLayer.hpp"
#include "net/ServerRequest.hpp"
#include "engine/MenuItemSprite.hpp"
#include "game/MapFixture.hpp"
#include "game/StateCompletitionLayer.hpp"
#include "game/StateCompletitionScene.hpp"

namespace map_test {
namespace {

using caucora::StateCompletitionLayer;
using caucora::StateCompletitionScene;

// Each case builds a result dictionary, runs the scene on it and works on the layer that scene
// holds. The turn flag in the dictionary decides whether "Continue" sends a request or goes
// straight to the games list.
class StateCompletitionTest : public MapFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, so the switch set after it is the value each case starts
        // with. The voting case turns it on again itself.
        MapFixture::SetUp();
        // Most cases are not about the voting offer.
        caucora::Utility::setVotingPopUpShowInFuture(false);
    }

    // The turn flag is the text "true" or "false", not a boolean. The game mode is the one integer
    // here, and the request test expects it to go out as the text "1".
    static engine::ValueMap result(const char* turnChange) {
        return {{"CURRENT_STATE_NAME", "Iowa"}, {"CURRENT_STATE_ID", "IA"}, {"USER_CANDIDATE_ID", "3"},
                {"USER_NAME", "me"},            {"USER_SCORE", "7"},       {"OPONENT_CANDIDATE_ID", "4"},
                {"OPONENT_NAME", "them"},       {"OPONENT_SCORE", "5"},    {"TURNCHANGE", turnChange},
                {"Game_ID", "77"},              {"game_mode", 1},          {"STATE_ABREVATION", "IA"},
                {"statesWon", "4"}};
    }

    // The default "false" means the player keeps the turn. Every call runs a new scene, which also
    // moves the voting counter on by one.
    StateCompletitionLayer* enter(const char* turnChange = "false") {
        auto* scene = StateCompletitionScene::create(result(turnChange));
        runScene(scene);
        return scene->getLayer();
    }

    // The menu is recognised by its type, and only the button inside it by its tag. The search
    // ends at the first menu in the background, so another menu placed before it would hide the
    // button from these tests.
    static engine::Node* continueButton(const StateCompletitionLayer* layer) {
        for (engine::Node* child : layer->getBackground()->getChildren()) {
            if (dynamic_cast<engine::Menu*>(child)) return child->getChildByTag(StateCompletitionLayer::kContinueTag);
        }
        return nullptr;
    }

    // The offer is a direct child of the layer, not of the background. A null result means that no
    // offer was made, which is the expected answer in two cases out of three.
    static caucora::PopUpLayer* votingOffer(const StateCompletitionLayer* layer) {
        for (engine::Node* child : layer->getChildren()) {
            if (auto* popUp = dynamic_cast<caucora::PopUpLayer*>(child)) return popUp;
        }
        return nullptr;
    }

    // The id is a parameter so that a reply can name a different game from the one asked for.
    static std::string game(const char* id) {
        return envelope(1, "", std::string(R"("game_id":")") + id +
                                   R"(","game_mode":"1","user_username":"me","all_states_record":[])");
    }
};

TEST_F(StateCompletitionTest, ShowsTheStateItsPictureAndBothPlayers) {
    StateCompletitionLayer* layer = enter();
    ASSERT_NE(layer, nullptr);
    engine::Node* background = layer->getBackground();
    EXPECT_EQ(layer->getChildren().front(), background);

    // The bar is found by position, so it must stay the first child of the background.
    auto* bar = dynamic_cast<engine::LayerColor*>(background->getChildren().at(0));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getColor(), (engine::Color3B{222, 12, 0}));
    EXPECT_EQ(labelTexts(bar), std::vector<std::string>{"Iowa"});

    engine::Sprite* panel = spriteNamed(background, "CharacterBackGroung.png");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(labelTexts(panel),
              std::vector<std::string>{"Polls Have Closed For This State, The Results Are As Follows"});
    EXPECT_NE(spriteNamed(panel, "bigIA.png"), nullptr);

    // The order of the cards matters: the player's comes first and the opponent's second, and both
    // are told apart by colour and text.
    const auto cards = spritesNamed(background, "Score.png");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->getColor(), (engine::Color3B{4, 47, 66}));
    EXPECT_EQ(labelTexts(cards[0]), (std::vector<std::string>{"me", "7"}));
    EXPECT_EQ(cards[1]->getColor(), (engine::Color3B{214, 13, 5}));
    EXPECT_EQ(labelTexts(cards[1]), (std::vector<std::string>{"them", "5"}));
    // Under the panel, flush with its left and right edges.
    const engine::Rect panelBox = panel->getBoundingBox();
    EXPECT_FLOAT_EQ(cards[0]->getBoundingBox().getMinX(), panelBox.getMinX());
    EXPECT_FLOAT_EQ(cards[1]->getBoundingBox().getMaxX(), panelBox.getMaxX());
    // The y axis points up, so a top edge below the panel's bottom edge means that the card lies
    // wholly under the panel.
    EXPECT_LT(cards[0]->getBoundingBox().getMaxY(), panelBox.getMinY());

    engine::Node* button = continueButton(layer);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(firstLabel(button), "Continue");
    EXPECT_LT(button->getBoundingBox().getMaxY(), cards[1]->getBoundingBox().getMinY());
}

TEST_F(StateCompletitionTest, ContinueWithTheTurnKeptAsksForTheGameAndShowsTheMap) {
    StateCompletitionLayer* layer = enter("false");
    tapNode(continueButton(layer));
    EXPECT_EQ(effectCount("Buttons_Music.mp3"), 1u);
    ASSERT_EQ(sentCount(caucora::kRequestPlayYourGame), 1u);
    const rapidjson::Document body = lastBodyJson(caucora::kRequestPlayYourGame);
    EXPECT_STREQ(body["user_id"].GetString(), "42");
    EXPECT_STREQ(body["game_id"].GetString(), "77");
    EXPECT_STREQ(body["game_mode"].GetString(), "1");
    // The press only sends the request; the map has to wait for the reply.
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);

    // Game 77 was asked for and 78 comes back, so the last check proves that the current game is
    // taken from the reply.
    answerPending(caucora::kRequestPlayYourGame, game("78"));
    EXPECT_NE(nextScene<caucora::MapScene>(), nullptr);
    EXPECT_EQ(caucora::CMCurrentGameData::shared()->getGameId(), "78");
}

TEST_F(StateCompletitionTest, ContinueAfterTheTurnPassedGoesToTheGamesListWithoutARequest) {
    StateCompletitionLayer* layer = enter("true");
    tapNode(continueButton(layer));
    auto* menu = nextScene<caucora::MenuScene>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getInitialScreen(), caucora::kMenuScreenGamesList);
    // Once the turn has passed, the list opens from the press alone, without asking the server.
    EXPECT_TRUE(sentKinds().empty());
}

TEST_F(StateCompletitionTest, ServerRefusalGoesToTheGamesListSilently) {
    tapNode(continueButton(enter()));
    answerPending(caucora::kRequestPlayYourGame, envelope(0, "Game over"));
    EXPECT_NE(nextScene<caucora::MenuScene>(), nullptr);
    // The server's own text, "Game over", must not reach the player.
    EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(StateCompletitionTest, NetworkFailureAlertsThenGoesToTheGamesList) {
    tapNode(continueButton(enter()));
    failPending(caucora::kRequestPlayYourGame, 500, "");
    ASSERT_EQ(messageBoxes().size(), 1u);
    // The space at the end belongs to the expected text.
    EXPECT_EQ(messageBoxes()[0].text, "Something Went Wrong With Network ");
    EXPECT_EQ(messageBoxes()[0].title, "TRY AGAIN");
    EXPECT_NE(nextScene<caucora::MenuScene>(), nullptr);
}

TEST_F(StateCompletitionTest, ReplyAfterTheScreenHasGoneReachesNobody) {
    tapNode(continueButton(enter()));
    // The screen is replaced while its request is still pending. The reply that follows would open
    // the map if the old layer still received it.
    runScene(caucora::MenuScene::create(caucora::kMenuScreenAbout));
    answerPending(caucora::kRequestPlayYourGame, game("78"));
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
}

TEST_F(StateCompletitionTest, VotingIsOfferedOnEveryThirdScreenUntilDeclined) {
    caucora::Utility::setVotingPopUpShowInFuture(true);
    caucora::Utility::setStateWonForPopUp(0);
    // Seven screens cover two full rounds and the start of a third. The counter reads 1, 2, 0, 1,
    // 2, 0, 1, and the offer comes on screens 3 and 6, when it returns to 0.
    for (int screen = 1; screen <= 7; ++screen) {
        SCOPED_TRACE(screen);
        StateCompletitionLayer* layer = enter();
        caucora::PopUpLayer* offer = votingOffer(layer);
        EXPECT_EQ(offer != nullptr, screen % 3 == 0);
        if (offer) {
            EXPECT_EQ(offer->getKind(), caucora::kPopUpVoting);
        }
        EXPECT_EQ(caucora::Utility::getStateWonForPopUp(), screen % 3);
    }
    // Declined: the counter still runs round, the offer no longer comes.
    caucora::Utility::setVotingPopUpShowInFuture(false);
    // Screen 9 is the one that matters: the counter returns to 0 there, and only the declined
    // offer keeps the pop-up away.
    for (int screen = 8; screen <= 9; ++screen) EXPECT_EQ(votingOffer(enter()), nullptr);
    EXPECT_EQ(caucora::Utility::getStateWonForPopUp(), 0);
}

}  // namespace
}  // namespace map_test
