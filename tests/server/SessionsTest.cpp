// Sessions: every request that names a player runs only with that player's live session;
// login, sign-up and the password set hand one out; logout and a password change end them;
// a linked Facebook id logs in only with proof.

#include "ServerFixture.hpp"

namespace server_tests {
namespace {

class Sessions : public ServerTest {
protected:
    // Ann with a password, a game against a bot, and Bob, each signed in.
    void SetUp() override {
        ServerTest::SetUp();
        ann = registerEmail("ann@example.com");
        bob = registerEmail("bob@example.com");
        ASSERT_TRUE(post("/user/setPassword", {{"password", "ann pw"}, {"userid", ann}}).ok());
        annGame = createGame(ann, "1").text("game_id");
        ASSERT_FALSE(annGame.empty());
    }

    Answer loginAnn() {
        return post("/user/login", {{"email", "ann@example.com"}, {"password", "ann pw"}, {"device_token", "t"},
                                    {"device_type", "1"}});
    }
    bool annIsSignedIn(const std::string& token) {
        return postWith("/game/getMyGames", body({{"user_id", ann}}), bearer(token)).ok();
    }

    std::string ann, bob, annGame;
};

struct NamedPlayer {
    const char* path;
    const char* member;
};

// Every path whose body names a player, with the member that names it.
const NamedPlayer kPathsNamingAPlayer[] = {
    {"/user/updateProfile", "user_id"},      {"/user/updateFBIdBetweenLogin", "user_id"},
    {"/user/facebookFriendsOfUser", "user_id"}, {"/user/UserLogout", "user_id"},
    {"/user/setPassword", "userid"},          {"/user/updateUserPowers", "user_id"},
    {"/game/createGame", "user_id"},          {"/game/playYourGame", "user_id"},
    {"/game/turnChange_After_WrongAnswer", "user_id"}, {"/game/deleteGame", "user_id"},
    {"/game/replayGame", "user_id"},          {"/game/get_my_result", "user_id"},
    {"/game/getMyGames", "user_id"},          {"/game/gameStatsByCandidateAndCategory", "user_id"},
    {"/game/badgeCountToZero", "user_id"},
};

TEST_F(Sessions, EveryPathNamingAPlayerNeedsThatPlayersSession) {
    const std::string annToken = sessionOf(ann);
    const std::string bobToken = sessionOf(bob);
    for (const NamedPlayer& p : kPathsNamingAPlayer) {
        SCOPED_TRACE(p.path);
        // A body that would act on Ann's account and game if it ran.
        const std::string text = body({{p.member, ann}, {"game_id", annGame}, {"coins", "100"}, {"plusminus", "0"},
                                       {"password", "taken over"}, {"email", "evil@example.com"},
                                       {"username", "Evil"}, {"facebook_id", "fb-evil"}, {"candidate_id", "1"},
                                       {"rightOrwrong", "1"}, {"game_mode", "1"}, {"device_token", ""}});
        for (const httplib::Headers& headers :
             {httplib::Headers{}, bearer(bobToken), bearer(std::string(64, 'a')), bearer("not-a-token"),
              httplib::Headers{{"Authorization", "Basic " + annToken}}}) {
            const Answer a = postWith(p.path, text, headers);
            EXPECT_EQ(a.status, 200);
            EXPECT_FALSE(a.ok()) << a.body;
            EXPECT_FALSE(a.text("successText").empty());
        }
    }
    // Nothing of Ann's changed: same coins, e-mail and password, her game still open.
    const Answer me = loginAnn();
    ASSERT_TRUE(me.ok()) << me.body;
    EXPECT_EQ(me.text("coins"), "100");
    EXPECT_EQ(me.text("email"), "ann@example.com");
    EXPECT_TRUE(annIsSignedIn(annToken));
    const Answer game = post("/game/playYourGame", {{"user_id", ann}, {"game_id", annGame}});
    EXPECT_EQ(game.text("game_status"), "0");
    // And her own session does all of it.
    EXPECT_TRUE(post("/game/badgeCountToZero", {{"user_id", ann}}).ok());
}

TEST_F(Sessions, SignInsHandOutTokensStoredOnlyAsDigests) {
    const Answer login = loginAnn();
    const Answer facebook = post("/user/register", {{"facebook_id", "fb-1"}, {"candidate_id", "2"},
                                                    {"loginwith", "1"}, {"access_token", "fb-token"}});
    const Answer password = post("/user/setPassword", {{"password", "again"}, {"userid", ann}});
    std::vector<std::string> tokens;
    for (const Answer* a : {&login, &facebook, &password}) {
        const std::string token = a->text("session_token");
        EXPECT_EQ(token.size(), 64u) << a->body;
        EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
        tokens.push_back(token);
    }
    EXPECT_NE(tokens[0], tokens[2]);
    // The database holds digests only, and the Facebook access token not at all.
    // The tokens were checked to be hex above, so they stand in the query as they are.
    EXPECT_EQ(storedValue("SELECT COUNT(*) FROM sessions s, users u WHERE s.token_hash IN ('" + tokens[0] + "', '" +
                          tokens[1] + "', '" + tokens[2] + "') OR u.facebook_token_hash = 'fb-token'"),
              "0");
}

TEST_F(Sessions, LogoutAndPasswordChangesEndSessions) {
    // Two devices of Ann's.
    const std::string first = loginAnn().text("session_token");
    const std::string second = loginAnn().text("session_token");
    ASSERT_TRUE(annIsSignedIn(first));

    // The password set ends both and hands out a fresh one.
    const Answer set = post("/user/setPassword", {{"password", "new pw"}, {"userid", ann}});
    ASSERT_TRUE(set.ok()) << set.body;
    EXPECT_FALSE(annIsSignedIn(first));
    EXPECT_FALSE(annIsSignedIn(second));
    const std::string fresh = set.text("session_token");
    EXPECT_TRUE(annIsSignedIn(fresh));

    // A profile form with a new password keeps the sender's session and ends the others.
    const std::string other = post("/user/login", {{"email", "ann@example.com"}, {"password", "new pw"}})
                                  .text("session_token");
    const Members profile = {{"user_id", ann}, {"email", "ann@example.com"}, {"username", "Ann"},
                             {"password", "newer pw"}};
    ASSERT_TRUE(postWith("/user/updateProfile", body(profile), bearer(fresh)).ok());
    EXPECT_TRUE(annIsSignedIn(fresh));
    EXPECT_FALSE(annIsSignedIn(other));
    // Sending the same password again ends nothing.
    const std::string kept = post("/user/login", {{"email", "ann@example.com"}, {"password", "newer pw"}})
                                 .text("session_token");
    ASSERT_TRUE(postWith("/user/updateProfile", body(profile), bearer(fresh)).ok());
    EXPECT_TRUE(annIsSignedIn(kept));

    // Logout ends every session of the player.
    ASSERT_TRUE(postWith("/user/UserLogout", body({{"user_id", ann}, {"device_token", "t"}}), bearer(fresh)).ok());
    EXPECT_FALSE(annIsSignedIn(fresh));
    EXPECT_FALSE(annIsSignedIn(kept));
    EXPECT_TRUE(post("/game/getMyGames", {{"user_id", bob}}).ok());  // Bob's stay
}

TEST_F(Sessions, ALinkedFacebookIdLogsInOnlyWithProof) {
    const auto facebookSignIn = [&](const std::string& accessToken, const httplib::Headers& headers) {
        return postWith("/user/register",
                        body({{"facebook_id", "fb-ann"}, {"candidate_id", "2"}, {"loginwith", "1"},
                              {"access_token", accessToken}, {"first_name", "Ann"}}),
                        headers);
    };
    // Ann links her Facebook id from her account.
    const Members link = {{"user_id", ann}, {"facebook_id", "fb-ann"}, {"access_token", "ann's fb token"}};
    ASSERT_TRUE(post("/user/updateFBIdBetweenLogin", link).ok());

    // Someone who only knows the id gets nothing, with no token, another one or Bob's session.
    for (const auto& [accessToken, headers] :
         std::vector<std::pair<std::string, httplib::Headers>>{{"", {}},
                                                               {"guessed", {}},
                                                               {"guessed", bearer(sessionOf(bob))}}) {
        const Answer a = facebookSignIn(accessToken, headers);
        EXPECT_FALSE(a.ok()) << a.body;
        EXPECT_TRUE(a.text("session_token").empty());
    }
    // The access token that was linked logs her in, as the Facebook flow of her device does.
    const Answer same = facebookSignIn("ann's fb token", {});
    ASSERT_TRUE(same.ok()) << same.body;
    EXPECT_EQ(same.text("user_id"), ann);
    // Her session proves her too, and makes a renewed access token the proof from then on.
    ASSERT_TRUE(facebookSignIn("renewed", bearer(sessionOf(ann))).ok());
    EXPECT_TRUE(facebookSignIn("renewed", {}).ok());
    EXPECT_FALSE(facebookSignIn("ann's fb token", {}).ok());

    // Bob cannot take the id over by linking it to himself.
    const Answer stolen = post("/user/updateFBIdBetweenLogin",
                               {{"user_id", bob}, {"facebook_id", "fb-ann"}, {"access_token", "x"}});
    EXPECT_FALSE(stolen.ok());
    EXPECT_NE(stolen.text("email"), "ann@example.com");
}

}  // namespace
}  // namespace server_tests
