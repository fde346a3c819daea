/*
 * Plays through the two screens where an account begins: the choice between e-mail and Facebook,
 * and the check of an e-mail address. Each fixture runs one scene and keeps its layer; the tests
 * press buttons or type, then deliver the host's or the server's answer by hand. Both ways can end
 * in CandidateSelectionLayer, which takes the layer's place in the running scene and receives a
 * value map, while a known address leads to a PasswordScene instead. Since a request stays pending
 * until it is answered, a test can also change things between the question and the reply.
 */
#include <gtest/gtest.h>

#include "AccountFixture.hpp"
#include "account/PasswordScene.hpp"
#include "account/RegisterWithUsLayer.hpp"
#include "account/RegisterWithUsScene.hpp"
#include "account/SignUpLayer.hpp"
#include "account/SignUpScene.hpp"
#include "app/Config.hpp"
#include "app/StoredKeys.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/EditBox.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItem.hpp"
#include "engine/UserDefault.hpp"
#include "lobby/CandidateSelectionLayer.hpp"
#include "net/ServerRequest.hpp"

namespace {

using namespace caucora;

// Starts on the sign-up scene. The layer pointer is good only as long as that layer is in the
// scene; after a Facebook sign-up it has been replaced, so tests look layers up afresh then.
class SignUpTest : public testing_support::AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        runScene(SignUpScene::create());
        layer = dynamic_cast<SignUpScene*>(runningScene())->getLayer();
        ASSERT_NE(layer, nullptr);
    }
    // Gives nullptr for a tag the menu does not hold, so the layout test asserts its buttons
    // first.
    engine::Node* button(int tag) const { return layer->getMenu()->getChildByTag(tag); }

    SignUpLayer* layer = nullptr;
};

TEST_F(SignUpTest, TheButtonsSitWhereTheScreenWantsThem) {
    engine::Node* email = button(SignUpLayer::kEmailButtonTag);
    engine::Node* facebook = button(SignUpLayer::kFacebookButtonTag);
    ASSERT_NE(email, nullptr);
    ASSERT_NE(facebook, nullptr);
    ASSERT_NE(button(SignUpLayer::kHelpButtonTag), nullptr);
    const float emailHeight = email->getContentSize().height;
    // Heights are multiples of the e-mail button's own height. With a height of 80 the e-mail
    // button sits at 160 and the Facebook button at 160 + 200 = 360.
    EXPECT_FLOAT_EQ(email->getPositionY(), 2 * emailHeight);
    EXPECT_FLOAT_EQ(facebook->getPositionY(), email->getPositionY() + 2.5f * emailHeight);
    EXPECT_EQ(labelsWithText(layer, "Don't have a Facebook account?").size(), 1u);
    EXPECT_EQ(labelsWithText(layer, "We'll never post anything without asking").size(), 1u);
}

TEST_F(SignUpTest, EmailLeadsToRegistrationAndHelpMailsWithoutTheServer) {
    tapNode(button(SignUpLayer::kHelpButtonTag));
    const HostMessage* mail = host().last("launchMailAppOnDevice");
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->params->at("subject"), "Login Problem");
    EXPECT_EQ(mail->params->at("link"), config::kSupportMail);
    EXPECT_EQ(mail->params->at("body"), "Problems!");
    // The mail is the host's business alone: no server request is recorded and nothing waits in
    // the transport.
    EXPECT_TRUE(sentKinds().empty());
    EXPECT_EQ(transport().pending().size(), 0u);

    tapNode(button(SignUpLayer::kEmailButtonTag));
    EXPECT_NE(dynamic_cast<RegisterWithUsScene*>(nextScene()), nullptr);
    // One sound for the help button and one for the e-mail button.
    EXPECT_EQ(audio().effects.size(), 2u) << "every button plays its sound";
}

TEST_F(SignUpTest, AFacebookSignUpHandsCandidateSelectionTheProfileWithoutPasswordOrPlace) {
    // Set to true first, so that the false expected at the end has to come from the sign-up
    // itself.
    engine::UserDefault::getInstance()->setBoolForKey(keys::kAdvPostOnFacebook, true);
    tapNode(button(SignUpLayer::kFacebookButtonTag));
    EXPECT_EQ(host().count("facebookLogin"), 1u);
    // The host's answer drives the next step; until it arrives the tap has only asked for the
    // login. The reply names a city on purpose, to show that it is not passed on.
    ASSERT_TRUE(deliverHostReply("loginDetailViaFacebook", {{"id", "777"},
                                                             {"email", "fb@example.org"},
                                                             {"first_name", "Fay"},
                                                             {"FB_ACCESS_TOKEN", "token"},
                                                             {"City", "Paris"}}));
    auto* selection = findFirst<CandidateSelectionLayer>(runningScene());
    ASSERT_NE(selection, nullptr);
    const engine::ValueMap& values = selection->getValues();
    EXPECT_EQ(values.at("loginwith").asString(), "1");
    // The type is checked along with the number because "loginwith" in the same map is a string,
    // and the two are easily mixed up.
    EXPECT_EQ(values.at("SelectionType").getType(), engine::Value::Type::Int);
    EXPECT_EQ(values.at("SelectionType").asInt(), 1);
    // City must be empty although the profile said Paris, so these four are set over whatever the
    // host sent. at() would throw for a missing key, so they have to be present as well.
    for (const char* empty : {"Password", "City", "State", "Country"}) EXPECT_EQ(values.at(empty).asString(), "") << empty;
    EXPECT_EQ(values.at("id").asString(), "777");
    EXPECT_EQ(values.at("email").asString(), "fb@example.org");
    EXPECT_EQ(values.at("FB_ACCESS_TOKEN").asString(), "token");
    // The default is true, so a key that was merely deleted would fail too: false must really be
    // stored.
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(keys::kAdvPostOnFacebook, true));
    // The sign-up layer is gone from the same scene, not covered by the new one.
    EXPECT_EQ(findFirst<SignUpLayer>(runningScene()), nullptr);
    EXPECT_FALSE(deliverHostReply("loginDetailViaFacebook", {{"id", "777"}})) << "the layer's handlers left with it";
}

// Starts on the registration scene with the address box at hand. Finishing the edit is what sends
// the address to the server.
class RegistrationTest : public testing_support::AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        runScene(RegisterWithUsScene::create());
        layer = dynamic_cast<RegisterWithUsScene*>(runningScene())->getLayer();
        ASSERT_NE(layer, nullptr);
        box = layer->getEmailBox();
    }

    RegisterWithUsLayer* layer = nullptr;
    engine::EditBox* box = nullptr;
};

TEST_F(RegistrationTest, CapitalsTurnToLowerCaseAtOnceExceptOnAndroid) {
    struct Case {
        bool android;
        const char* shown;
    };
    for (const Case& c : {Case{false, "me@example.org"}, Case{true, "Me@Example.ORG"}}) {
        // Changed while the layer already exists, so the platform has to be looked up during
        // typing and not once at creation.
        Utility::isAndroid = c.android;
        box->setText("");
        // The last argument keeps the edit open, so the text can be checked in the middle of
        // typing. "Me@Exa" has six characters, hence the comparison with the first six of the
        // expected text.
        typeInto(box, "Me@Exa", false);
        EXPECT_EQ(box->getText(), std::string(c.shown).substr(0, 6)) << "at once, while typing";
        typeInto(box, "mple.ORG", false);
        EXPECT_EQ(box->getText(), c.shown);
        // Ending the edit sends the check, and the body must hold the same text as the box.
        box->endEditing();
        EXPECT_EQ(lastBodyJson(kRequestCheckEmailExist)["email"].GetString(), std::string(c.shown));
        // An error reply keeps the player on this screen, so the next round can use the same box
        // and finds no check pending.
        answerPending(kRequestCheckEmailExist, envelope(0, "try later"));
    }
}

TEST_F(RegistrationTest, AnEmptyAddressAsksForItAndSendsNothing) {
    // An edit must be begun before it can be ended; ending it with no text is the case under test.
    ASSERT_TRUE(box->beginEditing());
    box->endEditing();
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, "Please Fill Required Items");
    EXPECT_EQ(messageBoxes()[0].title, "Information Required");
    EXPECT_EQ(sentCount(kRequestCheckEmailExist), 0u);
}

TEST_F(RegistrationTest, AKnownAddressGoesToLoginWithTheAddressInTheBoxWhenTheReplyCame) {
    typeInto(box, "first@example.org");
    auto body = lastBodyJson(kRequestCheckEmailExist);
    EXPECT_STREQ(body["email"].GetString(), "first@example.org");
    box->setText("second@example.org");  // edited while the check was on its way
    // A registerBit of 0 means that the address is known. The login has to use what the box holds
    // now, the second address, although the first one was checked.
    answerPending(kRequestCheckEmailExist, envelope(1, "", R"("registerBit":0)"));
    auto* password = dynamic_cast<PasswordScene*>(nextScene());
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->getRegistrationType(), kRegistrationLogin);
    EXPECT_EQ(password->getValues().at("email").asString(), "second@example.org");
    // "0" marks the e-mail way, where the Facebook sign-up passes "1"; SelectionType is 1 in both.
    EXPECT_EQ(password->getValues().at("loginwith").asString(), "0");
    EXPECT_EQ(password->getValues().at("SelectionType").asInt(), 1);
}

TEST_F(RegistrationTest, ANewAddressGoesOnToCandidateSelectionInThisScene) {
    typeInto(box, "new@example.org");
    answerPending(kRequestCheckEmailExist, envelope(1, "", R"("registerBit":1)"));
    // A registerBit of 1 means a new address. No scene change may be waiting, because the
    // selection replaces the registration layer inside the running scene.
    EXPECT_EQ(nextScene(), nullptr);
    auto* selection = findFirst<CandidateSelectionLayer>(runningScene());
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->getValues().at("email").asString(), "new@example.org");
    EXPECT_EQ(selection->getValues().at("loginwith").asString(), "0");
    EXPECT_EQ(findFirst<RegisterWithUsLayer>(runningScene()), nullptr);
}

TEST_F(RegistrationTest, AServerErrorShowsItsTextAndBackReturnsToSignUp) {
    typeInto(box, "x@example.org");
    // A first argument of 0 makes the reply a server error, whose own text goes into the message
    // box.
    answerPending(kRequestCheckEmailExist, envelope(0, "Address not allowed"));
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, "Address not allowed");
    EXPECT_EQ(messageBoxes()[0].title, "ERROR");
    // The back button still has to work after the error, so a refused address does not trap the
    // player here.
    tapNode(layer->getMenu()->getChildByTag(RegisterWithUsLayer::kBackButtonTag));
    EXPECT_NE(dynamic_cast<SignUpScene*>(nextScene()), nullptr);
}

}  // namespace
