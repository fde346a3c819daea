/*
 * Drives the profile editing screen the way a player does and checks what it shows, sends and
 * stores. Each test starts from a stored, logged-in player and a freshly run scene, reaches the
 * controls by tag through box, press and choose, and then looks at the form, the request bodies,
 * the message boxes or the stored user. A request stays open until the test supplies the reply
 * with answerPending, so success and server error are both played out by hand.
 */
#include <gtest/gtest.h>

#include "AccountFixture.hpp"
#include "account/UpdateDetailLayer.hpp"
#include "account/UpdateDetailScene.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/EditBox.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/TableView.hpp"
#include "engine/UserDefault.hpp"
#include "lobby/MenuScene.hpp"
#include "net/ServerRequest.hpp"

namespace {

using namespace caucora;
using Layer = UpdateDetailLayer;

class UpdateDetailTest : public testing_support::AccountFixture {
protected:
    // The player has to be stored before the scene is created, because the form is filled from the
    // stored profile. A failed assertion here also keeps the test body from running with a null
    // layer.
    void SetUp() override {
        AccountFixture::SetUp();
        storeLoggedInPlayer();
        runScene(UpdateDetailScene::create());
        layer = dynamic_cast<UpdateDetailScene*>(runningScene())->getLayer();
        ASSERT_NE(layer, nullptr);
    }

    engine::EditBox* box(int tag) const { return layer->getBox(tag); }
    void press(int tag) { tapNode(layer->getMenu()->getChildByTag(tag)); }
    // Opens a list, waits until it has grown, and touches the row of `index`.
    void choose(int buttonTag, engine::TableView* list, int index) {
        press(buttonTag);
        // A list starts with no height and grows a step per frame, so its rows need this time
        // before one can be touched. The growth test below finds a list at full height after the
        // same second.
        advance(1.0f);
        tapNode(list->cellAtIndex(index));
    }

    // Borrowed from the running scene and not released here; use it only while that scene is still
    // the running one.
    Layer* layer = nullptr;
};

TEST_F(UpdateDetailTest, TheFormShowsTheStoredProfileWithAnEmptyPasswordAndALockedAddress) {
    EXPECT_EQ(box(Layer::kEmailBoxTag)->getText(), "player@example.org");
    // The address is shown but locked for the player. Code can still change it with setText, which
    // the test for missing fields relies on.
    EXPECT_FALSE(box(Layer::kEmailBoxTag)->isEnabled());
    EXPECT_EQ(box(Layer::kPasswordBoxTag)->getText(), "");
    EXPECT_TRUE(box(Layer::kPasswordBoxTag)->isMasked());
    EXPECT_EQ(box(Layer::kUserNameBoxTag)->getText(), "pat");
    EXPECT_EQ(box(Layer::kFirstNameBoxTag)->getText(), "Pat");
    EXPECT_EQ(box(Layer::kLastNameBoxTag)->getText(), "Doe");
    EXPECT_EQ(box(Layer::kAgeBoxTag)->getText(), "30");
    EXPECT_EQ(box(Layer::kCityBoxTag)->getText(), "Columbus");
    EXPECT_EQ(box(Layer::kStateBoxTag)->getText(), "Ohio");
    EXPECT_EQ(box(Layer::kCountryBoxTag)->getText(), "USA");
    EXPECT_EQ(layer->getButtonText(layer->getAffilationButton()), "Democrat");
    EXPECT_EQ(layer->getButtonText(layer->getGenderButton()), "Female");
    // Later tests count on the order of these rows: in the first list, index 2 is Independent and
    // 3 is Other; in the second, index 0 is Male.
    EXPECT_EQ(layer->getAffilationList()->getNumberOfCells(), 4);
    EXPECT_EQ(layer->getGenderList()->getNumberOfCells(), 2);
}

TEST_F(UpdateDetailTest, TheControlsRunTopToBottomInTheirOrder) {
    const int order[] = {Layer::kEmailBoxTag,  Layer::kPasswordBoxTag, Layer::kUserNameBoxTag, Layer::kFirstNameBoxTag,
                         Layer::kLastNameBoxTag, Layer::kAgeBoxTag,    Layer::kCityBoxTag,     Layer::kStateBoxTag,
                         Layer::kCountryBoxTag};
    // Positions grow upwards, so this holds the lower edge of the control before, starting from
    // the top of the background. If one box ends at 500, the next may have its upper edge at 500
    // but not at 501.
    float above = layer->getBackground()->getContentSize().height;
    for (int tag : order) {
        const engine::Rect area = box(tag)->getBoundingBox();
        EXPECT_LE(area.getMaxY(), above) << tag;
        above = area.getMinY();
    }
    EXPECT_LE(layer->getAffilationButton()->getBoundingBox().getMaxY(), above);
    EXPECT_LE(layer->getGenderButton()->getBoundingBox().getMaxY(), layer->getAffilationButton()->getBoundingBox().getMinY());
    EXPECT_GE(layer->getMenu()->getChildByTag(Layer::kUpdateButtonTag)->getBoundingBox().getMinY(), 0.0f);
}

// Mixes typed, chosen and untouched fields: the city changes from Columbus to Dayton, while the
// user name is still the one the form was filled with. Both must arrive in the same body.
TEST_F(UpdateDetailTest, AnUpdateSendsTheWholeFormWithChoicesAsTextAndNoFacebookId) {
    typeInto(box(Layer::kPasswordBoxTag), "pa55");
    box(Layer::kCityBoxTag)->setText("Dayton");
    choose(Layer::kAffilationButtonTag, layer->getAffilationList(), 2);
    choose(Layer::kGenderButtonTag, layer->getGenderList(), 0);
    EXPECT_EQ(layer->getButtonText(layer->getAffilationButton()), "Independent");
    EXPECT_EQ(layer->getButtonText(layer->getGenderButton()), "Male");
    press(Layer::kUpdateButtonTag);

    auto body = lastBodyJson(kRequestUpdateProfile);
    EXPECT_STREQ(body["facebook_id"].GetString(), "");
    EXPECT_STREQ(body["affilation"].GetString(), "Independent");
    EXPECT_STREQ(body["gender"].GetString(), "Male");
    EXPECT_STREQ(body["password"].GetString(), "pa55");
    EXPECT_STREQ(body["city"].GetString(), "Dayton");
    EXPECT_STREQ(body["username"].GetString(), "pat");
    // Neither id has a box on the form; they come from the stored player.
    EXPECT_STREQ(body["candidate_id"].GetString(), "3");
    EXPECT_STREQ(body["user_id"].GetString(), "42");
    // Opening the lists and choosing rows must not send anything, so the one press on the update
    // button accounts for the single request.
    ASSERT_EQ(sentBodies(kRequestUpdateProfile).size(), 1u);
    // The password belongs in the request body, but it must not turn up in any log line.
    for (const std::string& line : logLines()) EXPECT_EQ(line.find("pa55"), std::string::npos) << line;
}

TEST_F(UpdateDetailTest, AMissingRequiredFieldAsksForItAndSendsNothing) {
    struct Case {
        const char* name;
        int emptied;
    };
    for (const Case& c : {Case{"user name", Layer::kUserNameBoxTag}, Case{"e-mail", Layer::kEmailBoxTag},
                          Case{"password", Layer::kPasswordBoxTag}}) {
        SCOPED_TRACE(c.name);
        // All three fields are filled again on every pass so that just one is empty. Otherwise the
        // field emptied by the case before would raise the message and hide whether the current
        // one is checked.
        box(Layer::kPasswordBoxTag)->setText("pa55");
        box(Layer::kUserNameBoxTag)->setText("pat");
        box(Layer::kEmailBoxTag)->setText("player@example.org");
        box(c.emptied)->setText("");
        // Message boxes pile up over the passes, so each case compares with the count before its
        // own press.
        const std::size_t boxes = messageBoxes().size();
        press(Layer::kUpdateButtonTag);
        ASSERT_EQ(messageBoxes().size(), boxes + 1);
        EXPECT_EQ(messageBoxes().back().text, "Please Fill Required Items");
        EXPECT_EQ(messageBoxes().back().title, "Information Required");
    }
    EXPECT_EQ(sentCount(kRequestUpdateProfile), 0u);
}

TEST_F(UpdateDetailTest, AListOpenedTwiceGrowsToItsFullHeightAndNoFurther) {
    engine::TableView* list = layer->getAffilationList();
    const float full = layer->getAffilationListFullHeight();
    // Taken while the list is closed. The position is the lower edge, so as the list grows the
    // position must sink by the same amount: at a height of 10 it lies 10 below this value.
    const float top = list->getPositionY();
    EXPECT_FLOAT_EQ(list->getViewSize().height, 0.0f);
    press(Layer::kAffilationButtonTag);
    frame();
    EXPECT_FLOAT_EQ(list->getViewSize().height, Layer::kListGrowthStep) << "ten points a frame";
    // Pressed again while the list is still growing, and once more later. Repeated presses must
    // not add one growth to another and push the list past its full height.
    press(Layer::kAffilationButtonTag);
    advance(2.0f);
    press(Layer::kAffilationButtonTag);
    advance(1.0f);
    EXPECT_LE(list->getViewSize().height, full);
    // Growth comes in whole steps and stops at the last one that fits. With a full height of 45
    // and a step of 10, a height of 40 would pass, but 35 and 50 would not.
    EXPECT_GT(list->getViewSize().height, full - Layer::kListGrowthStep);
    EXPECT_FLOAT_EQ(list->getPositionY() + list->getViewSize().height, top) << "the list hangs under its button";

    tapNode(list->cellAtIndex(3));
    EXPECT_EQ(layer->getButtonText(layer->getAffilationButton()), "Other");
    // Choosing a row also closes the list, and the position returns to where it began, ready for
    // the next opening.
    EXPECT_FLOAT_EQ(list->getViewSize().height, 0.0f);
    EXPECT_FLOAT_EQ(list->getPositionY(), top);
}

TEST_F(UpdateDetailTest, AfterSuccessTheStoredProfileIsTheServersRecord) {
    typeInto(box(Layer::kPasswordBoxTag), "pa55");
    press(Layer::kUpdateButtonTag);
    // The reply differs from what the form holds, for example Patricia and Ames against Pat and
    // Columbus. The values checked below can therefore only have come from the server's record,
    // not from the boxes.
    answerPending(kRequestUpdateProfile,
                  envelope(1, "updated",
                           R"("user_id":"42","email":"player@example.org","facebook_id":"","fb_flag":0,)"
                           R"("candidate_id":"8","party_id":"2","first_name":"Patricia","last_name":"Doe","age":"31",)"
                           R"("affilation":"Other","gender":"Female","username":"patd","state":"Iowa",)"
                           R"("country":"USA","city":"Ames","candidateName":"Candidate Eight")"));
    User* user = User::shared();
    EXPECT_EQ(user->getUserFirstName(), "Patricia");
    EXPECT_EQ(user->getUserName(), "patd");
    EXPECT_EQ(user->getUserCity(), "Ames");
    EXPECT_EQ(user->getUserState(), "Iowa");
    EXPECT_EQ(user->getUserCandidateID(), "8");
    EXPECT_EQ(user->getUserCandidateName(), "Candidate Eight");
    EXPECT_EQ(user->getUserPartyID(), "2");
    // The new record must reach the saved store as well as the User object in memory.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(keys::kUserCandidateName), "Candidate Eight");
    EXPECT_TRUE(Utility::getPasswordSaved());
    EXPECT_NE(dynamic_cast<MenuScene*>(nextScene()), nullptr);
}

// After an error the typed password stays in its box and the stored user name is unchanged, so the
// player can correct the form and try again. The final count of one is the failed update itself;
// closing adds nothing.
TEST_F(UpdateDetailTest, AServerErrorKeepsTheFormAndCloseLeavesWithoutARequest) {
    typeInto(box(Layer::kPasswordBoxTag), "pa55");
    press(Layer::kUpdateButtonTag);
    answerPending(kRequestUpdateProfile, envelope(0, "Name taken"));
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].title, "ERROR");
    EXPECT_EQ(box(Layer::kPasswordBoxTag)->getText(), "pa55");
    EXPECT_EQ(User::shared()->getUserName(), "pat");
    press(Layer::kCloseButtonTag);
    EXPECT_NE(dynamic_cast<MenuScene*>(nextScene()), nullptr);
    EXPECT_EQ(sentCount(kRequestUpdateProfile), 1u);
}

}  // namespace
