// The common frame of every request: what goes on the wire, how replies are routed to the
// delegate, retries, the waiting pop-up, stale delegates and secrets in the log.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "account/PopUpLayer.hpp"
#include "app/CMSceneParent.hpp"
#include "engine/Director.hpp"
#include "engine/HttpClient.hpp"
#include "engine/HttpRequest.hpp"
#include "engine/HttpResponse.hpp"
#include "net/IdempotencyKey.hpp"
#include "net/JsonRead.hpp"
#include "net/RequestBody.hpp"
#include "net/SecretMask.hpp"
#include "net/ServerListener.hpp"
#include "support/RecordingServerDelegate.hpp"
#include "support/ServerFixture.hpp"

using namespace caucora;
using testing_support::RecordingServerDelegate;

namespace {

// Drives the ServerListener singleton from a request to the call its delegate gets, with a
// recorded transport in place of the network. A test sends through the listener, looks at what the
// transport holds, then answers or fails the pending transfer and checks the delegate, the waiting
// pop-up or the log. Delegate and pop-up flag live in the listener and outlast a single request,
// so the order of calls within a test matters. The secret-mask tests need no listener, and the
// tests on reply memory call the listener's completion callback directly.
class ServerListenerTest : public testing_support::ServerFixture {
protected:
    // The waiting pop-up is looked up among the children of the running scene, so a scene has to
    // run before a request is sent.
    void SetUp() override {
        ServerFixture::SetUp();
        runScene(CMSceneParent::create());
    }

    // Asks for the instance on each call and keeps no reference, since one test destroys the
    // listener halfway.
    static ServerListener& listener() { return *ServerListener::getInstance(); }

    // The value of the "Idempotency-Key" header of a transfer ("" when it has none).
    static std::string idempotencyKeyOf(const engine::HttpTransfer& transfer) {
        return headerValue(transfer, "Idempotency-Key");
    }
    // Returns the first header whose line starts with the name, a colon and a space. Because the
    // colon is part of the prefix, a longer header name that merely begins the same way does not
    // match. The comparison is case-sensitive.
    static std::string headerValue(const engine::HttpTransfer& transfer, const std::string& name) {
        const std::string prefix = name + ": ";
        for (const std::string& line : transfer.headers) {
            // With start position 0, rfind can match only at the beginning of the line, which
            // makes it a starts-with test that does not search the rest.
            if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
        }
        return {};
    }
    // The idempotency keys of every transfer of `kind`, oldest first.
    std::vector<std::string> keysSent(int kind) const {
        // A transfer without the header still adds an entry, an empty string, so the size of the
        // result equals the number of transfers of that kind, retries included.
        std::vector<std::string> keys;
        // The cast lets this const helper call transport(); it only reads the list.
        for (const auto& sent : const_cast<ServerListenerTest*>(this)->transport().sent()) {
            if (sent.tag() == std::to_string(kind)) keys.push_back(idempotencyKeyOf(sent.transfer));
        }
        return keys;
    }

    // Sends a request of `kind` through the builder that owns it.
    static void send(ServerRequest kind, engine::ValueMap values = {{"User_ID", "42"}}) {
        if (accountRequestBody(values, kind)) {
            listener().requestForRegister(values, kind);
        } else {
            listener().requestForGame(values, kind == kRequestUpdateUserPowers ? R"({"user_id":"42"})" : "", kind);
        }
    }
};

// Follows one login through the wire format. The expected body comes from the builder itself,
// since its exact text is pinned in the body tests; here it matters that the listener passes it on
// unchanged. The static members are compared with the same transfer, so they must describe the
// request that was really sent.
TEST_F(ServerListenerTest, PostsTheBodyWithTheJsonHeaderAndTheKindAsTag) {
    const engine::ValueMap values{{"email", "a@b.c"}, {"Password", "pw"}};
    listener().requestForRegister(values, kRequestLogin);

    ASSERT_EQ(transport().sent().size(), 1u);
    const auto& transfer = transport().sent().front().transfer;
    EXPECT_EQ(transfer.method, engine::HttpRequest::Method::POST);
    EXPECT_EQ(transfer.url, std::string(kServerUrl) + "/user/login");
    // Beside the JSON header, the request's idempotency key; no session yet, so no Authorization.
    ASSERT_EQ(transfer.headers.size(), 2u);
    EXPECT_EQ(transfer.headers[0], "Content-Type: application/json; charset=utf-8");
    EXPECT_TRUE(isIdempotencyKey(idempotencyKeyOf(transfer))) << transfer.headers[1];
    EXPECT_EQ(transfer.tag, "2");
    EXPECT_TRUE(transfer.isQueued());
    EXPECT_EQ(transfer.bodyText(), *accountRequestBody(values, kRequestLogin));
    // The class-wide record of the last request.
    EXPECT_EQ(ServerListener::jsonsting, transfer.bodyText());
    EXPECT_EQ(ServerListener::requestUrlJson, transfer.url);
    EXPECT_EQ(ServerListener::requestTypeForJson, kRequestLogin);
    EXPECT_EQ(ServerListener::retryCount, 0);
}

// Each request is answered before the next one goes out, so the last transfer sent belongs to the
// kind under test. The final count of transfers equals the number of rows, which rules out retries
// and duplicates.
TEST_F(ServerListenerTest, EveryKindGoesToItsPath) {
    const std::pair<ServerRequest, const char*> paths[] = {
        {kRequestGetQuestions, "/game/getQuestions"},
        {kRequestRegister, "/user/register"},
        {kRequestLogin, "/user/login"},
        {kRequestGetPartiesCandidates, "/user/getParties_Candidates"},
        {kRequestGetMyGames, "/game/getMyGames"},
        {kRequestCreateGame, "/game/createGame"},
        {kRequestPlayYourGame, "/game/playYourGame"},
        {kRequestTurnChangeAfterWrongAnswer, "/game/turnChange_After_WrongAnswer"},
        {kRequestGameStatsByCandidateAndCategory, "/game/gameStatsByCandidateAndCategory"},
        {kRequestUpdateFBIdBetweenLogin, "/user/updateFBIdBetweenLogin"},
        {kRequestDeleteGame, "/game/deleteGame"},
        {kRequestFacebookFriendsOfUser, "/user/facebookFriendsOfUser"},
        {kRequestBadgeCountToZero, "/game/badgeCountToZero"},
        {kRequestUpdateUserPowers, "/user/updateUserPowers"},
        {kRequestUpdateProfile, "/user/updateProfile"},
        {kRequestGetLatestVersion, "/user/getLatestVersion"},
        {kRequestUserLogout, "/user/UserLogout"},
        {kRequestCheckEmailExist, "/user/checkEmailExist"},
        {kRequestSetPassword, "/user/setPassword"},
        {kRequestResetPassword, "/user/resetPassword"},
        {kRequestReplayGame, "/game/replayGame"},
        {kRequestGetMyResult, "/game/get_my_result"},
        {kRequestCheckAppDetail, "/game/checkAppDetail"},
    };
    for (const auto& [kind, path] : paths) {
        SCOPED_TRACE(path);
        send(kind);
        ASSERT_NE(transport().lastSent(), nullptr);
        EXPECT_EQ(transport().lastSent()->url(), std::string(kServerUrl) + path);
        answerPending(kind, envelope(1));
    }
    EXPECT_EQ(transport().sent().size(), std::size(paths));
}

// The builder returns an empty optional for a kind it does not own, and the listener must then
// stop before it sends anything or shows a pop-up that no reply would ever remove.
TEST_F(ServerListenerTest, AKindSentThroughTheOtherBuilderIsNotSent) {
    listener().requestForRegister({}, kRequestGetMyGames);
    listener().requestForGame({}, "", kRequestLogin);
    EXPECT_TRUE(transport().sent().empty());
    EXPECT_EQ(waitingPopUp(), nullptr);
}

// A reply to feed in, with the number of calls of each sort that the delegate must get for it. A
// row may expect several calls or none.
struct RouteCase {
    const char* name;
    ServerRequest kind;
    long status;
    std::string body;
    int completes, failures, errors;
    std::string successText;  // of the complete or error call
};

// Three things decide the route. A status of 200 with a readable envelope leads to complete or
// error by its successCode. An error status counts a failure first, and a body that is not empty
// is still read: the HTML page at 500 adds a second failure, an envelope adds an error call, and
// the empty 404 stays at one. Finally the kind can overrule the envelope: questions complete even
// with successCode 0 and carry an empty text, while badge count and powers replies reach the
// delegate with no call at all.
TEST_F(ServerListenerTest, RoutesEachReplyByStatusEnvelopeAndKind) {
    const std::string welcome = envelope(1, "Welcome", R"("user":{"id":"42"})");
    const RouteCase cases[] = {
        {"success", kRequestLogin, 200, welcome, 1, 0, 0, "Welcome"},
        {"refused", kRequestLogin, 200, envelope(0, "Wrong password"), 0, 0, 1, "Wrong password"},
        {"text not a string", kRequestLogin, 200, R"({"successCode":1,"successText":7})", 1, 0, 0, ""},
        {"text missing", kRequestLogin, 200, R"({"successCode":0})", 0, 0, 1, ""},
        {"questions without envelope", kRequestGetQuestions, 200, R"({"questions":[]})", 1, 0, 0, ""},
        {"questions refused", kRequestGetQuestions, 200, envelope(0, "no"), 1, 0, 0, ""},
        {"badge count refused", kRequestBadgeCountToZero, 200, envelope(0, "no"), 0, 0, 0, ""},
        {"badge count", kRequestBadgeCountToZero, 200, envelope(1, "ok"), 0, 0, 0, ""},
        {"powers refused", kRequestUpdateUserPowers, 200, envelope(0, "no"), 0, 0, 0, ""},
        {"empty body", kRequestLogin, 200, "", 0, 1, 0, ""},
        {"sent, no complete reply", kRequestCreateGame, 0, "", 0, 1, 0, ""},
        {"not JSON", kRequestLogin, 200, "<html>oops</html>", 0, 1, 0, ""},
        {"truncated", kRequestLogin, 200, welcome.substr(0, 20), 0, 1, 0, ""},
        {"server error, not JSON", kRequestLogin, 500, "<html>oops</html>", 0, 2, 0, ""},
        {"server error with envelope", kRequestLogin, 500, envelope(0, "Down"), 0, 1, 1, "Down"},
        {"server error, empty", kRequestLogin, 404, "", 0, 1, 0, ""},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new delegate for each row, so that its counters start at zero and nothing carries over
        // from the row before.
        RecordingServerDelegate delegate;
        delegate.listen();
        send(c.kind);
        answerPending(c.kind, c.body, c.status);
        EXPECT_EQ(delegate.completes.size(), static_cast<std::size_t>(c.completes));
        EXPECT_EQ(delegate.failures, c.failures);
        EXPECT_EQ(delegate.errors.size(), static_cast<std::size_t>(c.errors));
        // The size check above does not stop the test when it fails, so this guard keeps a missing
        // call from becoming an out-of-range access.
        if (!delegate.completes.empty()) {
            EXPECT_EQ(delegate.completes[0].json, c.body);
            EXPECT_EQ(delegate.completes[0].successText, c.successText);
            EXPECT_EQ(delegate.completes[0].tag, c.kind);
        }
        if (!delegate.errors.empty()) {
            EXPECT_EQ(delegate.errors[0].tag, c.kind);
            EXPECT_EQ(delegate.errors[0].successText, c.successText);
        }
        EXPECT_EQ(waitingPopUp(), nullptr);
    }
}

// An offline request is dropped silently, not reported as a failure. frame() gives any deferred
// delivery a chance to happen before the delegate's zero calls are checked.
TEST_F(ServerListenerTest, OfflineNothingIsSentShownOrDelivered) {
    setNetworkStatus(false);
    RecordingServerDelegate delegate;
    delegate.listen();
    send(kRequestGetMyGames);
    frame();
    EXPECT_TRUE(transport().sent().empty());
    EXPECT_EQ(waitingPopUp(), nullptr);
    EXPECT_EQ(delegate.calls(), 0u);
}

// One first try and three repeats make four transfers. The delegate hears nothing in between; the
// single failure comes when the fourth try has failed too. The pop-up goes with the first failed
// try and does not come back for the repeats.
TEST_F(ServerListenerTest, ARequestNeverReachingTheServerIsTriedFourTimesThenReportedAsAFailure) {
    RecordingServerDelegate delegate;
    delegate.listen();
    send(kRequestGetMyGames);
    ASSERT_NE(waitingPopUp(), nullptr);
    failPending(kRequestGetMyGames);
    EXPECT_EQ(waitingPopUp(), nullptr) << "removed after the first -1";
    EXPECT_EQ(ServerListener::retryCount, 1);
    failPending(kRequestGetMyGames);
    failPending(kRequestGetMyGames);
    // The fourth failure uses up the last repeat, so nothing may be pending afterwards.
    failPending(kRequestGetMyGames);

    const std::vector<std::string> bodies = sentBodies(kRequestGetMyGames);
    ASSERT_EQ(bodies.size(), 4u);
    for (const std::string& body : bodies) EXPECT_EQ(body, bodies.front());
    EXPECT_EQ(pendingCount(kRequestGetMyGames), 0u);
    // The waiting screen hears of the give-up, once: silence would leave it waiting for ever.
    EXPECT_EQ(delegate.failures, 1);
    EXPECT_EQ(delegate.calls(), 1u);
    EXPECT_EQ(waitingPopUp(), nullptr);
    // Every try is the same logical request: the server applies at most one of them.
    const std::vector<std::string> keys = keysSent(kRequestGetMyGames);
    ASSERT_EQ(keys.size(), 4u);
    for (const std::string& key : keys) EXPECT_EQ(key, keys.front());
}

// The counterpart of the repeated request. failPending stands for a request that never reached the
// server, which can be repeated without doing anything twice. Here the request did go out and just
// the reply is missing, so a repeat might create a second game. The listener has to tell these two
// failures apart.
TEST_F(ServerListenerTest, ARequestThatWentOutButGotNoReplyIsAFailureAndNotSentAgain) {
    RecordingServerDelegate delegate;
    delegate.listen();
    send(kRequestCreateGame);
    ASSERT_NE(waitingPopUp(), nullptr);
    transport().failAfterSending(*transport().findPendingByTag(std::to_string(kRequestCreateGame)));
    frame();
    EXPECT_EQ(sentCount(kRequestCreateGame), 1u) << "the server may have created the game already";
    EXPECT_EQ(delegate.failures, 1);
    EXPECT_EQ(delegate.calls(), 1u);
    EXPECT_EQ(waitingPopUp(), nullptr);
}

// Four separate turn reports. The first two have the same content and still need different keys,
// otherwise the server would take the second for a repeat of the first. The third brings a valid
// key of its own, which must be used as it is. The fourth brings text that is not a key, and this
// must not reach the header.
TEST_F(ServerListenerTest, EachLogicalRequestHasAKeyOfItsOwnUnlessTheCallerGivesItsFirstOne) {
    const std::string given = "0123456789abcdef0123456789abcdef";
    send(kRequestTurnChangeAfterWrongAnswer, {{"User_ID", "42"}});
    answerPending(kRequestTurnChangeAfterWrongAnswer, envelope(1));
    send(kRequestTurnChangeAfterWrongAnswer, {{"User_ID", "42"}});
    answerPending(kRequestTurnChangeAfterWrongAnswer, envelope(1));
    send(kRequestTurnChangeAfterWrongAnswer, {{"User_ID", "42"}, {kIdempotencyKeyValue, given}});
    answerPending(kRequestTurnChangeAfterWrongAnswer, envelope(1));
    send(kRequestTurnChangeAfterWrongAnswer, {{"User_ID", "42"}, {kIdempotencyKeyValue, "0123 OR 1=1"}});
    answerPending(kRequestTurnChangeAfterWrongAnswer, envelope(1));

    const std::vector<std::string> keys = keysSent(kRequestTurnChangeAfterWrongAnswer);
    ASSERT_EQ(keys.size(), 4u);
    for (const std::string& key : keys) EXPECT_TRUE(isIdempotencyKey(key)) << key;
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_EQ(keys[2], given);
    EXPECT_NE(keys[3], given) << "a malformed key is replaced by a new one";
    // The key travels in its header only, never in the body the server reads.
    for (const std::string& body : sentBodies(kRequestTurnChangeAfterWrongAnswer)) {
        EXPECT_EQ(body.find(given), std::string::npos) << body;
        // Looks for the name of the value as well, so the malformed key of the fourth report
        // cannot slip into the body as an ordinary member either.
        EXPECT_EQ(body.find(kIdempotencyKeyValue), std::string::npos) << body;
    }
}

// Silencing the pop-up is meant for the next request. If a dropped request left the flag off, the
// silence would pass to an unrelated request later, and its player would wait without any sign of
// it. So each way of dropping a request must use up the flag just as a real one does.
TEST_F(ServerListenerTest, ADroppedRequestLeavesTheNextRealOneItsPopUp) {
    const std::pair<const char*, std::function<void()>> drops[] = {
        {"offline", [this] {
             // The network goes off just around this one send, so the request after it really goes
             // out.
             setNetworkStatus(false);
             send(kRequestGetMyGames);
             setNetworkStatus(true);
         }},
        {"wrong builder", [] { listener().requestForRegister({}, kRequestGetMyGames); }},
        {"wrong builder for a game kind", [] { listener().requestForGame({}, "", kRequestLogin); }},
    };
    for (const auto& [name, drop] : drops) {
        SCOPED_TRACE(name);
        listener().setShowWaitingScreen(false);
        drop();
        EXPECT_TRUE(transport().pending().empty());
        EXPECT_TRUE(listener().getShowWaitingScreen());
        send(kRequestGetMyGames);
        EXPECT_NE(waitingPopUp(), nullptr);
        answerPending(kRequestGetMyGames, envelope(1));
    }
}

// Two failed tries stay below the limit, and the answer to the third is delivered as if it were
// the first. Three transfers therefore lead to one complete call.
TEST_F(ServerListenerTest, ARetriedRequestIsDeliveredOnceItGetsThrough) {
    RecordingServerDelegate delegate;
    delegate.listen();
    send(kRequestGetMyGames);
    failPending(kRequestGetMyGames);
    failPending(kRequestGetMyGames);
    answerPending(kRequestGetMyGames, envelope(1, "games"));
    ASSERT_EQ(delegate.completes.size(), 1u);
    EXPECT_EQ(delegate.completes[0].tag, kRequestGetMyGames);
    EXPECT_EQ(sentCount(kRequestGetMyGames), 3u);
}

// The static members keep only the last request sent, so a repeat made from them could send the
// wrong one. The first half cannot show this, because the failed list is also the latest request.
// The second half can: the turn report fails while the game request is the latest, so a repeat
// from the static record would send the game twice and lose the report.
TEST_F(ServerListenerTest, EachFailedRequestIsSentAgainItselfNotTheLastOneSent) {
    RecordingServerDelegate delegate;
    delegate.listen();
    // The games list after a badge reset: the list fails, the list is asked again.
    send(kRequestBadgeCountToZero);
    send(kRequestGetMyGames);
    answerPending(kRequestBadgeCountToZero, envelope(1));
    failPending(kRequestGetMyGames);
    answerPending(kRequestGetMyGames, envelope(1, "games"));
    EXPECT_EQ(sentKinds(), (std::vector<int>{kRequestBadgeCountToZero, kRequestGetMyGames, kRequestGetMyGames}));
    ASSERT_EQ(delegate.completes.size(), 1u);
    EXPECT_EQ(delegate.completes[0].tag, kRequestGetMyGames);

    // A turn report that fails while the next request is queued is not lost.
    send(kRequestTurnChangeAfterWrongAnswer, {{"User_ID", "42"}, {"UPDATE_SCORE", "9"}});
    send(kRequestPlayYourGame);
    failPending(kRequestTurnChangeAfterWrongAnswer);
    answerPending(kRequestPlayYourGame, envelope(1, "game"));
    answerPending(kRequestTurnChangeAfterWrongAnswer, envelope(1, "turn"));
    EXPECT_EQ(sentCount(kRequestTurnChangeAfterWrongAnswer), 2u);
    EXPECT_EQ(sentCount(kRequestPlayYourGame), 1u);
    const std::vector<std::string> reports = sentBodies(kRequestTurnChangeAfterWrongAnswer);
    EXPECT_EQ(reports[0], reports[1]);
    // Games list, game and turn report make three. The badge reset was answered too, but its kind
    // is not passed on to the delegate.
    EXPECT_EQ(delegate.completes.size(), 3u);
}

// The flag returns to true when the request is sent and not when it is answered, which is why it
// is checked while the reply is still pending.
TEST_F(ServerListenerTest, SilencingThePopUpLastsForOneRequest) {
    listener().setShowWaitingScreen(false);
    send(kRequestGetMyGames);
    EXPECT_EQ(waitingPopUp(), nullptr);
    EXPECT_TRUE(listener().getShowWaitingScreen());
    answerPending(kRequestGetMyGames, envelope(1));
    send(kRequestGetMyGames);
    EXPECT_NE(waitingPopUp(), nullptr);
}

// These kinds show no pop-up although the flag is on. Each is answered before the next is sent, so
// one request cannot hide what another one does.
TEST_F(ServerListenerTest, SilentKindsShowNoPopUp) {
    for (ServerRequest kind : {kRequestGetQuestions, kRequestGetPartiesCandidates, kRequestBadgeCountToZero,
                               kRequestUpdateUserPowers, kRequestGetLatestVersion, kRequestCheckAppDetail}) {
        SCOPED_TRACE(kind);
        send(kind);
        EXPECT_EQ(waitingPopUp(), nullptr);
        answerPending(kind, envelope(1));
    }
}

// Pop-ups are not counted per request. The second request finds one on the scene and adds none,
// and the first reply removes it although the other request is still in flight.
TEST_F(ServerListenerTest, TwoRequestsInFlightShowOnePopUpThatTheFirstReplyRemoves) {
    send(kRequestGetMyGames);
    send(kRequestGameStatsByCandidateAndCategory);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    int popUps = 0;
    // The comparison yields 0 or 1, so the sum is the number of children with the pop-up's tag. A
    // lookup by tag alone would not reveal a second one.
    for (const engine::Node* child : scene->getChildren()) popUps += child->getTag() == kWaitingPopUpTag;
    EXPECT_EQ(popUps, 1);
    EXPECT_NE(dynamic_cast<PopUpLayer*>(waitingPopUp()), nullptr);
    EXPECT_EQ(waitingPopUp()->getLocalZOrder(), kWaitingPopUpZOrder);
    answerPending(kRequestGetMyGames, envelope(1));
    EXPECT_EQ(waitingPopUp(), nullptr);
}

// A screen layer that receives replies, as the game's screens do.
class ReplyLayer : public CMLayerParent, public RecordingServerDelegate {
public:
    static ReplyLayer* create() { return engine::createAutoreleased<ReplyLayer>(); }
    // Counts living layers, so a test can prove that a layer was destroyed and not just taken off
    // the screen.
    static int alive;
    ReplyLayer() { ++alive; }
    ~ReplyLayer() override { --alive; }
};
int ReplyLayer::alive = 0;

// The listener does not own its delegate, so a layer that dies has to be taken out of it. The
// check of the living count comes first: if something still held the layer, the late reply would
// reach a live object and the test would prove nothing.
TEST_F(ServerListenerTest, AReplyAfterItsScreenWasDestroyedReachesNobody) {
    engine::Scene* first = CMSceneParent::create();
    ReplyLayer* layer = ReplyLayer::create();
    first->addChild(layer);
    runScene(first);
    layer->listen();
    send(kRequestGetMyGames);

    runScene(CMSceneParent::create());  // the layer goes with its scene
    ASSERT_EQ(ReplyLayer::alive, 0);
    EXPECT_EQ(listener().getServerDelegate(), nullptr);
    answerPending(kRequestGetMyGames, envelope(1, "late"));  // the sanitizer run proves nothing touches it
}

// A 503 with an envelope normally gives two calls, a failure and then an error. This delegate
// deletes itself in the first, so the listener must look up its delegate again before the second
// and not go on with a pointer it read earlier.
TEST_F(ServerListenerTest, ADelegateThatGoesAwayDuringAFailureGetsNoFurtherCall) {
    class Vanishing : public RecordingServerDelegate {
    public:
        // Deleting itself requires that the object came from new, which is why it is not a local
        // variable like the other delegates.
        void serverListenerResponseFaliure() override { delete this; }
    };
    (new Vanishing)->listen();
    send(kRequestGetMyGames);
    answerPending(kRequestGetMyGames, envelope(0, "after the failure"), 503);
    EXPECT_EQ(listener().getServerDelegate(), nullptr);
}

// Delivery goes by the delegate set when the reply arrives, not by the one that was set when the
// request was sent.
TEST_F(ServerListenerTest, StopListeningEndsDelivery) {
    RecordingServerDelegate delegate;
    delegate.listen();
    send(kRequestGetMyGames);
    delegate.stopListening();
    answerPending(kRequestGetMyGames, envelope(1));
    EXPECT_EQ(delegate.calls(), 0u);
}

// Covers the places where secrets could be logged: the request body, the repeat after a failure,
// the body of an error reply, and a reply cut off inside the password. The last one matters
// because it is not valid JSON, so masking that depended on a successful parse would let it
// through.
TEST_F(ServerListenerTest, NoLogLineShowsAPasswordOrAToken) {
    listener().requestForRegister(
        {{"email", "a@b.c"}, {"Password", "s3cret!"}, {"FB_ACCESS_TOKEN", "tok-123"}, {"Device_Token", "push-456"}},
        kRequestRegister);
    failPending(kRequestRegister);  // the retry is logged too
    answerPending(kRequestRegister, R"({"successCode":0,"password":"s3cret!","access_token":"tok-123"})", 500);
    listener().requestForRegister({{"Password", "s3cret!"}, {"User_ID", "42"}}, kRequestSetPassword);
    answerPending(kRequestSetPassword, "{\"password\": \"s3cret!", 200);  // cut short

    // These two checks come first because the loop below would pass on an empty log. They prove
    // that the repeat was logged and that a masked password really appears.
    ASSERT_TRUE(logContains("Repeating call json:"));
    ASSERT_TRUE(logContains("\"password\":\"***\""));
    for (const std::string& line : logLines()) {
        EXPECT_EQ(line.find("s3cret!"), std::string::npos) << line;
        EXPECT_EQ(line.find("tok-123"), std::string::npos) << line;
        EXPECT_EQ(line.find("push-456"), std::string::npos) << line;
    }
}

// The mask works on text and leaves everything but the value as it was, spaces around the colon
// included. An escaped quote does not end a value, so p\"w disappears whole. An empty value stays
// empty, and a number is replaced by three stars without quotes. A value that never closes is
// masked to the end of the text and given a closing quote. The name must stand as a member: as the
// value of "note", or within another string, it triggers nothing.
TEST(SecretMaskTest, MasksSecretMembersOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"email":"a","password":"pw","access_token":"t"})", R"({"email":"a","password":"***","access_token":"***"})"},
        {R"({"device_token":"d","device_type":"1"})", R"({"device_token":"***","device_type":"1"})"},
        {R"({"password" : "p\"w", "x":1})", R"({"password" : "***", "x":1})"},
        {R"({"password":"","access_token":12345})", R"({"password":"","access_token":***})"},
        {R"({"note":"password","password":"pw"})", R"({"note":"password","password":"***"})"},
        {R"({"successCode":1,"session_token":"ab12"})", R"({"successCode":1,"session_token":"***"})"},
        {R"({"a":"\"password\":\"x"})", R"({"a":"\"password\":\"x"})"},  // inside a value: not a member
        {R"({"password":"never clo)", R"({"password":"***")"},
        {"no secrets here", "no secrets here"},
    };
    for (const auto& [text, masked] : cases) EXPECT_EQ(maskSecrets(text), masked) << text;
}

// mayHoldSecret is coarser than the mask: it looks for a secret name with its quotes on both sides
// and does not ask for a colon or a value. With 63 filler characters the opening quote sits at
// index 63 and the name begins at 64, so the match spans a 64-byte boundary; with 64 the whole
// match lies behind it. The false rows hold near misses, such as beginnings of names, names
// without quotes and a name cut off by the end of the text.
TEST(SecretMaskTest, FindsAQuotedSecretNameAnywhereInALongText) {
    const std::string filler(200, 'x');
    const std::pair<std::string, bool> cases[] = {
        {filler + R"("password":"pw")", true},
        {std::string(63, 'x') + R"("access_token")", true},  // straddles the scan's blocks
        {std::string(64, 'x') + R"("password")", true},
        {filler + R"("device_token":"d")" + filler, true},
        {filler + R"("successCode":1,"state_id":"3","session_token":"t")" + filler, true},
        {filler + R"("successCode":1,"state_id":"3","score":"4")" + filler, false},
        {filler + R"("password)", false},                      // the name never closes
        {filler + R"("pass" "access" "p" "a")" + filler, false},
        {filler + R"(password access_token)" + filler, false},  // not quoted
        {R"("access_token")", true},
        {"", false},
    };
    for (const auto& [text, holds] : cases) EXPECT_EQ(mayHoldSecret(text), holds) << text;
}

// Moves each name through 140 start positions, more than two blocks of 64 bytes, so that its
// quotes and letters fall on both sides of a boundary in turn. The three tails make the text end
// right after the member, one byte later, or more than a block later, because the end of the text
// is where a scan by blocks has to treat a remainder. A miss here would mean a secret going
// unmasked.
TEST(SecretMaskTest, FindsEverySecretNameWhereverTheScanBlocksFall) {
    for (const char* name : {"password", "access_token", "device_token", "session_token"}) {
        const std::string member = std::string("\"") + name + "\":\"v\"";
        for (std::size_t offset = 0; offset < 140; ++offset) {
            for (std::size_t after : {0u, 1u, 70u}) {
                const std::string text = std::string(offset, 'x') + member + std::string(after, 'x');
                ASSERT_TRUE(mayHoldSecret(text)) << name << " at " << offset << " + " << after;
            }
        }
    }
}

// Delivers `body` as the reply to a request of kind 4, as the HTTP client would.
void deliver(const std::string& body) {
    // Skips the transport and calls the listener the way a finished transfer would, so the reply
    // is handled before this function returns. That makes it possible to nest one reply within
    // another. The RefPtrs keep request and response alive for the length of the call.
    engine::RefPtr<engine::HttpRequest> request = engine::HttpRequest::create();
    request->setTag("4");
    engine::RefPtr<engine::HttpResponse> response = engine::HttpResponse::create(request.get());
    response->setStatusCode(200);
    response->setSucceeded(true);
    response->setBody(body);
    ServerListener::getInstance()->onHttpRetrieveRequestCompleted(engine::HttpClient::getInstance(), response.get());
}

// Builds a reply whose content follows from its size, so that a reader can rebuild it and compare.
// For two games the list is [{"game_id":"0"},{"game_id":"1"}]; the last id is always one less than
// the count.
std::string gamesReply(int games) {
    std::string list;
    for (int i = 0; i < games; ++i) {
        if (i) list += ',';
        list += R"({"game_id":")";
        list += std::to_string(i);
        list += "\"}";
    }
    return R"({"successCode":1,"successText":"ok","all_Games":[)" + list + "]}";
}

// Parses each reply it gets; a reply of a few games also makes another reply arrive while it is
// being told, and the last one can make the listener go away.
class ReadingDelegate : public ServerDelegate {
public:
    // The order of steps is the point. The reply is parsed first, then the disturbance happens, a
    // nested reply or the end of the listener, and only then are the parsed document and the text
    // read again. If either shared memory with the listener that was reused or released, the last
    // game's id or the comparison of the whole text would no longer fit, and -1 would be recorded
    // instead of the size.
    void serverResponseComplete(const std::string& json, std::string, int) override {
        rapidjson::Document document;
        const rapidjson::Value* games = ServerListener::readReply(json, document) ? json::findArray(document, "all_Games") : nullptr;
        const int size = games ? static_cast<int>(games->Size()) : -1;
        // exchange sets the counter to zero before deliver runs, so the nested reply cannot start
        // another one, even if it had three games itself.
        if (size == 3 && nestedGames > 0) deliver(gamesReply(std::exchange(nestedGames, 0)));
        if (destroyListener) ServerListener::destroyInstance();
        // The conditions are checked from left to right: a missing or empty list ends the
        // expression before the index size - 1 is used.
        const bool intact = games && size > 0 && json::readString((*games)[size - 1], "game_id") == std::to_string(size - 1);
        told.push_back(intact && json == gamesReply(size) ? size : -1);
    }
    // Failures and errors leave a negative mark of their own, so an unexpected call shows up in
    // the recorded list and can be told from a damaged reply.
    void serverListenerResponseFaliure() override { told.push_back(-2); }
    void serverResponseError(int, std::string) override { told.push_back(-3); }

    // Sizes in the order in which the calls finished, which for a nested reply means the inner one
    // before the outer one.
    std::vector<int> told;
    int nestedGames = 0;
    bool destroyListener = false;
};

// Small replies follow large ones and the other way round. If memory is kept from one reply to the
// next, a remainder of the 900 games must not show in the reply of two, and the 5000 must fit
// although less was needed before.
TEST_F(ServerListenerTest, RepliesOfAnySizeInARowEachReachTheScreenWhole) {
    ReadingDelegate delegate;
    listener().setServerDelegate(&delegate);
    for (const int games : {1, 900, 2, 900, 5000, 4}) deliver(gamesReply(games));
    EXPECT_EQ(delegate.told, (std::vector<int>{1, 900, 2, 900, 5000, 4}));
}

// The outer reply has three games because that is the size that triggers the nested one. The 800
// games are recorded before the 3, since the inner call returns while the outer one is still
// running, and the outer reply must still be intact after that.
TEST_F(ServerListenerTest, AReplyArrivingWhileAnotherIsToldLeavesTheFirstWhole) {
    ReadingDelegate delegate;
    listener().setServerDelegate(&delegate);
    deliver(gamesReply(600));  // the kept memory has grown
    delegate.nestedGames = 800;
    deliver(gamesReply(3));
    EXPECT_EQ(delegate.told, (std::vector<int>{600, 800, 3}));
}

// The callback runs inside a member function of the listener that it destroys. After it returns,
// the listener may not touch its own members, and the text and document being read must not have
// gone with it; the recorded 50 shows that they were still whole.
TEST_F(ServerListenerTest, ADelegateMayDestroyTheListenerWhileItIsTold) {
    ReadingDelegate delegate;
    listener().setServerDelegate(&delegate);
    delegate.destroyListener = true;
    deliver(gamesReply(50));
    EXPECT_EQ(delegate.told, std::vector<int>{50});
    EXPECT_EQ(ServerListener::getInstanceIfExists(), nullptr);
}

// The tag has 301 characters, too long for a line buffer of modest fixed size, and the log must
// show it complete. The number it spells also exceeds the built-in integer types, so handling the
// reply must not depend on the tag fitting into one.
TEST_F(ServerListenerTest, TheStatusLineHoldsATagOfAnyLength) {
    engine::RefPtr<engine::HttpRequest> request = engine::HttpRequest::create();
    const std::string tag = "4" + std::string(300, '0');
    request->setTag(tag);
    engine::RefPtr<engine::HttpResponse> response = engine::HttpResponse::create(request.get());
    response->setStatusCode(200);
    response->setSucceeded(true);
    response->setBody(envelope(1));
    listener().onHttpRetrieveRequestCompleted(engine::HttpClient::getInstance(), response.get());
    EXPECT_TRUE(logContains("HTTP Status Code: 200, tag = " + tag));
}

// Without a response there is no tag, status or body to go by, so nothing can be repeated or
// routed. The delegate still gets one failure and is not left waiting.
TEST_F(ServerListenerTest, AMissingResponseIsAFailure) {
    RecordingServerDelegate delegate;
    delegate.listen();
    listener().onHttpRetrieveRequestCompleted(engine::HttpClient::getInstance(), nullptr);
    EXPECT_EQ(delegate.failures, 1);
}

}  // namespace
