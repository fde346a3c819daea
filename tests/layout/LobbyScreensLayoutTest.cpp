/*
 * Opens the account and lobby screens, and the pop-ups over them, on each device screen and checks
 * their layout. Each case in the table runs a scene, and the helpers then feed it the replies it
 * would get from the server or the host, so that lists are checked with rows in them. The loop
 * draws a last frame and calls expectCleanLayout. Candidates are provided before the scenes that
 * show them are created.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DeviceScreens.hpp"
#include "account/PasswordScene.hpp"
#include "account/PopUpLayer.hpp"
#include "account/RegisterWithUsScene.hpp"
#include "account/SignUpScene.hpp"
#include "account/SplashScene.hpp"
#include "account/UpdateDetailScene.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/Value.hpp"
#include "lobby/CMChallengeScene.hpp"
#include "lobby/CandidateSelectionScene.hpp"
#include "lobby/GameWithFriendScene.hpp"
#include "lobby/MenuScene.hpp"
#include "net/ServerRequest.hpp"

namespace layout_tests {
namespace {

using namespace caucora;

class LobbyScreensLayoutTest : public ScreenLayoutFixture {
protected:
    void openMenu(MenuScreen screen) {
        runScene(MenuScene::create(screen));
        frame();
    }
    // Twelve games with ids 100 to 111. The second argument is 2 for every third game and the next
    // two alternate, so the mix of rows repeats after six: game 100 gets 2, 0, 1 and game 101 gets
    // 1, 1, 2.
    void answerGamesList() {
        std::vector<std::string> games;
        for (int i = 0; i < 12; ++i) {
            games.push_back(game(std::to_string(100 + i), i % 3 == 0 ? 2 : 1, i % 2, 1 + i % 2,
                                 "Opponent With A Long Name " + std::to_string(i), "New Hampshire"));
        }
        answerGames(gamesReply(games));
        frame();
    }
    void answerStatistics() {
        // With no statistics request waiting there is nothing to answer, and the screen is checked
        // as it stands.
        if (pendingCount(kRequestGameStatsByCandidateAndCategory) == 0) return;
        std::string games, categories;
        for (int id = 1; id <= 3; ++id) {
            // The first element gets an empty prefix and later ones a comma, which keeps the
            // joined array valid JSON. The totals agree with each other: 7 won and 5 lost make 12
            // games.
            games += engine::formatString(R"(%s{"candidate_id":"%d","CandidateName":"Candidate %d",)"
                                          R"("totalGamewithThisCandidate":"12","totalWon":"7","totalLoss":"5"})",
                                          id == 1 ? "" : ",", id, id);
        }
        for (int c = 1; c <= 5; ++c) {
            categories += engine::formatString(R"(%s{"category_id":"%d","category_name":"Category %d",)"
                                               R"("totalGameofThisCat":"40","totalRightAnsOfCat":"31",)"
                                               R"("totalWrongAnsOfCat":"9"})",
                                               c == 1 ? "" : ",", c, c);
        }
        answerPending(kRequestGameStatsByCandidateAndCategory,
                      envelope(1, "", "\"GameStats\":[" + games + "],\"CategoryStats\":[" + categories + "]"));
        frame();
    }
    // Two steps in a fixed order: the host hands over the access token first, then the friends
    // request is answered. If the token reply is not taken, the list stays unanswered.
    void answerFriends() {
        if (!deliverHostReply("sendAccessToken", {{"id", "me-fb"}, {"FB_ACCESS_TOKEN", "token"}})) return;
        std::string list;
        for (int i = 0; i < 7; ++i) {
            // Seven friends, with availForGame alternating between 0 and 1. The candidate ids run
            // from 1 to 6 and start again at 1 for the seventh, so the case has to provide at
            // least six candidates.
            list += engine::formatString(R"(%s{"facebook_id":"fb%d","username":"Friend Number %d","availForGame":"%d",)"
                                         R"("candidate_id":"%d","candidate_name":"C"})",
                                         i == 0 ? "" : ",", i, i, i % 2, i % 6 + 1);
        }
        answerPending(kRequestFacebookFriendsOfUser, envelope(1, "ok", "\"FBFriends\":[" + list + "]"));
        frame();
    }
    // Adds the pop-up to the scene already running, so a screen must be opened first. The z value
    // has to put it above that screen's own children.
    void showPopUp(PType kind, int tag, int z) {
        PopUpLayer* popUp = PopUpLayer::create(kind);
        runningScene()->addChild(popUp, z, tag);
        frame();
    }
};

struct LobbyScreen {
    const char* name;
    std::function<void()> open;
};

TEST_P(LobbyScreensLayoutTest, EveryScreenIsLaidOutOnTheScreen) {
    const std::vector<LobbyScreen> screens = {
        {"create game",
         [this] {
             // Eleven is the smallest count at which this screen shows its "more" arrow and label,
             // so these are laid out too.
             provideCandidates(11);
             runScene(CMChallengeScene::create());
         }},
        {"games list",
         [this] {
             openMenu(kMenuScreenGamesList);
             answerGamesList();
         }},
        {"store", [this] { openMenu(kMenuScreenStore); }},
        {"statistics",
         [this] {
             openMenu(kMenuScreenStatistics);
             answerStatistics();
         }},
        {"settings", [this] { openMenu(kMenuScreenSettings); }},
        {"about", [this] { openMenu(kMenuScreenAbout); }},
        {"privacy policy", [this] { openMenu(kMenuScreenPrivacyPolicy); }},
        {"how to play", [this] { openMenu(kMenuScreenHowToPlay); }},
        {"friends",
         [this] {
             provideCandidates(6);
             runScene(GameWithFriendScene::create({{"User_ID", "42"}, {"Candidate_ID", "3"}, {"game_mode", "1"}}));
             answerFriends();
         }},
        {"candidate selection",
         [this] {
             provideCandidates(11);
             // Selection type 1 is the registration form of this screen, which carries the email
             // and password along.
             runScene(CandidateSelectionScene::create(
                 {{"SelectionType", 1}, {"email", "new@player.test"}, {"Password", "pw"}}));
         }},
        {"splash", [this] { runScene(SplashScene::create(0)); }},
        {"sign-up choice", [this] { runScene(SignUpScene::create()); }},
        {"registration", [this] { runScene(RegisterWithUsScene::create()); }},
        {"login", [this] { runScene(PasswordScene::create({}, kRegistrationLogin)); }},
        {"password", [this] {
             runScene(PasswordScene::create({{"email", "me@player.test"}, {"User_ID", "42"}}, kRegistrationSetPassword));
         }},
        {"profile", [this] { runScene(UpdateDetailScene::create()); }},
        {"voting offer",
         [this] {
             openMenu(kMenuScreenSettings);
             showPopUp(kPopUpVoting, 0, 100);
         }},
        {"password offer",
         [this] {
             openMenu(kMenuScreenSettings);
             showPopUp(kPopUpPassword, 0, 100);
         }},
        {"network failure",
         [this] {
             openMenu(kMenuScreenSettings);
             showPopUp(kPopUpNetworkFailure, kNetworkFailurePopUpTag, kNetworkFailurePopUpZOrder);
         }},
    };
    for (const LobbyScreen& screen : screens) {
        SCOPED_TRACE(screen.name);
        screen.open();
        frame();
        expectCleanLayout(screen.name);
    }
}

// Nineteen cases on three device screens make 57 layouts, reported as three tests.
INSTANTIATE_TEST_SUITE_P(DeviceScreens, LobbyScreensLayoutTest, testing::ValuesIn(kDeviceScreens), deviceScreenName);

}  // namespace
}  // namespace layout_tests
