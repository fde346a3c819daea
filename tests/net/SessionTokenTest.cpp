// The session the channel keeps for the player: taken from the replies that hand one out,
// sent with every request, kept in an owner-only file of its own, forgotten at logout, and
// never logged.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CMSceneParent.hpp"
#include "engine/FileUtils.hpp"
#include "net/RequestBody.hpp"
#include "net/SessionToken.hpp"
#include "net/ServerListener.hpp"
#include "support/RecordingServerDelegate.hpp"
#include "support/ServerFixture.hpp"

using namespace caucora;
using testing_support::RecordingServerDelegate;

namespace {

// Both sessions are 64 characters long and lower case, the shape that the "too short" and "upper
// case" cases below break. They differ so that a test can tell which reply set the current
// session.
const std::string kFirst(64, 'a');
const std::string kSecond = std::string(32, '0') + std::string(32, 'f');

class SessionTokenTest : public testing_support::ServerFixture {
protected:
    // The base fixture is set up first, then a scene runs, and only then does the delegate listen,
    // so replies in the test bodies arrive with a screen and a listener in place.
    void SetUp() override {
        ServerFixture::SetUp();
        runScene(CMSceneParent::create());
        delegate_.listen();
    }

    // Sends any kind of request with one set of values, through the listener method that fits the
    // kind.
    static void send(ServerRequest kind) {
        const engine::ValueMap values{{"User_ID", "42"}, {"email", "a@b.c"}, {"Password", "pw"}};
        // The result only decides the route: a kind that has an account request body goes through
        // requestForRegister, the rest through requestForGame. The listener gets the values, not
        // this body.
        if (accountRequestBody(values, kind)) {
            ServerListener::getInstance()->requestForRegister(values, kind);
        } else {
            ServerListener::getInstance()->requestForGame(values, "", kind);
        }
    }
    // Sends a request of `kind` and answers it with `reply`.
    void exchange(ServerRequest kind, const std::string& reply, long status = 200) {
        // The request has to go out first, because answerPending replies to one that is already
        // waiting.
        send(kind);
        answerPending(kind, reply, status);
    }
    // The Authorization header of the newest request ("" when it had none).
    std::string lastAuthorization() {
        const auto* sent = transport().lastSent();
        // A marker of its own, so that "no request at all" cannot pass for "a request without the
        // header", which gives "".
        if (!sent) return "<nothing sent>";
        for (const std::string& line : sent->transfer.headers) {
            // rfind with position 0 is a prefix test. The prefix is 15 characters long, so
            // "Authorization: Bearer abc" gives "Bearer abc".
            if (line.rfind("Authorization: ", 0) == 0) return line.substr(15);
        }
        return {};
    }
    // What the next request carries.
    std::string authorizationSentNext() {
        // The probe is a kind that opens no session, so asking leaves the session as it was. The
        // header is read before the answer, and the answer keeps the probe from staying pending
        // into the next step.
        send(kRequestGetMyGames);
        std::string header = lastAuthorization();
        answerPending(kRequestGetMyGames, envelope(1));
        return header;
    }
    // The token goes into the JSON as it stands, without escaping, so a case can pass its own
    // escape sequences.
    static std::string tokenMember(const std::string& token) { return "\"session_token\":\"" + token + "\""; }

    RecordingServerDelegate delegate_;
};

TEST_F(SessionTokenTest, TheRepliesThatOpenASessionSetItAndEveryLaterRequestCarriesIt) {
    EXPECT_EQ(authorizationSentNext(), "") << "no session, no header";
    for (ServerRequest kind : {kRequestLogin, kRequestRegister, kRequestSetPassword}) {
        SCOPED_TRACE(kind);
        // Without this the session from the previous kind would still be there, and a kind that
        // sets nothing would pass.
        SessionToken::forget();
        exchange(kind, envelope(1, "ok", tokenMember(kFirst)));
        EXPECT_EQ(authorizationSentNext(), "Bearer " + kFirst);
    }
    // A password set that hands out a new session replaces the old one.
    exchange(kRequestSetPassword, envelope(1, "ok", tokenMember(kSecond)));
    EXPECT_EQ(authorizationSentNext(), "Bearer " + kSecond);
    EXPECT_EQ(SessionToken::current(), kSecond);
}

TEST_F(SessionTokenTest, RepliesThatHandOutNoUsableSessionChangeNothing) {
    // A known session to start from. The replies that must be ignored although their token is well
    // formed carry kSecond, so a wrongly accepted one shows as a change.
    exchange(kRequestLogin, envelope(1, "ok", tokenMember(kFirst)));
    struct Case {
        const char* name;
        ServerRequest kind;
        long status;
        std::string reply;
    };
    // The doubled backslashes in "a header injected" send JSON escapes, which become a real line
    // break only when the reply is parsed. "a path" is 3 + 61 = 64 characters, so its length is
    // right and only its characters are wrong.
    const Case cases[] = {
        {"a peer that knows no sessions", kRequestLogin, 200, envelope(1, "ok")},
        {"refused login", kRequestLogin, 200, envelope(0, "Wrong password", tokenMember(kSecond))},
        {"server error", kRequestLogin, 500, envelope(1, "ok", tokenMember(kSecond))},
        {"not a request that opens one", kRequestGetMyGames, 200, envelope(1, "ok", tokenMember(kSecond))},
        {"too short", kRequestLogin, 200, envelope(1, "ok", tokenMember("abc"))},
        {"upper case", kRequestLogin, 200, envelope(1, "ok", tokenMember(std::string(64, 'A')))},
        {"a header injected", kRequestLogin, 200, envelope(1, "ok", tokenMember(std::string(62, 'a') + "\\r\\nX: y"))},
        {"a path", kRequestLogin, 200, envelope(1, "ok", tokenMember("../" + std::string(61, 'a')))},
        {"not a string", kRequestLogin, 200, envelope(1, "ok", "\"session_token\":12")},
        {"a failed logout", kRequestUserLogout, 200, envelope(0, "no")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one session with no reset between them, since each must leave kFirst in
        // place for the next.
        exchange(c.kind, c.reply, c.status);
        EXPECT_EQ(SessionToken::current(), kFirst);
    }
    EXPECT_EQ(authorizationSentNext(), "Bearer " + kFirst);
}

TEST_F(SessionTokenTest, ALogoutForgetsTheSession) {
    exchange(kRequestLogin, envelope(1, "ok", tokenMember(kFirst)));
    // Sent and answered in two steps instead of through exchange, so the header can be read while
    // the logout is still waiting and the session still exists.
    send(kRequestUserLogout);
    EXPECT_EQ(lastAuthorization(), "Bearer " + kFirst) << "the logout itself names the session it ends";
    answerPending(kRequestUserLogout, envelope(1, "bye"));
    EXPECT_EQ(SessionToken::current(), "");
    EXPECT_EQ(authorizationSentNext(), "");
}

TEST_F(SessionTokenTest, TheSessionIsKeptInAnOwnerOnlyFileOutsideTheStoredSettings) {
    exchange(kRequestLogin, envelope(1, "ok", tokenMember(kFirst)));
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + SessionToken::kFileName;
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask drops the file type bits from st_mode. What is left, 0600, is read and write for
    // the owner and nothing for group or others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(path), kFirst);
    // The settings store and the rest of the folder hold no copy; no temporary is left.
    for (const auto& entry : std::filesystem::directory_iterator(engine::FileUtils::getInstance()->getWritablePath())) {
        // The session file itself is the one place where the token belongs, and folders have no
        // text to search.
        if (entry.path() == path || !entry.is_regular_file()) continue;
        EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(entry.path().string()).find(kFirst),
                  std::string::npos)
            << entry.path();
        // Looks for the name anywhere in the file name, so a leftover such as the session's name
        // with a suffix is caught as well.
        EXPECT_EQ(entry.path().filename().string().find(SessionToken::kFileName), std::string::npos) << entry.path();
    }
    // A file spoilt from outside is no session.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(kFirst + "\nX-Evil: 1", path));
    EXPECT_EQ(SessionToken::current(), "");
    EXPECT_EQ(authorizationSentNext(), "");
}

TEST_F(SessionTokenTest, TheSessionNeverReachesTheLog) {
    exchange(kRequestLogin, envelope(1, "ok", tokenMember(kFirst)));
    // The failed reply sets no session, but its token must be kept out of the log all the same.
    exchange(kRequestSetPassword, envelope(1, "ok", tokenMember(kSecond)), 500);
    send(kRequestGetMyGames);
    failPending(kRequestGetMyGames);  // the retry is logged too
    answerPending(kRequestGetMyGames, envelope(1));
    // Proves that a reply with a session was logged, with its value masked. Without it the loop
    // below would pass on an empty log.
    ASSERT_TRUE(logContains("\"session_token\":\"***\""));
    for (const std::string& line : logLines()) {
        EXPECT_EQ(line.find(kFirst), std::string::npos) << line;
        EXPECT_EQ(line.find(kSecond), std::string::npos) << line;
    }
}

}  // namespace
