// Account requests over HTTP: registration, login, profile, Facebook links and friends,
// passwords and their reset, user items.

#include <fstream>
#include <sstream>

#include "ServerFixture.hpp"

namespace server_tests {
namespace {

// Drives the account requests as a client would: a test registers a player, passes the returned id
// to later requests, and checks both the direct answer and what a later request reports. Logging
// in again is the usual way to read stored values back, so e-mail accounts must be given a
// password first. Where an answer cannot show the result, the tests read the store, the log or the
// mail outbox, and one test writes to the store to reach a limit.
class Accounts : public ServerTest {};

// A file that cannot be opened reads as an empty string, so the caller's searches fail instead of
// this function.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Only the address and the password vary between logins; the other fields are fixed values
// describing the app and the device.
Members loginBody(const std::string& email, const std::string& password) {
    return {{"email", email}, {"password", password}, {"appid", "2"}, {"device_token", "t"}, {"device_type", "1"},
            {"build_number", "1"}, {"version_number", "1.0"}};
}

TEST_F(Accounts, EmailSignUpThenPasswordThenLogin) {
    Answer check = post("/user/checkEmailExist", {{"email", "ann@example.com"}, {"appid", "2"}});
    ASSERT_TRUE(check.ok());
    ASSERT_TRUE(check["registerBit"].IsInt());
    // 1 means the address is still free to register; once it is taken the answer is 0.
    EXPECT_EQ(check["registerBit"].GetInt(), 1);

    const std::string id = registerEmail("ann@example.com", "3");
    // The other capitals must still find the account, so addresses are compared without regard to
    // case.
    check = post("/user/checkEmailExist", {{"email", "ANN@example.com"}, {"appid", "2"}});
    EXPECT_EQ(check["registerBit"].GetInt(), 0);
    EXPECT_FALSE(post("/user/register", {{"email", "ann@example.com"}, {"candidate_id", "1"}, {"loginwith", "0"}}).ok());

    // No password yet: an e-mail login cannot succeed until one is set.
    EXPECT_FALSE(post("/user/login", loginBody("ann@example.com", "anything")).ok());
    ASSERT_TRUE(post("/user/setPassword", {{"password", "s3cret pass"}, {"appid", "2"}, {"userid", id}}).ok());
    // The wrong password is the beginning of the right one, so a comparison that stopped early
    // would let it in. The refusal comes with HTTP status 200 and is told only in the body, along
    // with a text.
    const Answer wrong = post("/user/login", loginBody("ann@example.com", "s3cret"));
    EXPECT_EQ(wrong.status, 200);
    EXPECT_FALSE(wrong.ok());
    EXPECT_FALSE(wrong.text("successText").empty());

    const Answer login = post("/user/login", loginBody("ann@example.com", "s3cret pass"));
    ASSERT_TRUE(login.ok()) << login.body;
    EXPECT_EQ(login.text("user_id"), id);
    EXPECT_EQ(login.text("candidate_id"), "3");
    EXPECT_EQ(login.text("candidateName"), "Alina Okafor-Brandt");
    EXPECT_EQ(login.text("party_id"), "2");
    // A new player starts with 100 coins. Counts and ids are sent as text, while fb_flag is a
    // number.
    EXPECT_EQ(login.text("coins"), "100");
    ASSERT_TRUE(login["fb_flag"].IsNumber());
    EXPECT_EQ(login["fb_flag"].GetInt(), 0);
    // Most of these were never given a value here, yet each must be present as a string, not left
    // out or null.
    for (const char* member : {"email", "facebook_id", "first_name", "last_name", "age", "affilation", "gender",
                               "username", "state", "country", "city", "fifty_fifty", "pick_two", "skip_ques",
                               "add_time"}) {
        EXPECT_TRUE(login[member].IsString()) << member;
    }
    EXPECT_TRUE(post("/user/UserLogout", {{"user_id", id}, {"appid", "2"}, {"device_token", "t"}}).ok());
}

TEST_F(Accounts, PasswordsAreStoredAsSaltedHashesAndNeverLogged) {
    const std::string a = registerEmail("a@example.com");
    const std::string b = registerEmail("b@example.com");
    // Both players get the same password, so that the hashes can differ only through their salts.
    ASSERT_TRUE(post("/user/setPassword", {{"password", "same-password-1"}, {"userid", a}}).ok());
    ASSERT_TRUE(post("/user/setPassword", {{"password", "same-password-1"}, {"userid", b}}).ok());
    // A login as well, so that the log searched below covers checking a password and not just
    // setting one.
    ASSERT_TRUE(post("/user/login", loginBody("a@example.com", "same-password-1")).ok());

    const auto hashes = storedColumn("SELECT password_hash FROM users WHERE password_hash IS NOT NULL");
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_NE(hashes[0], hashes[1]);  // salted
    for (const std::string& h : hashes) {
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix.
        EXPECT_EQ(h.rfind("$argon2id$", 0), 0u) << h;
        EXPECT_EQ(h.find("same-password-1"), std::string::npos);
    }
    for (const std::string& line : logLines()) {
        EXPECT_EQ(line.find("same-password-1"), std::string::npos) << line;
        EXPECT_EQ(line.find("fb-token"), std::string::npos) << line;
    }
}

TEST_F(Accounts, ProfileUpdateStoresTheFormAndSetsThePassword) {
    const std::string id = registerEmail("pat@example.com");
    // The account has no password before this, so the login further down works only if the profile
    // form stored one.
    const Answer a = post("/user/updateProfile",
                          {{"first_name", "Pat"}, {"last_name", "Lee"}, {"email", "pat@example.com"},
                           {"password", "new-pass"}, {"facebook_id", ""}, {"appid", "2"}, {"candidate_id", "4"},
                           {"city", "Reno"}, {"state", "NV"}, {"country", "USA"}, {"gender", "Female"},
                           {"age", "33"}, {"affilation", "Independent"}, {"username", "patlee"}, {"user_id", id}});
    ASSERT_TRUE(a.ok()) << a.body;
    EXPECT_EQ(a.text("username"), "patlee");
    EXPECT_EQ(a.text("affilation"), "Independent");
    // The request carries just the candidate's id; the name in the answer is looked up from it.
    EXPECT_EQ(a.text("candidateName"), "Hector Valdane");
    EXPECT_TRUE(a["fb_flag"].IsNumber());
    EXPECT_TRUE(post("/user/login", loginBody("pat@example.com", "new-pass")).ok());
    // The user name and the password are required.
    EXPECT_FALSE(post("/user/updateProfile", {{"email", "pat@example.com"}, {"password", "x"}, {"user_id", id}}).ok());
    EXPECT_FALSE(post("/user/updateProfile", {{"email", "pat@example.com"}, {"username", "p"}, {"user_id", id}}).ok());
}

TEST_F(Accounts, FacebookPlayersAreFriendsAndASecondSignUpLogsBackIn) {
    const std::string ann = registerFacebook("fb-100", "Ann");
    const std::string bob = registerFacebook("fb-200", "Bob");
    // A Facebook id that is already known gives back the existing player's id instead of making a
    // second account.
    EXPECT_EQ(registerFacebook("fb-100", "Ann"), ann);

    const Members friendsOfAnn = {{"user_id", ann}, {"candidate_id", "2"}, {"appid", "2"}, {"access_token", "x"},
                                  {"game_mode", "1"}, {"facebook_id", "fb-100"}};
    Answer friends = post("/user/facebookFriendsOfUser", friendsOfAnn);
    ASSERT_TRUE(friends.ok()) << friends.body;
    // Exactly one entry: Bob is listed and Ann herself is not.
    ASSERT_EQ(friends["FBFriends"].Size(), 1u);
    const auto& f = friends["FBFriends"][0];
    EXPECT_STREQ(f["facebook_id"].GetString(), "fb-200");
    EXPECT_STREQ(f["username"].GetString(), "Bob T.");
    EXPECT_STREQ(f["availForGame"].GetString(), "1");
    EXPECT_STREQ(f["candidate_id"].GetString(), "2");
    EXPECT_STREQ(f["candidate_name"].GetString(), "Tobias Renwick");

    // The opponent is named by Facebook id, not by user id.
    const Answer game = createGame(ann, "1", "fb-200");
    ASSERT_TRUE(game.ok()) << game.body;
    EXPECT_EQ(game.text("opponent_username"), "Bob T.");
    friends = post("/user/facebookFriendsOfUser", friendsOfAnn);
    // The same request as before now answers "0", because the two have a game open; for the same
    // reason the next createGame is refused.
    EXPECT_STREQ(friends["FBFriends"][0]["availForGame"].GetString(), "0");
    EXPECT_FALSE(createGame(ann, "1", "fb-200").ok());
    EXPECT_FALSE(createGame(ann, "1", "fb-unknown").ok());
    EXPECT_FALSE(createGame(bob, "1", "fb-200").ok());  // not against oneself
}

TEST_F(Accounts, LinkingFacebookToAnEmailAccount) {
    const std::string id = registerEmail("link@example.com");
    // Gives this Facebook id an owner, so that the second link attempt below runs into another
    // player's account.
    registerFacebook("fb-taken", "Zoe");
    const Members link = {{"user_id", id}, {"facebook_id", "fb-new"}, {"appid", "2"}, {"email", ""},
                          {"access_token", "tok"}, {"gender", "Male"}, {"first_name", "Lin"}, {"last_name", "K"}};
    const Answer linked = post("/user/updateFBIdBetweenLogin", link);
    ASSERT_TRUE(linked.ok()) << linked.body;
    // An account with only an e-mail address has 0 here, as the login test above checks.
    EXPECT_EQ(linked["fb_flag"].GetInt(), 1);
    EXPECT_EQ(linked.text("first_name"), "Lin");
    Members taken = link;
    // Index 1 is the facebook_id pair, so the order of the fields in link matters.
    taken[1].second = "fb-taken";
    EXPECT_FALSE(post("/user/updateFBIdBetweenLogin", taken).ok());
}

TEST_F(Accounts, ResetMailsALinkThatSetsANewPasswordOnce) {
    const std::string id = registerEmail("forgot@example.com");
    ASSERT_TRUE(post("/user/setPassword", {{"password", "old-password"}, {"userid", id}}).ok());
    // An address without an account is refused, and the token search below relies on no mail
    // having been written for it.
    EXPECT_FALSE(post("/user/resetPassword", {{"email", "nobody@example.com"}}).ok());
    ASSERT_TRUE(post("/user/resetPassword", {{"email", "forgot@example.com"}, {"appid", "2"}}).ok());

    const std::string mail = readFile(server->mailOutbox());
    namespace fs = std::filesystem;
    // Readable and writable by the owner alone (0600), since the mails hold working reset tokens.
    // The mask leaves out the set-id and sticky bits.
    EXPECT_EQ(fs::status(server->mailOutbox()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(mail.find("To: forgot@example.com"), std::string::npos);
    EXPECT_EQ(mail.find("old-password"), std::string::npos);
    const auto at = mail.find("token=");
    ASSERT_NE(at, std::string::npos);
    // Skips the 6 characters of "token=" and takes the 64 of the token itself.
    const std::string token = mail.substr(at + 6, 64);

    // Opening the page must not use the token up: the form sent afterwards still needs it.
    auto page = get("/user/reset_password?token=" + token);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<form"), std::string::npos);

    httplib::Client client("127.0.0.1", server->port());
    // The form goes out as plain form fields, and its outcome is read from the HTTP status: 200
    // the first time, 400 once the token has been used.
    auto done = client.Post("/user/reset_password", httplib::Params{{"token", token}, {"password", "brand-new"}});
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status, 200);
    EXPECT_TRUE(post("/user/login", loginBody("forgot@example.com", "brand-new")).ok());
    EXPECT_FALSE(post("/user/login", loginBody("forgot@example.com", "old-password")).ok());
    auto again = client.Post("/user/reset_password", httplib::Params{{"token", token}, {"password", "other"}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 400);
}

TEST_F(Accounts, UserItemsAddAndTakeAwayButNeverGoBelowZero) {
    const std::string id = registerEmail("shop@example.com");
    // Needed only for the login that reads the counts back.
    ASSERT_TRUE(post("/user/setPassword", {{"password", "pw"}, {"userid", id}}).ok());
    // A plusminus of "0" takes away and "1" adds: 100 coins less 30 leave 70, and pick_two goes
    // from 3 to 4.
    ASSERT_TRUE(post("/user/updateUserPowers", {{"user_id", id}, {"coins", "30"}, {"plusminus", "0"}}).ok());
    ASSERT_TRUE(post("/user/updateUserPowers", {{"user_id", id}, {"pick_two", "1"}, {"plusminus", "1"}}).ok());
    // Taking more than the player has is accepted and leaves 0; the request is not refused.
    ASSERT_TRUE(post("/user/updateUserPowers", {{"user_id", id}, {"add_time", "50"}, {"plusminus", "0"}}).ok());
    const Answer me = post("/user/login", loginBody("shop@example.com", "pw"));
    EXPECT_EQ(me.text("coins"), "70");
    EXPECT_EQ(me.text("pick_two"), "4");
    EXPECT_EQ(me.text("add_time"), "0");
    // Exactly one item, a decimal count and a 0/1 sign.
    EXPECT_EQ(post("/user/updateUserPowers", {{"user_id", id}, {"plusminus", "1"}}).status, 400);
    // Malformed requests get status 400, unlike a refused login, which answers 200.
    EXPECT_EQ(post("/user/updateUserPowers", {{"user_id", id}, {"coins", "1"}, {"pick_two", "1"}, {"plusminus", "1"}}).status, 400);
    // The direction belongs in plusminus, so a signed count is not accepted.
    EXPECT_EQ(post("/user/updateUserPowers", {{"user_id", id}, {"coins", "-5"}, {"plusminus", "1"}}).status, 400);
    EXPECT_EQ(post("/user/updateUserPowers", {{"user_id", id}, {"coins", "5"}, {"plusminus", "2"}}).status, 400);
}

TEST_F(Accounts, UserItemsStopAtTheLargestCountTheClientHolds) {
    const std::string id = registerEmail("rich@example.com");
    ASSERT_TRUE(post("/user/setPassword", {{"password", "pw"}, {"userid", id}}).ok());
    const auto setNearTheLimit = [&] {
        // The limit is 2147483647, the largest signed 32-bit value. Coins start 7 below it and
        // pick_two 647 below, so adding 100000 to either would pass it. Written straight to the
        // store, as no request sets a count outright.
        changeStore("UPDATE users SET coins = 2147483640, pick_two = 2147483000 WHERE id = " + id);
    };
    setNearTheLimit();
    ASSERT_TRUE(post("/user/updateUserPowers", {{"user_id", id}, {"coins", "100000"}, {"plusminus", "1"}}).ok());
    ASSERT_TRUE(post("/user/updateUserPowers", {{"user_id", id}, {"pick_two", "100000"}, {"plusminus", "1"}}).ok());
    Answer me = post("/user/login", loginBody("rich@example.com", "pw"));
    EXPECT_EQ(me.text("coins"), "2147483647");
    EXPECT_EQ(me.text("pick_two"), "2147483647");

    // The coins for a win stop there too: every right in one second beats any bot's run.
    setNearTheLimit();
    // The coins were put back to 7 below the limit first; left at the limit, they would read the
    // same whether or not the win paid anything.
    const std::string game = createGame(id, "2").text("game_id");
    ASSERT_TRUE(reportRun(id, game, 25, 1).ok());
    me = post("/user/login", loginBody("rich@example.com", "pw"));
    EXPECT_EQ(me.text("coins"), "2147483647");
}

}  // namespace
}  // namespace server_tests
