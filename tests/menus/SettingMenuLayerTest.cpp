/*
 * Exercises the settings screen: its rows, the sound toggle, signing out, the edit buttons,
 * sharing and linking Facebook. Tests set the stored preferences and the player first, because the
 * layer is built from them, then open it and tap rows or buttons. Results are read from the user
 * defaults, the recorded host calls, the requests sent and the scene the director has pending.
 * Where the server is involved, the state is checked both before and after its reply.
 */
#include <gtest/gtest.h>

#include "MenuScreenFixture.hpp"
#include "account/PasswordLayer.hpp"
#include "account/PasswordScene.hpp"
#include "account/PopUpLayer.hpp"
#include "account/SignUpScene.hpp"
#include "account/UpdateDetailScene.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemToggle.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/TableView.hpp"
#include "engine/UserDefault.hpp"
#include "lobby/CandidateSelectionScene.hpp"
#include "lobby/MenuScene.hpp"
#include "menus/SettingMenuLayer.hpp"
#include "net/ServerRequest.hpp"

namespace {

using namespace caucora;

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

class SettingMenuLayerTest : public testing_support::MenuScreenFixture {
protected:
    // Each call builds a new layer, frame and scene and overwrites both pointers, which is how a
    // test makes a second visit. Nodes found before the call belong to the earlier layer.
    void open() { layer = show(SettingMenuLayer::create()); }

    // Keeps the table's order. Section titles and other records fail the cast and are left out.
    std::vector<std::string> helpRows() const {
        std::vector<std::string> names;
        for (const auto& entry : layer->getEntries()) {
            if (auto* help = dynamic_cast<HelpData*>(entry->getCellObject())) names.push_back(help->getName());
        }
        return names;
    }
    // Finds help rows and section titles by name and gives their row number in the table, or -1
    // when neither has that name.
    int indexOf(const std::string& name) const {
        const auto& entries = layer->getEntries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            engine::Ref* record = entries[i]->getCellObject();
            if (auto* help = dynamic_cast<HelpData*>(record); help && help->getName() == name) return static_cast<int>(i);
            if (auto* title = dynamic_cast<SectionData*>(record); title && title->getName() == name) return static_cast<int>(i);
        }
        return -1;
    }
    // Brings a row into sight and taps it.
    void tapRow(int idx) {
        engine::TableView* table = layer->getTable();
        // A row out of sight has no cell, so the table is moved to its maximum offset and asked
        // again. No other position is tried; a row without a cell there fails the assertion.
        if (!table->cellAtIndex(idx)) table->setContentOffset(table->maxContainerOffset());
        ASSERT_NE(table->cellAtIndex(idx), nullptr) << idx;
        tapNode(table->cellAtIndex(idx));
    }
    engine::Node* signOutButton() const {
        // The button is a direct child of the bar's first child, so the bar must have at least one
        // child when this is called.
        return layer->getSignOutBar()->getChildren().front()->getChildByTag(SettingMenuLayer::kSignOutButtonTag);
    }
    // Depth first, with the root itself tested before its children; a null root gives null.
    engine::Node* findByTag(engine::Node* root, int tag) const {
        if (!root) return nullptr;
        if (root->getTag() == tag) return root;
        for (engine::Node* child : root->getChildren()) {
            if (engine::Node* found = findByTag(child, tag)) return found;
        }
        return nullptr;
    }

    // Pop-ups are added to the tab bar, not to the settings layer, so its direct children are
    // searched.
    PopUpLayer* findFirstPopUp() const {
        for (engine::Node* child : tabBar->getChildren()) {
            if (auto* popUp = dynamic_cast<PopUpLayer*>(child)) return popUp;
        }
        return nullptr;
    }

    SettingMenuLayer* layer = nullptr;
};

TEST_F(SettingMenuLayerTest, TheFacebookRowIsOfferedFirstInHelpOnlyToPlayersWithoutFacebook) {
    open();
    EXPECT_EQ(helpRows(), (std::vector<std::string>{"Facebook", "Twitter", "Report Question", "How To Play", "About",
                                                     "Privacy Policy"}));
    EXPECT_EQ(indexOf("Facebook"), indexOf("Help") + 1);

    // Set before opening, because the rows are chosen while the new layer is built.
    User::shared()->setUserLoginWithFacebook(true);
    open();
    EXPECT_EQ(helpRows(), (std::vector<std::string>{"Twitter", "Report Question", "How To Play", "About",
                                                     "Privacy Policy"}));
}

TEST_F(SettingMenuLayerTest, TheSoundToggleIsStoredAndShownOnTheNextVisit) {
    open();
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(findByTag(layer->getTable(), kPrefrenceSound));
    ASSERT_NE(toggle, nullptr);
    // Index 0 means sound on and index 1 sound off, as the stored values below show.
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    tapNode(toggle);
    // The default passed is the opposite of the value expected, so a key that was never written
    // fails the check too. The other stored flags in these tests are mostly read in the same way.
    EXPECT_FALSE(store().getBoolForKey(keys::kSound, true));

    open();
    toggle = dynamic_cast<engine::MenuItemToggle*>(findByTag(layer->getTable(), kPrefrenceSound));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    tapNode(toggle);
    EXPECT_TRUE(store().getBoolForKey(keys::kSound, false));
}

TEST_F(SettingMenuLayerTest, SignOutWithoutAPasswordOffersOneAndSendsNothing) {
    Utility::setPasswordSaved(false);
    open();
    tapNode(signOutButton());
    auto* popUp = findFirstPopUp();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->getKind(), kPopUpPassword);
    EXPECT_EQ(popUp->getParent(), tabBar);
    // The pop-up comes instead of the logout request, not along with it.
    EXPECT_TRUE(sentKinds().empty());

    // Its OK button leads to the password screen in set-password mode.
    frame();
    tapNode(findByTag(popUp, PopUpLayer::kPasswordOkButtonTag));
    auto* password = dynamic_cast<PasswordScene*>(nextScene());
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->getRegistrationType(), kRegistrationSetPassword);
    EXPECT_EQ(password->getValues().at("email").asString(), "player@example.org");
    EXPECT_EQ(password->getValues().at("User_ID").asString(), "42");
    // The new scene is still pending after the tap; a frame lets it run before its layer is read.
    frame();
    ASSERT_NE(password->getLayer(), nullptr);
    EXPECT_EQ(password->getLayer()->getMenu()->getChildren().size(), 0u) << "set-password mode has no buttons";
}

TEST_F(SettingMenuLayerTest, AFacebookSignOutLogsOutOfFacebookAtOnceAndSignUpFollowsTheReply) {
    Utility::setPasswordSaved(true);
    User::shared()->setUserLoginWithFacebook(true);
    store().setStringForKey(keys::kUserDeviceToken, "device-token");
    store().setBoolForKey(keys::kAdvPostOnFacebook, true);
    open();
    tapNode(signOutButton());
    ASSERT_EQ(sentCount(kRequestUserLogout), 1u);
    EXPECT_STREQ(lastBodyJson(kRequestUserLogout)["device_token"].GetString(), "device-token");
    // The Facebook logout and the cleared posting flag come with the tap, before the server has
    // answered. The change of scene waits for the reply, so nothing is pending yet.
    EXPECT_EQ(host().count("facebookLogout"), 1u);
    EXPECT_FALSE(store().getBoolForKey(keys::kAdvPostOnFacebook, true));
    EXPECT_EQ(nextScene(), nullptr);

    answerPending(kRequestUserLogout, envelope(1));
    EXPECT_FALSE(store().getBoolForKey(keys::kLogin, true));
    EXPECT_FALSE(User::shared()->getUserLoginWithFacebook());
    // Sign-up may arrive inside a transition, which shownScene looks through; nextScene would
    // return the transition itself.
    EXPECT_NE(dynamic_cast<SignUpScene*>(shownScene()), nullptr);
}

TEST_F(SettingMenuLayerTest, AFailedSignOutKeepsThePlayerSignedIn) {
    Utility::setPasswordSaved(true);
    open();
    tapNode(signOutButton());
    // The body is not JSON, and the player sees the fixed network message instead of its text. The
    // login flag is still set afterwards.
    failPending(kRequestUserLogout, 500, "<html>busy</html>");
    ASSERT_FALSE(messageBoxes().empty());
    EXPECT_EQ(messageBoxes().back().text, "Check Network Or Try Again ");
    EXPECT_EQ(messageBoxes().back().title, "RESPONDING FAILED");
    EXPECT_TRUE(store().getBoolForKey(keys::kLogin, false));
}

TEST_F(SettingMenuLayerTest, ASectionTitlePlaysNoSoundAndHelpRowsOpenTheirScreens) {
    open();
    tapRow(indexOf("Account"));
    EXPECT_TRUE(audio().effects.empty());
    EXPECT_EQ(nextScene(), nullptr);

    struct Case {
        const char* row;
        MenuScreen screen;
    };
    for (const Case& c : {Case{"How To Play", kMenuScreenHowToPlay}, Case{"Privacy Policy", kMenuScreenPrivacyPolicy},
                          Case{"About", kMenuScreenAbout}}) {
        // The tap of the previous case left a scene pending, so every case starts from a newly
        // opened settings screen.
        open();
        // The list of effects grows through the whole test, so the tap is measured against the
        // count just before it.
        const std::size_t sounds = audio().effects.size();
        tapRow(indexOf(c.row));
        EXPECT_EQ(audio().effects.size(), sounds + 1) << c.row;
        auto* menu = dynamic_cast<MenuScene*>(nextScene());
        ASSERT_NE(menu, nullptr) << c.row;
        // The lobby scene has been created but has not run, so the screen it will start on is
        // checked, not a layer.
        EXPECT_EQ(menu->getInitialScreen(), c.screen);
    }
}

TEST_F(SettingMenuLayerTest, EditButtonsOpenTheProfileFormAndTheCandidateChange) {
    open();
    tapNode(findByTag(layer->getTable(), SettingMenuLayer::kAccountEditTag));
    EXPECT_NE(dynamic_cast<UpdateDetailScene*>(nextScene()), nullptr);
    // No frame has passed since the first tap, so the settings table is still there to be tapped,
    // and this second scene takes the place of the pending one.
    tapNode(findByTag(layer->getTable(), SettingMenuLayer::kCandidateEditTag));
    auto* selection = dynamic_cast<CandidateSelectionScene*>(nextScene());
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->getValues().at("SelectionType").asInt(), 2);
}

TEST_F(SettingMenuLayerTest, TwitterSharesThroughTheHostAndTheCoverDoesNotStay) {
    open();
    tapRow(indexOf("Twitter"));
    const HostMessage* share = host().last("loginWithTwitter");
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->params->at("message"),
              "I have decided to run for President and seek the Democratic Nomination in Caucora!");
    EXPECT_EQ(share->params->at("appIcon"), "Icon-100.png");
    // The link is just required to be present; its text is not fixed here.
    EXPECT_FALSE(share->params->at("appLink").empty());
    frame();
    frame();
    EXPECT_EQ(waitingPopUp(), nullptr);
}

TEST_F(SettingMenuLayerTest, LinkingFacebookStoresTheIdTellsTheServerAndFetchesThePicture) {
    open();
    tapRow(indexOf("Facebook"));
    EXPECT_EQ(host().count("facebookLogin"), 1u);
    // The host's reply is spread over two places: the id goes into the user defaults and, with the
    // access token and player 42's own id, into the request to the server.
    ASSERT_TRUE(deliverHostReply("loginDetailViaFacebook",
                                 {{"id", "777"}, {"email", "fb@example.org"}, {"FB_ACCESS_TOKEN", "tok"}}));
    EXPECT_EQ(store().getStringForKey(keys::kFacebookId), "777");
    auto body = lastBodyJson(kRequestUpdateFBIdBetweenLogin);
    EXPECT_STREQ(body["user_id"].GetString(), "42");
    EXPECT_STREQ(body["facebook_id"].GetString(), "777");
    EXPECT_STREQ(body["access_token"].GetString(), "tok");
    // The id is stored already, but the account does not count as linked until the server has
    // confirmed it.
    EXPECT_FALSE(store().getBoolForKey(keys::kLoginWithFacebook, false));

    answerPending(kRequestUpdateFBIdBetweenLogin, envelope(1));
    EXPECT_TRUE(store().getBoolForKey(keys::kLoginWithFacebook, false));
    EXPECT_TRUE(User::shared()->getUserLoginWithFacebook());
    // The picture is requested once the link is confirmed.
    EXPECT_EQ(pendingPictureCount(), 1u);
}

TEST_F(SettingMenuLayerTest, AFacebookIdThatIsNoPlainNameNamesNoFile) {
    open();
    // The id becomes part of a file name. One with path parts gives null and starts no download,
    // whereas "777" is found as the stored 777.png and needs none either.
    EXPECT_EQ(layer->getProfilePic("../../escape"), nullptr);
    EXPECT_EQ(pendingPictureCount(), 0u);
    storePicture("777");
    EXPECT_NE(layer->getProfilePic("777"), nullptr);
    EXPECT_EQ(pendingPictureCount(), 0u);
}

TEST_F(SettingMenuLayerTest, TheTableFillsTheRoomBetweenTheTopBarAndTheSignOutBar) {
    open();
    const engine::Rect bar = layer->getSignOutBar()->getBoundingBox();
    const engine::Sprite* bottom = tabBar->getBottomBar();
    // Frame and layer are separate children of the scene, so the bar's upper edge is converted to
    // a world point. Comparing it with a bounding box, which is in the parent's coordinates,
    // relies on the layer lying at the world's origin.
    EXPECT_FLOAT_EQ(bar.getMinY(), bottom->convertToWorldSpace({0, bottom->getContentSize().height}).y);
    const engine::Rect table = layer->getTable()->getBoundingBox();
    EXPECT_FLOAT_EQ(table.getMinY(), bar.getMaxY());
    // The upper edge may be off by up to one point, while the lower edges have to meet.
    EXPECT_NEAR(table.getMaxY(), tabBar->getTopBar()->convertToWorldSpace({0, 0}).y, 1.0f);
}

}  // namespace
