/*
 * Drives the password screen in its login and set-password modes, from typing or tapping to the
 * request, the scripted reply and the scene that follows. start opens the screen with the values
 * an earlier screen would carry in, and typeInto ends editing by default, which submits the
 * password. Tests then read the request body, answer it with answerPending or a host reply, and
 * check stored settings, message boxes and scenes. A request has to be sent before it can be
 * answered, so the order of steps within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AccountFixture.hpp"
#include "account/PasswordLayer.hpp"
#include "account/PasswordScene.hpp"
#include "account/RegisterWithUsScene.hpp"
#include "account/SignUpScene.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/EditBox.hpp"
#include "engine/Menu.hpp"
#include "engine/UserDefault.hpp"
#include "lobby/CandidateSelectionLayer.hpp"
#include "lobby/MenuScene.hpp"
#include "net/ServerRequest.hpp"

namespace {

using namespace caucora;

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

class PasswordTest : public testing_support::AccountFixture {
protected:
    void start(int mode) {
        // Login carries the address and sign-in choices, while set-password carries the user id
        // that its request later sends as "userid".
        engine::ValueMap values = mode == kRegistrationLogin
                                      ? engine::ValueMap{{"email", "me@example.org"}, {"loginwith", "0"}, {"SelectionType", 1}}
                                      : engine::ValueMap{{"email", "me@example.org"}, {"User_ID", "42"}};
        // Stored before the screen opens because the login and logout requests are expected to
        // carry this token.
        store().setStringForKey(keys::kUserDeviceToken, "device-token");
        runScene(PasswordScene::create(values, mode));
        // The layer is fetched only after runScene, when the director's running scene is the new
        // PasswordScene.
        layer = dynamic_cast<PasswordScene*>(runningScene())->getLayer();
        ASSERT_NE(layer, nullptr);
    }
    engine::Node* button(int tag) const { return layer->getMenu()->getChildByTag(tag); }

    // Several values differ from one another so that a mixed-up field shows: coins is 12 and
    // add_time is 4, which the login test reads back as the coin count and the kMoreTime power.
    static std::string loginReply() {
        return envelope(1, "welcome",
                        R"("user_id":"42","email":"me@example.org","facebook_id":"","fb_flag":0,"candidate_id":"3",)"
                        R"("party_id":"2","first_name":"Pat","last_name":"Doe","age":"30","affilation":"Democrat",)"
                        R"("gender":"Female","username":"pat","state":"Ohio","country":"USA","city":"Columbus",)"
                        R"("candidateName":"Candidate Three","coins":"12","fifty_fifty":"1","pick_two":"2",)"
                        R"("skip_ques":"3","add_time":"4")");
    }

    PasswordLayer* layer = nullptr;
};

TEST_F(PasswordTest, SetPasswordModeShowsOnlyTheTitleTheGreetingAndTheBox) {
    start(kRegistrationSetPassword);
    std::vector<std::string> texts = allTexts(runningScene());
    // Sorting makes the check independent of drawing order, while comparing the whole list still
    // fails on an extra or missing label.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"CAUCORA", "Password", "Welcome Back!"}));
    EXPECT_TRUE(layer->getMenu()->getChildren().empty());
    EXPECT_TRUE(layer->getPasswordBox()->isMasked());
}

TEST_F(PasswordTest, LoginModeAlsoOffersFacebookResetAndBack) {
    start(kRegistrationLogin);
    for (int tag : {PasswordLayer::kFacebookButtonTag, PasswordLayer::kResetButtonTag, PasswordLayer::kBackButtonTag})
        EXPECT_NE(button(tag), nullptr) << tag;
    EXPECT_EQ(labelsWithText(layer, "Tired of passwords?").size(), 1u);
    tapNode(button(PasswordLayer::kBackButtonTag));
    // Right after the tap the new scene is still pending, so nextScene is asked and not
    // runningScene.
    EXPECT_NE(dynamic_cast<RegisterWithUsScene*>(nextScene()), nullptr);
}

TEST_F(PasswordTest, AnEmptyPasswordAsksForItAndSendsNothing) {
    start(kRegistrationLogin);
    // No key is typed, but editing still ends, and that triggers the check for an empty box.
    typeInto(layer->getPasswordBox(), "");
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, "Please Fill Required Items");
    EXPECT_EQ(messageBoxes()[0].title, "Information Required");
    // The message box alone would not prove that the request was held back, so the sent kinds are
    // checked too.
    EXPECT_TRUE(sentKinds().empty());
}

TEST_F(PasswordTest, ALoginSendsThePasswordOnlyInTheBodyAndStoresTheServersRecord) {
    start(kRegistrationLogin);
    typeInto(layer->getPasswordBox(), "s3cret!");
    // The body is read before any reply is given, so these checks cover what the screen sent and
    // not what the server returned.
    auto body = lastBodyJson(kRequestLogin);
    EXPECT_STREQ(body["password"].GetString(), "s3cret!");
    EXPECT_STREQ(body["email"].GetString(), "me@example.org");
    EXPECT_STREQ(body["device_token"].GetString(), "device-token");
    EXPECT_EQ(layer->getValues().count("Password"), 0u) << "the screen keeps no copy";
    EXPECT_EQ(layer->getPasswordBox()->getDisplayedText().find("s3cret"), std::string::npos);

    // Set to false first, so the later check for true can pass only if the login turned it on
    // again.
    Utility::setFirstTimeOnHomeScreen(false);
    answerPending(kRequestLogin, loginReply());
    User* user = User::shared();
    EXPECT_EQ(user->getUserCity(), "Columbus");
    EXPECT_EQ(user->getUserState(), "Ohio");
    EXPECT_EQ(user->getUserCountry(), "USA");
    // The user object and the stored settings are checked separately, since a value could reach
    // one without the other.
    EXPECT_EQ(store().getStringForKey(keys::kUserCity), "Columbus");
    EXPECT_EQ(store().getStringForKey(keys::kUserState), "Ohio");
    EXPECT_EQ(store().getStringForKey(keys::kUserCountry), "USA");
    EXPECT_TRUE(user->getUserLoginStatus());
    EXPECT_FALSE(user->getUserLoginWithFacebook());
    EXPECT_TRUE(Utility::getPasswordSaved());
    EXPECT_TRUE(Utility::getFirstTimeOnHomeScreen()) << "every tutorial shows again";
    EXPECT_EQ(Utility::getCoins(), 12);
    EXPECT_EQ(Utility::getPower(keys::kMoreTime), 4);
    auto* menu = dynamic_cast<MenuScene*>(nextScene());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getInitialScreen(), kMenuScreenGamesList);
    // Searching each log line for the first part of the password also catches a line that holds it
    // inside a longer text, such as a logged request body.
    for (const std::string& line : logLines()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

TEST_F(PasswordTest, ASetPasswordEndsOnSignUpLoggedOutAndOutOfFacebookForAFacebookPlayer) {
    for (bool facebook : {false, true}) {
        SCOPED_TRACE(facebook ? "Facebook player" : "e-mail player");
        // Each pass logs the player in again and sets coins to 9, because the pass before ended
        // logged out with none.
        storeLoggedInPlayer(facebook);
        Utility::setCoins(9);
        store().setBoolForKey(keys::kAdvPostOnFacebook, true);
        // The host's messages pile up over both passes, so only the difference from this count
        // belongs to the current one.
        const std::size_t logoutsBefore = host().count("facebookLogout");
        start(kRegistrationSetPassword);
        typeInto(layer->getPasswordBox(), "n3w");
        EXPECT_STREQ(lastBodyJson(kRequestSetPassword)["password"].GetString(), "n3w");
        EXPECT_STREQ(lastBodyJson(kRequestSetPassword)["userid"].GetString(), "42");
        // Success here makes the screen send the logout request by itself; the test reads that
        // request before answering it below.
        answerPending(kRequestSetPassword, envelope(1));
        auto logout = lastBodyJson(kRequestUserLogout);
        EXPECT_STREQ(logout["user_id"].GetString(), "42");
        EXPECT_STREQ(logout["device_token"].GetString(), "device-token");
        EXPECT_EQ(host().count("facebookLogout") - logoutsBefore, facebook ? 1u : 0u);
        // The e-mail player keeps the true stored above, while the Facebook player must end with
        // false. The default of true means a missing key would not pass for the latter.
        EXPECT_EQ(store().getBoolForKey(keys::kAdvPostOnFacebook, true), !facebook);

        answerPending(kRequestUserLogout, envelope(1));
        // With a default of true, only a stored false satisfies this check.
        EXPECT_FALSE(store().getBoolForKey(keys::kLogin, true));
        EXPECT_EQ(Utility::getCoins(), 0);
        // The sign-up scene may still be inside a transition here, which shownScene looks through;
        // after 0.6 seconds it must be the running scene itself.
        EXPECT_NE(dynamic_cast<SignUpScene*>(shownScene()), nullptr);
        advance(0.6f);
        EXPECT_NE(dynamic_cast<SignUpScene*>(runningScene()), nullptr);
    }
}

TEST_F(PasswordTest, AResetMailsTheAddressCarriedInNotWhatWasTyped) {
    start(kRegistrationLogin);
    // Editing is left open, so the typed address stays in the box and is not submitted as a
    // password.
    typeInto(layer->getPasswordBox(), "other@example.org", false);
    tapNode(button(PasswordLayer::kResetButtonTag));
    EXPECT_STREQ(lastBodyJson(kRequestResetPassword)["email"].GetString(), "me@example.org");
    answerPending(kRequestResetPassword, envelope(1));
    ASSERT_FALSE(messageBoxes().empty());
    EXPECT_EQ(messageBoxes().back().text, "Password successfully sent to your email. ");
    EXPECT_EQ(messageBoxes().back().title, "Alert");
    // A reset only reports back; no scene change may be pending.
    EXPECT_EQ(nextScene(), nullptr);
}

TEST_F(PasswordTest, AWrongPasswordShowsTheServersTextAndTheScreenStays) {
    start(kRegistrationLogin);
    typeInto(layer->getPasswordBox(), "wrong");
    // The 0 marks a refusal, in contrast to the 1 used for successful replies, and its text is
    // what the message box must show.
    answerPending(kRequestLogin, envelope(0, "Wrong password"));
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, "Wrong password");
    EXPECT_EQ(messageBoxes()[0].title, "ERROR");
    EXPECT_EQ(nextScene(), nullptr);
    EXPECT_FALSE(store().getBoolForKey(keys::kLogin, false));
}

TEST_F(PasswordTest, FacebookFromTheLoginScreenGoesOnToCandidateSelection) {
    start(kRegistrationLogin);
    tapNode(button(PasswordLayer::kFacebookButtonTag));
    // The reply is delivered only after the tap, because it reports false when no handler waits
    // for it.
    ASSERT_TRUE(deliverHostReply("loginDetailViaFacebook", {{"id", "777"}, {"email", "fb@example.org"}}));
    auto* selection = findFirst<CandidateSelectionLayer>(runningScene());
    ASSERT_NE(selection, nullptr);
    // The screen was opened with "loginwith" as "0", so "1" shows that the Facebook route replaced
    // it. The at calls also require both keys to exist, even though the password is empty.
    EXPECT_EQ(selection->getValues().at("loginwith").asString(), "1");
    EXPECT_EQ(selection->getValues().at("Password").asString(), "");
    // The selection appears within the same running PasswordScene, which no longer reports a
    // password layer, so the `layer` member must not be used from here on.
    EXPECT_EQ(dynamic_cast<PasswordScene*>(runningScene())->getLayer(), nullptr);
}

}  // namespace
