/*
 * Leads the splash screen through its start-up chain one reply at a time and checks what it asks
 * for next, what it shows and which scene it leaves for. A network event makes the layer ask the
 * host for the versions; app check, device token, question version, questions, candidates and
 * pictures follow in that order, where the token and the questions are skipped if the stored ones
 * will do. A server error or a failed request stops the chain, and a network event or the retry
 * button begins it again. Replies must be given in chain order, because a later request is sent
 * only after the earlier answer.
 */
#include <gtest/gtest.h>

#include "AccountFixture.hpp"
#include "account/SignUpScene.hpp"
#include "account/SplashLayer.hpp"
#include "account/SplashScene.hpp"
#include "app/GameApplication.hpp"
#include "app/StoredKeys.hpp"
#include "app/Utility.hpp"
#include "data/CMSql.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/UserDefault.hpp"
#include "game/CMGameScene.hpp"
#include "data/CMCandidates.hpp"
#include "lobby/CMChallengeScene.hpp"
#include "lobby/MenuScene.hpp"
#include "net/ServerListener.hpp"

namespace {

using caucora::SplashLayer;
using namespace caucora;

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }


// Builds one question as the server sends it, with the number used for both ID and text: 1 gives
// qid "1" and question "Q1". The result is one element for the "allquestions" array.
std::string question(int id) {
    return engine::formatString(
        R"({"qid":"%d","question":"Q%d","choice1":"a","choice2":"b","choice3":"c","choice4":"d","category_id":"1","correct_answer":"b"})",
        id, id);
}

// Prepares storage so that the chain takes its shortest way, without token request or question
// download. Tests that want the longer way change single keys before start().
class SplashTest : public testing_support::AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        // The count of finished pictures is static and outlives a layer, so it would otherwise
        // carry over from the test before.
        SplashLayer::countimages = 0;
        // A device that has been here before: token stored, questions current.
        store().setBoolForKey(keys::kSavedDeviceToken, true);
        store().setStringForKey(keys::kUserDeviceToken, "stored-token");
        store().setStringForKey(keys::kQuestionVersion, "5");
        store().setBoolForKey(keys::kCollectAllQuestion, true);
    }

    // May be called repeatedly in one test: a call runs a new splash scene and points layer at its
    // layer. The argument is the quick action the splash takes into account when it leaves.
    void start(int touch3d = 0) {
        runScene(SplashScene::create(touch3d));
        layer = dynamic_cast<SplashScene*>(runningScene())->getLayer();
        ASSERT_NE(layer, nullptr);
    }

    // The network comes up and the host reports the versions.
    void networkUpAndVersions() {
        // The order matters: the network event makes the layer ask the host for the versions, and
        // the reply answers that question.
        setNetworkStatus(true);
        ASSERT_TRUE(deliverHostReply("appDetail", {{"Key_App_Version", "2.1"}, {"Key_Build_Version", "17"}}));
    }

    // From the network event to the candidate list being asked for, with questions current.
    void upToCandidates() {
        // The "5" in the last reply equals the version stored by SetUp, so the question download
        // is skipped and the candidate request comes next.
        networkUpAndVersions();
        answerPending(kRequestCheckAppDetail, envelope(1));
        answerPending(kRequestGetLatestVersion, envelope(1, "", R"("version_number":"5")"));
    }

    // Takes the inside of both JSON arrays as text, so a test can also pass entries that are no
    // valid candidates. Without arguments for the withdrawn ones that list is empty.
    static std::string candidatesReply(const std::string& running, const std::string& withdrawn = "") {
        return envelope(1, "ok", "\"all_candidates\":[" + running + "],\"withdraw_candidates\":[" + withdrawn + "]");
    }

    // This and errorPanel() look in the splash sprite at the moment of the call and give nullptr
    // once the node is removed, so the tests see indicator and panel come and go.
    engine::Node* indicator() const { return layer->getSplashSprite()->getChildByTag(SplashLayer::kIndicatorTag); }
    engine::Node* errorPanel() const { return layer->getSplashSprite()->getChildByTag(SplashLayer::kErrorPanelTag); }

    SplashLayer* layer = nullptr;
};

TEST_F(SplashTest, TheChainRunsInItsOrderAndLeavesForTheGamesList) {
    storeLoggedInPlayer();
    // With both pictures in storage nothing has to be downloaded, and the candidate reply alone
    // completes the chain.
    storePicture("1");
    storePicture("2");
    start();
    EXPECT_EQ(host().count("currentAppAndBuildVersion"), 0u) << "nothing happens before the network is known";
    networkUpAndVersions();
    EXPECT_EQ(store().getStringForKey(keys::kAppVersionNumber), "2.1");
    EXPECT_EQ(store().getStringForKey(keys::kBuildNumber), "17");
    // The versions the host reported must reach the server unchanged, as strings.
    auto detail = lastBodyJson(kRequestCheckAppDetail);
    EXPECT_STREQ(detail["app_version"].GetString(), "2.1");
    EXPECT_STREQ(detail["build_version"].GetString(), "17");

    answerPending(kRequestCheckAppDetail, envelope(1));
    // The chain goes straight from the app check to the question version, since SetUp marked the
    // token as saved.
    EXPECT_EQ(host().count("getTokenIDOfPhone"), 0u) << "a stored token is not asked for again";
    answerPending(kRequestGetLatestVersion, envelope(1, "", R"("version_number":"5")"));
    EXPECT_EQ(sentCount(kRequestGetQuestions), 0u);
    EXPECT_FALSE(layer->getStatusLabel()->isVisible());

    answerPending(kRequestGetPartiesCandidates,
                  candidatesReply(R"({"id":"1","name":"Ann"},{"id":"2","name":"Bob"})", R"({"id":"1","name":"Ann"})"));
    EXPECT_EQ(pendingPictureCount(), 0u);
    EXPECT_NE(dynamic_cast<MenuScene*>(nextScene()), nullptr);
    // Keys are places in the list, not candidate IDs: Ann is "0" and Bob, with ID 2, is "1".
    EXPECT_EQ(ServerListener::getInstance()->allCandidates.at("1")->getText(), "Bob");
    EXPECT_EQ(ServerListener::getInstance()->allCandidates.at("1")->getCID(), 2);
    EXPECT_EQ(ServerListener::getInstance()->withdrawnCandidates.size(), 1u);
    const auto* event = host().last("logEvent");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->params->at("ACTION"), "Game Started");
    EXPECT_EQ(event->params->at("Category"), "Game Launch");
    EXPECT_EQ(event->params->at("Label"), "Game Started");
}

TEST_F(SplashTest, WithoutAStoredTokenTheHostIsAskedOnceAndTheNextStartSkipsIt) {
    // Clearing the flag is enough to make the layer ask, even though a token text is still stored.
    store().setBoolForKey(keys::kSavedDeviceToken, false);
    start();
    networkUpAndVersions();
    answerPending(kRequestCheckAppDetail, envelope(1));
    EXPECT_EQ(host().count("getTokenIDOfPhone"), 1u);
    // The chain waits for the host here; the version request goes out only after the token
    // arrives.
    EXPECT_EQ(sentCount(kRequestGetLatestVersion), 0u);
    ASSERT_TRUE(deliverHostReply("setTokenIDOfPhone", {{"TOKEN_ID", "fresh-token"}}));
    EXPECT_TRUE(store().getBoolForKey(keys::kSavedDeviceToken));
    EXPECT_EQ(store().getStringForKey(keys::kUserDeviceToken), "fresh-token");
    EXPECT_EQ(sentCount(kRequestGetLatestVersion), 1u);

    // The next start of the chain.
    setNetworkStatus(true);
    ASSERT_TRUE(deliverHostReply("appDetail", {{"Key_App_Version", "2.1"}, {"Key_Build_Version", "17"}}));
    // The version request of the first run is still unanswered, so it is dealt with before the app
    // check of the second run. The host count of one afterwards shows that the saved token was
    // used.
    answerPending(kRequestGetLatestVersion, envelope(1, "", R"("version_number":"5")"));
    answerPending(kRequestCheckAppDetail, envelope(1));
    EXPECT_EQ(host().count("getTokenIDOfPhone"), 1u);
}

TEST_F(SplashTest, QuestionsAreDownloadedWhenTheirVersionChangedOrTheLastDownloadWasIncomplete) {
    struct Case {
        const char* stored;
        bool collected;
        const char* server;
        bool downloads;
    };
    // A download is needed if the versions differ or the last one was not completed. "5" against
    // "5" needs none when collected, but does when only part of the questions arrived.
    const Case cases[] = {
        {"5", true, "5", false},
        {"5", false, "5", true},
        {"5", true, "6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.collected ? " collected, server " : " partial, server ") + c.server);
        // Both keys are written anew in each round, because the round before has stored its own
        // version and may have set the flag.
        store().setStringForKey(keys::kQuestionVersion, c.stored);
        store().setBoolForKey(keys::kCollectAllQuestion, c.collected);
        start();
        networkUpAndVersions();
        answerPending(kRequestCheckAppDetail, envelope(1));
        // Requests add up over the rounds, so the difference is compared.
        const std::size_t before = sentCount(kRequestGetQuestions);
        answerPending(kRequestGetLatestVersion, envelope(1, "", std::string(R"("version_number":")") + c.server + "\""));
        EXPECT_EQ(sentCount(kRequestGetQuestions) - before, c.downloads ? 1u : 0u);
        EXPECT_EQ(layer->getStatusLabel()->isVisible(), c.downloads);
        // The server's version is stored already now, before any question has arrived. That is why
        // a separate flag has to remember whether the download was completed.
        EXPECT_EQ(store().getStringForKey(keys::kQuestionVersion), c.server);
        if (c.downloads) {
            answerPending(kRequestGetQuestions, R"({"allquestions":[)" + question(1) + "," + question(2) + "]}");
            EXPECT_TRUE(store().getBoolForKey(keys::kCollectAllQuestion));
        }
        // With or without a download, the chain comes together again at the candidate request.
        EXPECT_EQ(pendingCount(kRequestGetPartiesCandidates), 1u);
        // Answers the candidate request so that the next round starts without one pending; the
        // check above expects exactly one.
        answerPending(kRequestGetPartiesCandidates, candidatesReply(""));
        frame();
    }
}

TEST_F(SplashTest, ANewVersionWhoseDownloadFailsIsDownloadedAgainAtTheNextStart) {
    start();
    networkUpAndVersions();
    answerPending(kRequestCheckAppDetail, envelope(1));
    answerPending(kRequestGetLatestVersion, envelope(1, "", R"("version_number":"6")"));
    // The failed download must leave the flag false. It was true from SetUp, so the layer has to
    // clear it when the download begins or fails.
    failPending(kRequestGetQuestions, 500, "not json");
    EXPECT_FALSE(store().getBoolForKey(keys::kCollectAllQuestion));

    setNetworkStatus(true);
    ASSERT_TRUE(deliverHostReply("appDetail", {{"Key_App_Version", "2.1"}, {"Key_Build_Version", "17"}}));
    answerPending(kRequestCheckAppDetail, envelope(1));
    // The reply repeats version 6, which the first run has stored already. The versions now agree,
    // so it is the cleared flag that brings the download about.
    answerPending(kRequestGetLatestVersion, envelope(1, "", R"("version_number":"6")"));
    EXPECT_EQ(pendingCount(kRequestGetQuestions), 1u);
}

TEST_F(SplashTest, MissingPicturesAreDownloadedAndTheSplashLeavesWithTheLast) {
    storeLoggedInPlayer();
    storePicture("1");
    start();
    upToCandidates();
    answerPending(kRequestGetPartiesCandidates,
                  candidatesReply(R"({"id":"1","name":"Ann"},{"id":"2","name":"Bob"})", R"({"id":"9","name":"Cy"})"));
    // Three candidates in both lists together, one with a stored picture: two downloads are left,
    // for 2 and for the withdrawn 9.
    EXPECT_EQ(pendingPictureCount(), 2u);
    // A stored picture counts as finished at once, so the count starts at 1 of 3.
    EXPECT_EQ(SplashLayer::countimages, 1);
    EXPECT_EQ(layer->getStatusLabel()->getString(), "Downloading Candidates. Please Wait..");
    // Answered in another order than asked. The count goes to 2, which is not enough; the next
    // picture makes it 3 and the splash leaves.
    answerPicture("/9.png");
    EXPECT_EQ(nextScene(), nullptr);
    answerPicture("/2.png");
    EXPECT_EQ(SplashLayer::countimages, 3);
    EXPECT_NE(dynamic_cast<MenuScene*>(nextScene()), nullptr);
}

TEST_F(SplashTest, ListEntriesThatNameNoCandidateAreSkippedInsteadOfWaitedFor) {
    storeLoggedInPlayer();
    storePicture("1");
    storePicture("2");
    start();
    upToCandidates();
    // Of four entries only two are candidates: null and the one without an ID are dropped, as is
    // the plain string among the withdrawn. Were the dropped ones counted, the splash would wait
    // for pictures that cannot come.
    answerPending(kRequestGetPartiesCandidates,
                  candidatesReply(R"(null,{"id":"1","name":"Ann"},{"name":"no id"},{"id":"2","name":"Bob"})", R"("x")"));
    ServerListener* listener = ServerListener::getInstance();
    ASSERT_EQ(listener->allCandidates.size(), 2u);
    // Ann was second in the reply but gets key "0", so the keys are given after the skipping and
    // leave no gaps.
    EXPECT_EQ(listener->allCandidates["0"]->getCID(), 1);
    EXPECT_EQ(listener->allCandidates["1"]->getCID(), 2) << "the keys stay 0, 1, ... in the server's order";
    EXPECT_TRUE(listener->withdrawnCandidates.empty());
    EXPECT_EQ(pendingPictureCount(), 0u) << "no picture is asked for a candidate that is not there";
    EXPECT_NE(dynamic_cast<MenuScene*>(nextScene()), nullptr);
}

TEST_F(SplashTest, ARestartWhilePicturesAreComingStillLeavesOnceEveryPictureIsThere) {
    storeLoggedInPlayer();
    storePicture("1");
    start();
    upToCandidates();
    const std::string candidates = candidatesReply(R"({"id":"1","name":"Ann"},{"id":"2","name":"Bob"})");
    answerPending(kRequestGetPartiesCandidates, candidates);
    ASSERT_EQ(pendingPictureCount(), 1u);

    upToCandidates();  // the network dropped and came back: the chain runs again
    answerPending(kRequestGetPartiesCandidates, candidates);
    // Ann's stored picture was counted in the first run already. Counting it again on top would
    // give 2 for a list of 2 and look complete while Bob's picture is missing.
    EXPECT_EQ(SplashLayer::countimages, 1) << "a new list counts afresh";
    EXPECT_EQ(nextScene(), nullptr);
    // A single answer finishes the second run, although Bob's picture had been asked for before
    // the restart.
    answerPicture("/2.png");
    EXPECT_NE(dynamic_cast<MenuScene*>(nextScene()), nullptr);
}

TEST_F(SplashTest, WhereTheSplashLeavesFor) {
    struct Case {
        const char* name;
        bool loggedIn;
        bool inGame;
        int touch3d;
        int expected;  // 0 sign-up, 1 question screen, 2 games list, 3 game creation
    };
    // The rules apply in this order: without a login it is the sign-up, whatever else is set; then
    // an interrupted question wins over the quick action; only after both does the quick action
    // choose between game creation and games list.
    const Case cases[] = {
        {"logged out", false, false, 0, 0},        {"logged out, quick action", false, false, 1, 0},
        {"logged out, in game", false, true, 1, 0}, {"interrupted question", true, true, 0, 1},
        {"interrupted, quick action", true, true, 1, 1}, {"no quick action", true, false, 0, 2},
        {"create-game quick action", true, false, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.loggedIn) {
            storeLoggedInPlayer();
        } else {
            store().setBoolForKey(keys::kLogin, false);
        }
        start(c.touch3d);
        // Set after the splash has started but before the chain reaches its end, where the
        // destination is chosen.
        Utility::setOnGameScene(c.inGame);
        upToCandidates();
        answerPending(kRequestGetPartiesCandidates, candidatesReply(""));  // empty lists: straight out
        engine::Scene* next = nextScene();
        ASSERT_NE(next, nullptr);
        // Comparing each type with the expected number checks both sides: the right scene must be
        // there, and a scene of another kind fails two of the four lines.
        EXPECT_EQ(dynamic_cast<SignUpScene*>(next) != nullptr, c.expected == 0);
        EXPECT_EQ(dynamic_cast<CMGameScene*>(next) != nullptr, c.expected == 1);
        EXPECT_EQ(dynamic_cast<MenuScene*>(next) != nullptr, c.expected == 2);
        EXPECT_EQ(dynamic_cast<CMChallengeScene*>(next) != nullptr, c.expected == 3);
        // The next case's splash replaces the pending scene before it is ever entered.
    }
}

TEST_F(SplashTest, AServerErrorShowsItsTextOnThePanelAndStopsTheChain) {
    struct Case {
        std::size_t length;
        float fontSize;
    };
    // The font size depends on the length of the text: up to 74 characters are shown at 40, and
    // from 75 on at 30. The two cases sit on either side of that limit.
    for (const Case& c : {Case{74, 40}, Case{75, 30}}) {
        start();
        networkUpAndVersions();
        const std::string text(c.length, 'x');
        answerPending(kRequestCheckAppDetail, envelope(0, text));
        ASSERT_NE(errorPanel(), nullptr);
        auto labels = labelsWithText(errorPanel(), text);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_FLOAT_EQ(labels[0]->getFontSize(), c.fontSize) << c.length;
        EXPECT_EQ(errorPanel()->getOpacity(), 100);
        // Neither of the steps that could follow the app check may be taken after an error.
        EXPECT_EQ(sentCount(kRequestGetLatestVersion), 0u);
        EXPECT_EQ(host().count("getTokenIDOfPhone"), 0u);
        frame();
    }
}

TEST_F(SplashTest, AFailureRemovesTheIndicatorAndANetworkEventRestartsTheChain) {
    start();
    ASSERT_NE(indicator(), nullptr);
    networkUpAndVersions();
    // The failure takes the busy sign away and sends nothing further, but the splash stays where
    // it is and keeps listening.
    failPending(kRequestCheckAppDetail, 500, "not json");
    EXPECT_EQ(indicator(), nullptr);
    EXPECT_EQ(sentCount(kRequestGetLatestVersion), 0u);
    EXPECT_EQ(nextScene(), nullptr);

    setNetworkStatus(true);
    EXPECT_NE(indicator(), nullptr) << "a restarted chain shows that it is busy again";
    // One question from the first network event and one from the second: the restart begins at the
    // versions, not at the failed request.
    EXPECT_EQ(host().count("currentAppAndBuildVersion"), 2u);
}

// A stop while the network stays up: no network event will come, so the panel has a way on.
class SplashStopTest : public SplashTest, public ::testing::WithParamInterface<bool /*server error*/> {};

// Runs once for a server error and once for a failed request. Both must offer the same way on, and
// only the text differs.
TEST_P(SplashStopTest, HasARetryButtonThatRestartsTheChain) {
    const bool serverError = GetParam();
    // A server error shows the server's own words, a failed request a fixed text. The space at its
    // end belongs to the text looked for.
    const std::string panelText = serverError ? "Server busy" : "Check Network Or Try Again ";
    start();
    networkUpAndVersions();
    if (serverError) {
        answerPending(kRequestCheckAppDetail, envelope(0, panelText));
    } else {
        failPending(kRequestCheckAppDetail, 500, "");
    }
    ASSERT_NE(errorPanel(), nullptr);
    EXPECT_EQ(labelsWithText(errorPanel(), panelText).size(), 1u);
    engine::Node* retry = layer->getSplashSprite()->getChildByTag(SplashLayer::kRetryButtonTag);
    ASSERT_NE(retry, nullptr);
    // The tag is used on two levels: for the node in the splash sprite and for its child, which is
    // the one to tap.
    tapNode(retry->getChildByTag(SplashLayer::kRetryButtonTag));
    frame();
    // The tap alone leads to the second version question; no network event is sent in between.
    EXPECT_EQ(host().count("currentAppAndBuildVersion"), 2u);
    EXPECT_EQ(errorPanel(), nullptr);
    EXPECT_EQ(layer->getSplashSprite()->getChildByTag(SplashLayer::kRetryButtonTag), nullptr);
    EXPECT_NE(indicator(), nullptr);
    // The host's answer must still find its handler and lead to a second app check, so the
    // restarted chain really goes on.
    ASSERT_TRUE(deliverHostReply("appDetail", {{"Key_App_Version", "2.1"}, {"Key_Build_Version", "17"}}));
    EXPECT_EQ(sentCount(kRequestCheckAppDetail), 2u);
}

// A TEST_P body runs only through an instantiation. Bool() gives two runs, false for the failed
// request and true for the server error.
INSTANTIATE_TEST_SUITE_P(ErrorOrFailure, SplashStopTest, ::testing::Bool());

TEST_F(SplashTest, ANetworkEventAfterAStopStartsAgainFromTheVersions) {
    start();
    networkUpAndVersions();
    answerPending(kRequestCheckAppDetail, envelope(0, "Server busy"));
    ASSERT_NE(errorPanel(), nullptr);
    EXPECT_EQ(host().count("currentAppAndBuildVersion"), 1u);

    // The same restart as by the button, but from outside: the event also has to clear away the
    // panel and bring the indicator back.
    setNetworkStatus(true);
    EXPECT_EQ(host().count("currentAppAndBuildVersion"), 2u);
    EXPECT_EQ(errorPanel(), nullptr);
    EXPECT_NE(indicator(), nullptr);
    ASSERT_TRUE(deliverHostReply("appDetail", {{"Key_App_Version", "2.1"}, {"Key_Build_Version", "17"}}));
    EXPECT_EQ(sentCount(kRequestCheckAppDetail), 2u);
}

TEST_F(SplashTest, LeavingTheSplashStopsListening) {
    start();
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // The scene is replaced only when the next frame runs, so the splash would still be listening
    // without it.
    frame();
    setNetworkStatus(true);
    EXPECT_EQ(host().count("currentAppAndBuildVersion"), 0u);
    // False means that no handler took the reply, so the layer has given up its host handlers as
    // well as the network event.
    EXPECT_FALSE(deliverHostReply("appDetail", {{"Key_App_Version", "2.1"}}));
}

TEST_F(SplashTest, TheLaunchRunsTheSplashWithTheQuickActionAndItsChainStartsWithTheNetwork) {
    GameApplication::setFirstSceneFactory({});  // the launch's own choice: the splash
    // Set before the launch, because the splash is given the quick action when it is created.
    Utility::touch3d = 1;
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    frame();
    auto* splash = dynamic_cast<SplashScene*>(runningScene());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getTag(), SplashScene::kSceneTag);
    ASSERT_NE(splash->getLayer(), nullptr);
    // The action must come through from the global value to the layer, which uses it when it
    // chooses where to go.
    EXPECT_EQ(splash->getLayer()->getTouch3dAction(), 1);
    // The launch itself asks the host for nothing the count would show twice: one network event
    // leads to exactly one version question.
    setNetworkStatus(true);
    EXPECT_EQ(host().count("currentAppAndBuildVersion"), 1u);
}

}  // namespace
