/*
 * Tests the candidate picker in its two uses. Type 1 ends a registration: Select sends the
 * register request, and the reply logs the player in or sends them back to the form. Type 2
 * changes the candidate of a logged-in player: Select stores the choice locally without a register
 * request, and Close drops it. The tests tap pictures and buttons found by tag, then compare the
 * request, the user object, the stored values and the next scene.
 */
#include <gtest/gtest.h>

#include "LobbyFixture.hpp"
#include "account/RegisterWithUsScene.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Sprite.hpp"
#include "engine/TableView.hpp"
#include "engine/UserDefault.hpp"
#include "lobby/CandidateSelectionLayer.hpp"
#include "lobby/CandidateSelectionScene.hpp"
#include "lobby/MenuScene.hpp"
#include "net/ServerRequest.hpp"

using namespace caucora;

namespace {

class CandidateSelectionLayerTest : public testing_support::LobbyFixture {
protected:
    // Type 1 needs the email and password that the register request is built from, so they are
    // added just for that type. The candidates have to be provided before the scene is created.
    CandidateSelectionLayer* open(int type, int candidates = 6) {
        provideCandidates(candidates);
        engine::ValueMap values{{"SelectionType", type}};
        if (type == 1) {
            values["email"] = "new@player.test";
            values["Password"] = "pw";
        }
        auto* scene = CandidateSelectionScene::create(values);
        runScene(scene);
        return scene->getLayer();
    }
    CandidateSelectionLayer* layer() const {
        return static_cast<CandidateSelectionScene*>(runningScene())->getLayer();
    }
    engine::Node* picture(int id) const { return findByTag(layer()->getTableView(), id); }
    engine::Node* button(int tag) const { return findByTag(layer()->getBackground(), tag); }
    // Zero stands for "the next scene is not the lobby", which spares each caller a null check.
    MenuScreen lobbyScreen() const {
        auto* lobby = dynamic_cast<MenuScene*>(nextScene());
        return lobby ? lobby->getInitialScreen() : static_cast<MenuScreen>(0);
    }
};

TEST_F(CandidateSelectionLayerTest, RegistrationMarksTheFirstCandidateAndHasNoClose) {
    CandidateSelectionLayer* screen = open(1);
    EXPECT_TRUE(screen->isMarkerPlaced());
    EXPECT_EQ(screen->getSelectedCandidate(), 1);
    EXPECT_EQ(screen->getSelectionMarker()->getParent(), picture(1));
    EXPECT_EQ(button(CandidateSelectionLayer::kCloseTag), nullptr);
    ASSERT_NE(button(CandidateSelectionLayer::kSelectTag), nullptr);
    engine::Node* panel = button(CandidateSelectionLayer::kPanelTag);
    // Six candidates are provided by default, too few for the "more" arrow and label, which are
    // present but hidden.
    EXPECT_FALSE(panel->getChildByTag(CandidateSelectionLayer::kMoreArrowTag)->isVisible());
    EXPECT_FALSE(panel->getChildByTag(CandidateSelectionLayer::kMoreLabelTag)->isVisible());
}

TEST_F(CandidateSelectionLayerTest, ARegistrationReplyLogsThePlayerIn) {
    engine::UserDefault::getInstance()->setStringForKey(keys::kUserDeviceToken, "device-1");
    // Set to true beforehand, so that the false expected after the reply shows that the
    // registration cleared it.
    Utility::setPasswordSaved(true);
    open(1);
    tapNode(picture(4));
    tapNode(button(CandidateSelectionLayer::kSelectTag));
    ASSERT_EQ(sentCount(kRequestRegister), 1u);
    rapidjson::Document body = lastBodyJson(kRequestRegister);
    EXPECT_STREQ(body["candidate_id"].GetString(), "4");
    EXPECT_STREQ(body["device_token"].GetString(), "device-1");
    EXPECT_FALSE(logContains("\"pw\"")) << "the password never reaches the log";

    // Logged out just before the reply, since the fixture starts with a logged-in player;
    // otherwise the status check below would pass without the reply doing anything.
    User::shared()->setUserLoginStatus(false);
    answerPending(kRequestRegister,
                  envelope(1, "welcome",
                           R"("fb_flag":0,"user_id":"77","email":"new@player.test","facebook_id":"",)"
                           R"("candidate_id":"4","party_id":"2","first_name":"Ann","last_name":"Lee","age":"30",)"
                           R"("affilation":"D","gender":"f","username":"ann","state":"IA","country":"US",)"
                           R"("city":"Ames","candidateName":"Candidate 4","coins":"500","fifty_fifty":"3",)"
                           R"("pick_two":"2","skip_ques":"1","add_time":"4")"));
    User* user = User::shared();
    EXPECT_TRUE(user->getUserLoginStatus());
    EXPECT_FALSE(user->getUserLoginWithFacebook());
    EXPECT_FALSE(Utility::getPasswordSaved());
    EXPECT_EQ(user->getUserID(), "77");
    EXPECT_EQ(user->getUserCandidateName(), "Candidate 4");
    EXPECT_EQ(user->getUserAffiliation(), "D");
    // The reply carries numbers as text: "500" has to arrive as 500 coins, and "add_time" as the
    // power stored under kMoreTime.
    EXPECT_EQ(Utility::getCoins(), 500);
    EXPECT_EQ(Utility::getPower(keys::kMoreTime), 4);
    EXPECT_TRUE(Utility::getFirstTimeOnHomeScreen()) << "every hint shows again";
    EXPECT_EQ(lobbyScreen(), kMenuScreenGamesList);
}

TEST_F(CandidateSelectionLayerTest, ARefusedRegistrationGoesBackToTheForm) {
    open(1);
    tapNode(button(CandidateSelectionLayer::kSelectTag));
    // A refusal costs the player the picker as well: the message is shown and the registration
    // form comes next, where the email can be changed.
    answerPending(kRequestRegister, envelope(0, "Email already used"));
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, "Email already used");
    EXPECT_EQ(messageBoxes()[0].title, "Error");
    EXPECT_NE(dynamic_cast<RegisterWithUsScene*>(nextScene()), nullptr);
}

TEST_F(CandidateSelectionLayerTest, AChangeMarksTheCurrentCandidateAndKeepsItWithoutATap) {
    // The name is set to match candidate 3, so the checks below can tell whether a Select without
    // a tap keeps it or blanks it.
    User::shared()->setUserCandidateName("Candidate 3");
    // Twelve candidates, so the "more" arrow has to be visible here, unlike in the registration
    // test with six.
    CandidateSelectionLayer* screen = open(2, 12);
    EXPECT_EQ(screen->getSelectedCandidate(), 3);
    EXPECT_EQ(screen->getSelectionMarker()->getParent(), picture(3));
    ASSERT_NE(button(CandidateSelectionLayer::kCloseTag), nullptr);
    EXPECT_TRUE(button(CandidateSelectionLayer::kPanelTag)->getChildByTag(CandidateSelectionLayer::kMoreArrowTag)->isVisible());

    tapNode(button(CandidateSelectionLayer::kSelectTag));
    EXPECT_EQ(User::shared()->getUserCandidateID(), "3");
    EXPECT_EQ(User::shared()->getUserCandidateName(), "Candidate 3") << "the name is not lost";
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(keys::kUserCandidateName, ""), "Candidate 3");
    EXPECT_EQ(lobbyScreen(), kMenuScreenSettings);
    EXPECT_EQ(sentCount(kRequestRegister), 0u);
}

TEST_F(CandidateSelectionLayerTest, AChangeStoresTheTappedCandidateAndCloseDoesNot) {
    open(2);
    tapNode(picture(5));
    tapNode(button(CandidateSelectionLayer::kSelectTag));
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(keys::kUserCandidateId, ""), "5");
    EXPECT_EQ(User::shared()->getUserCandidateName(), "Candidate 5");
    // Lets the change to the lobby go through before the picker is opened a second time.
    frame();

    open(2);
    tapNode(picture(2));
    tapNode(button(CandidateSelectionLayer::kCloseTag));
    // Candidate 2 was tapped but not selected, so the 5 stored on the first visit must still be
    // there.
    EXPECT_EQ(User::shared()->getUserCandidateID(), "5");
    EXPECT_EQ(lobbyScreen(), kMenuScreenSettings);
}

}  // namespace
