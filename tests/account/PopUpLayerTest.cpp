// The modal pop-ups: their looks, the touch they swallow, and what each button does.

#include <gtest/gtest.h>

#include <string>

#include "account/PasswordScene.hpp"
#include "account/PopUpLayer.hpp"
#include "app/CMSceneParent.hpp"
#include "app/Config.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Sprite.hpp"
#include "net/SharedNode.hpp"
#include "support/ServerFixture.hpp"

using namespace caucora;

namespace {

// SetUp provides the dialog pictures in this size, and the position checks calculate with it: half
// of both gives the centre (150, 100), and 0.32 of the height gives 64.
constexpr int kPictureWidth = 300;
constexpr int kPictureHeight = 200;

// Runs an empty CMSceneParent and provides pictures of known size, so that expected positions can
// be worked out from constants instead of from the real artwork. The tests put pop-ups on that
// scene through show() and reach their buttons through button().
class PopUpLayerTest : public testing_support::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
        engine::FileUtils::getInstance()->addSearchPath("Font");
        providePictures({"popback.png", "PasswordPopup.png", "NetworkPopUp.png", "CircularIndicatorBg.png"},
                        kPictureWidth, kPictureHeight);
        // Buttons and the spinner are 120 by 40. This height is the 40 that the expected button
        // positions are multiplied from.
        providePictures({"popbutton.png", "ButtonOk.png", "Retry.png", "CirclularIndicator.png"}, 120, 40);
        scene_ = CMSceneParent::create();
        runScene(scene_);
    }

    // Adds the pop-up at z-order 100, above what the tests add without an order. The tag is how
    // shown() finds it again, so a test that keeps several pop-ups at once passes different tags.
    PopUpLayer* show(PType kind, int tag = 1) {
        PopUpLayer* popUp = PopUpLayer::create(kind);
        EXPECT_NE(popUp, nullptr);
        scene_->addChild(popUp, 100, tag);
        return popUp;
    }
    // Looks through the dialog's direct children for a menu that holds an item with this tag. The
    // result is nullptr when the pop-up has no dialog or no such button, which is why the layout
    // checks assert it before reading a position.
    static engine::MenuItem* button(PopUpLayer* popUp, int tag) {
        if (!popUp->getDialog()) return nullptr;
        for (engine::Node* child : popUp->getDialog()->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
                if (auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag))) return item;
            }
        }
        return nullptr;
    }
    // A null node or one that is not a sprite gives an empty string, so a comparison with a file
    // name fails with a readable message instead of crashing.
    static std::string pictureOf(const engine::Node* node) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        return sprite ? sprite->getResourceName() : std::string();
    }
    // Tells whether a pop-up is still a child of the scene. A button that closes its pop-up makes
    // this false without the test touching the pop-up pointer again.
    bool shown(int tag = 1) const { return scene_->getChildByTag(tag) != nullptr; }

    CMSceneParent* scene_ = nullptr;
};

TEST_F(PopUpLayerTest, EachKindShowsItsPictureOverItsShade) {
    struct Case {
        PType kind;
        const char* picture;
        engine::Color3B shade;
        std::uint8_t opacity;
    };
    const Case cases[] = {
        {kPopUpVoting, "popback.png", {0, 0, 0}, 190},
        {kPopUpPassword, "PasswordPopup.png", {0, 0, 0}, 190},
        {kPopUpNetworkFailure, "NetworkPopUp.png", {0, 0, 0}, 190},
        {kPopUpWaiting, "CircularIndicatorBg.png", {131, 131, 131}, 125},
    };
    const engine::Size visible = Utility::getVisibleSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // The kind doubles as the tag, and the pop-ups of earlier rounds stay in the scene. The
        // checks use the returned pointer, so the stack does not disturb them.
        PopUpLayer* popUp = show(c.kind, c.kind);
        EXPECT_EQ(popUp->getShade()->getColor(), c.shade);
        EXPECT_EQ(popUp->getShade()->getOpacity(), c.opacity);
        EXPECT_EQ(popUp->getShade()->getContentSize(), visible);
        ASSERT_NE(popUp->getDialog(), nullptr);
        EXPECT_EQ(pictureOf(popUp->getDialog()), c.picture);
        // The picture's own centre, (150, 100) in its local coordinates, has to land on the centre
        // of the visible area. Comparing world positions keeps the check independent of the anchor
        // point and of the nodes in between.
        EXPECT_EQ(popUp->getDialog()->convertToWorldSpace({kPictureWidth / 2.0f, kPictureHeight / 2.0f}),
                  (engine::Vec2{visible.width / 2, visible.height / 2}));
    }
}

TEST_F(PopUpLayerTest, ButtonsSitWhereTheDialogWantsThem) {
    PopUpLayer* network = show(kPopUpNetworkFailure, 1);
    engine::MenuItem* retry = button(network, PopUpLayer::kRetryButtonTag);
    ASSERT_NE(retry, nullptr);
    // A button's position is relative to its menu, so both sides are converted to world
    // coordinates first. The expected height is 1.025 * 40 = 41 points above the picture's lower
    // edge, centred across its width.
    EXPECT_EQ(retry->getParent()->convertToWorldSpace(retry->getPosition()),
              network->getDialog()->convertToWorldSpace({kPictureWidth / 2.0f, 1.025f * 40}));

    PopUpLayer* password = show(kPopUpPassword, 2);
    engine::MenuItem* ok = button(password, PopUpLayer::kPasswordOkButtonTag);
    ASSERT_NE(ok, nullptr);
    // Same conversion as for the retry button, with 1.1 * 40 = 44 points above the lower edge.
    EXPECT_EQ(ok->getParent()->convertToWorldSpace(ok->getPosition()),
              password->getDialog()->convertToWorldSpace({kPictureWidth / 2.0f, 1.1f * 40}));

    PopUpLayer* voting = show(kPopUpVoting, 3);
    const char* texts[] = {"I VOTE FOR CAUCORA", "I AM UNDECIDED", "I AM NOT VOTING"};
    const int tags[] = {PopUpLayer::kVoteButtonTag, PopUpLayer::kUndecidedButtonTag, PopUpLayer::kNotVotingButtonTag};
    // Holds the height of the button above. It has no meaning in the first round, so the spacing
    // is compared from the second button on.
    float previousY = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        engine::MenuItem* item = button(voting, tags[i]);
        ASSERT_NE(item, nullptr);
        // The text is a child label of the button, found by its own tag, because the button itself
        // only carries a picture.
        const auto* label = dynamic_cast<engine::Label*>(item->getChildByTag(PopUpLayer::kButtonTextTag));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), texts[i]);
        EXPECT_EQ(label->getFontSize(), 35.0f);
        EXPECT_EQ(label->getColor(), engine::Color3B::WHITE);
        const engine::Vec2 centre = item->getParent()->convertToWorldSpace(item->getPosition());
        EXPECT_FLOAT_EQ(centre.x, voting->getDialog()->convertToWorldSpace({kPictureWidth / 2.0f, 0}).x);
        if (i > 0) {
            // Y grows upwards, so the previous button has the larger value: a button's height of
            // 40 plus the gap makes 60 from centre to centre.
            EXPECT_FLOAT_EQ(previousY - centre.y, 40 + 20.0f);  // 20 points between buttons
        }
        previousY = centre.y;
    }
    // The column is centred at 0.32 of the picture's height.
    const float middle = button(voting, PopUpLayer::kUndecidedButtonTag)->getParent()->convertToWorldSpace(
                             button(voting, PopUpLayer::kUndecidedButtonTag)->getPosition()).y;
    // The middle one of three evenly spaced buttons marks the centre of the column. It is expected
    // at 0.32 * 200 = 64 in the picture, and the other two lie 60 above and below it.
    EXPECT_FLOAT_EQ(middle, voting->getDialog()->convertToWorldSpace({0, 0.32f * kPictureHeight}).y);

    EXPECT_EQ(show(kPopUpWaiting, 4)->getDialog()->getChildrenCount(), 1u) << "the spinner, no button";
}

TEST_F(PopUpLayerTest, NothingUnderAPopUpReceivesATouch) {
    int pressed = 0;
    auto* below = engine::MenuItemSprite::create(engine::Sprite::create("Retry.png"), engine::Sprite::create("Retry.png"),
                                                 [&pressed](engine::Ref*) { ++pressed; });
    auto* menu = engine::Menu::create(below);
    menu->setPosition(0, 0);
    below->setPosition(100, 100);
    scene_->addChild(menu);
    frame();
    // A tap before any pop-up exists proves that the button can be hit at this place. Without it,
    // an unchanged count later on could also mean that the tap missed.
    tapNode(below);
    ASSERT_EQ(pressed, 1);

    for (PType kind : {kPopUpWaiting, kPopUpNetworkFailure, kPopUpVoting, kPopUpPassword}) {
        SCOPED_TRACE(kind);
        PopUpLayer* popUp = show(kind, 7);
        tapNode(below);
        EXPECT_EQ(pressed, 1);
        // Removed before the next round, since a pop-up left behind would swallow the touch and
        // hide a kind that lets it through.
        popUp->removeFromParent();
    }
    // With the last pop-up gone the same tap counts again, so the pop-ups blocked the button only
    // while they were there.
    tapNode(below);
    EXPECT_EQ(pressed, 2);
}

TEST_F(PopUpLayerTest, VotingButtonsSetTheOfferAndClose) {
    struct Case {
        int tag;
        bool offerAgain;
        bool asksForStorePage;
    };
    config::setStoreAppId("424242");
    for (const Case& c : {Case{PopUpLayer::kVoteButtonTag, false, true}, Case{PopUpLayer::kUndecidedButtonTag, true, false},
                          Case{PopUpLayer::kNotVotingButtonTag, false, false}}) {
        SCOPED_TRACE(c.tag);
        // Starts from the opposite of the expected value, so the check can only pass if the button
        // writes the setting. For the undecided button it is false before and must be true after.
        Utility::setVotingPopUpShowInFuture(!c.offerAgain);
        // Clears the host's messages, otherwise last() could still find the store request of the
        // voting round in the two rounds that must not send one.
        host().messages.clear();
        // Played sounds add up over the rounds, so the check looks for one more than before the
        // tap.
        const std::size_t sounds = audio().effects.size();
        PopUpLayer* popUp = show(kPopUpVoting);
        tapNode(button(popUp, c.tag));
        EXPECT_FALSE(shown());
        EXPECT_EQ(Utility::getVotingPopUpShowInFuture(), c.offerAgain);
        EXPECT_EQ(audio().effects.size(), sounds + 1);
        const HostMessage* review = host().last("getReviewUrlByAppId");
        // Compares presence with expectation in both directions: voting must ask the host for the
        // store page, the other two must not. Only after that may the parameters be read.
        ASSERT_EQ(review != nullptr, c.asksForStorePage);
        if (review) {
            EXPECT_EQ(review->params, (HostParams{{"APPID", "424242"}}));
        }
    }
}

TEST_F(PopUpLayerTest, ThePasswordOfferOpensTheSetPasswordScreen) {
    User::shared()->setUserEmailID("a@b.c");
    User::shared()->setUserID("42");
    PopUpLayer* popUp = show(kPopUpPassword);
    tapNode(button(popUp, PopUpLayer::kPasswordOkButtonTag));
    EXPECT_FALSE(shown());
    // The new scene is read while it waits as the director's next one. The user's stored address
    // and ID have to travel with it in the value map.
    auto* next = dynamic_cast<PasswordScene*>(engine::Director::getInstance()->getNextScene());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getRegistrationType(), 3);
    EXPECT_EQ(next->getValues(), (engine::ValueMap{{"email", "a@b.c"}, {"User_ID", "42"}}));
}

TEST_F(PopUpLayerTest, RetryClosesWhenOnlineAndBouncesWhileOffline) {
    SharedNode::getInstance()->setNetworkStatus(false);
    PopUpLayer* popUp = show(kPopUpNetworkFailure);
    engine::Node* dialog = popUp->getDialog();
    // The second round shows that a bounce leaves the dialog usable: it must be back at full size
    // and answer another press in the same way.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        tapNode(button(popUp, PopUpLayer::kRetryButtonTag));
        ASSERT_TRUE(shown());
        // After the tap the dialog is gone by 0.1 seconds, still gone at 1.1 and back at full size
        // by 2.1.
        advance(0.1f);
        EXPECT_NEAR(dialog->getScale(), 0.0f, 1e-3f);
        advance(1.0f);
        EXPECT_NEAR(dialog->getScale(), 0.0f, 1e-3f) << "waits a second";
        advance(1.0f);
        EXPECT_FLOAT_EQ(dialog->getScale(), 1.0f);
        // No action may be left running, or the next press would start a bounce on top of an old
        // one.
        EXPECT_EQ(dialog->getNumberOfRunningActions(), 0u);
    }
    SharedNode::getInstance()->setNetworkStatus(true);
    tapNode(button(popUp, PopUpLayer::kRetryButtonTag));
    EXPECT_FALSE(shown());
}

TEST_F(PopUpLayerTest, TheWaitingIndicatorTurnsOncePerSecond) {
    PopUpLayer* popUp = show(kPopUpWaiting);
    engine::Node* spinner = popUp->getDialog()->getChildren().front();
    EXPECT_EQ(pictureOf(spinner), "CirclularIndicator.png");
    advance(0.25f);
    // A quarter of a second is a quarter turn, 0.25 * 360 = 90 degrees. One full second later the
    // angle must read 90 again and not 450, so it stays within one turn.
    EXPECT_NEAR(spinner->getRotation(), 90.0f, 1.0f);
    advance(1.0f);
    EXPECT_NEAR(spinner->getRotation(), 90.0f, 1.0f);
}

TEST_F(PopUpLayerTest, MissingPicturesLeaveTheDialogOutButStillSwallowTouches) {
    int pressed = 0;
    auto* below = engine::MenuItemSprite::create(engine::Sprite::create("Retry.png"), engine::Sprite::create("Retry.png"),
                                                 [&pressed](engine::Ref*) { ++pressed; });
    auto* menu = engine::Menu::create(below);
    menu->setPosition(0, 0);
    below->setPosition(100, 100);
    scene_->addChild(menu);

    // Emptied only after the button below is built, because its sprites need Retry.png. From here
    // on the pop-up cannot find its picture.
    engine::FileUtils::getInstance()->setSearchPaths({});
    PopUpLayer* popUp = show(kPopUpNetworkFailure);
    EXPECT_EQ(popUp->getDialog(), nullptr);
    EXPECT_TRUE(logContains("PopUpLayer 4: no picture NetworkPopUp.png"));
    frame();
    tapNode(below);
    EXPECT_EQ(pressed, 0) << "the shade without its dialog still keeps the touch";
    popUp->removeFromParent();
    // The tap gets through once the pop-up is removed, which shows that the zero before came from
    // the shade and not from a badly placed button.
    tapNode(below);
    EXPECT_EQ(pressed, 1);
}

}  // namespace

namespace {

// Provides no pictures of its own, unlike the fixture above, so the dialogs depend on what the
// asset folder really holds.
class PopUpLayerWithAssetsTest : public testing_support::ServerFixture {};

TEST_F(PopUpLayerWithAssetsTest, EveryPictureTheDialogsNameIsAmongTheGamesAssets) {
    engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
    // Sets the resources up through the game's own function rather than a search path chosen by
    // the test, and does so before the first pop-up looks for a picture.
    Utility::setResources();
    CMSceneParent* scene = CMSceneParent::create();
    runScene(scene);
    for (PType kind : {kPopUpVoting, kPopUpPassword, kPopUpNetworkFailure, kPopUpWaiting}) {
        SCOPED_TRACE(kind);
        PopUpLayer* popUp = PopUpLayer::create(kind);
        scene->addChild(popUp);
        ASSERT_NE(popUp->getDialog(), nullptr);
        EXPECT_EQ(popUp->getDialog()->getChildrenCount(), 1u) << "its menu or its spinner";
    }
    // Looked at once after the loop, so a message from any of the four kinds makes it fail.
    EXPECT_FALSE(logContains("no picture"));
}

}  // namespace
