#pragma once
// The fixture of every test that talks to the game server: the game fixture plus the scripted
// HTTP transport, the server and Graph hosts pointed at test names, and helpers that answer
// requests by kind, read the bodies sent, deliver host replies and make pictures.
//
// Requests are found by kind: a JSON request's tag is its kind in decimal. The HTTP client
// sends queued requests one at a time, so of the JSON requests only the oldest is pending at
// the transport; the next appears once it has been answered. Answers are routed at once
// (the helpers run one frame), so after `answerPending` the delegate has been called.
//
//   class MyScreenTest : public testing_support::ServerFixture {};
//
//   TEST_F(MyScreenTest, LoadsTheGames) {
//       runScene(MenuScene::create(kMenuScreenGamesList));
//       ASSERT_EQ(sentCount(caucora::kRequestGetMyGames), 1u);
//       EXPECT_EQ(lastBodyJson(caucora::kRequestGetMyGames)["user_id"], "42");
//       answerPending(caucora::kRequestGetMyGames, envelope(1, "ok", R"("all_Games":[])"));
//       ...
//   }

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "app/HostMessage.hpp"
#include "testing/FakeHttpTransport.hpp"
#include "support/GameFixture.hpp"

namespace engine {
class Node;
}  // namespace engine

namespace testing_support {

class ServerFixture : public GameFixture {
protected:
    static constexpr const char* kServerUrl = "https://server.test";
    static constexpr const char* kGraphHost = "https://graph.test";

    void SetUp() override;
    void TearDown() override;

    engine::FakeHttpTransport& transport() { return *transport_; }

    // ---- JSON requests, by kind ----

    // Answers the oldest pending request of `kind` with an HTTP status and body, then runs one
    // frame so that the reply is routed. False (with a test failure) when none is pending.
    bool answerPending(int kind, const std::string& json, long status = 200);
    // The same with a failure: status −1 means the server was never reached (the channel
    // retries it); 0 that the request went out and no complete reply came back (a time-out:
    // a failure, never re-sent); any other status is an HTTP error that carries `body`.
    bool failPending(int kind, long status = -1, const std::string& body = "");
    // A reply envelope: {"successCode":code,"successText":text} plus `extraMembers`, raw JSON
    // members such as R"("game":{"id":"7"})" appended after them.
    static std::string envelope(int successCode, const std::string& successText = "",
                                const std::string& extraMembers = "");

    // Every body sent for `kind`, oldest first, retries included.
    std::vector<std::string> sentBodies(int kind) const;
    std::size_t sentCount(int kind) const { return sentBodies(kind).size(); }
    // The newest body sent for `kind` ("" when none) and the same parsed (a test failure when
    // it is not a JSON object).
    std::string lastBody(int kind) const;
    rapidjson::Document lastBodyJson(int kind) const;
    std::size_t pendingCount(int kind) const;
    // The kinds of every JSON request sent, in order (picture downloads left out).
    std::vector<int> sentKinds() const;

    // ---- pictures ----

    // The bytes of a real PNG of that size.
    static std::string pngBytes(int width = 4, int height = 4);
    // Answers the pending download whose URL contains `urlFragment` (a candidate id, a
    // Facebook id) with picture bytes, then runs one frame.
    bool answerPicture(const std::string& urlFragment, const std::string& bytes = pngBytes());
    bool failPicture(const std::string& urlFragment);
    std::size_t pendingPictureCount() const;
    // Writes PNG pictures under these names into a folder put first on the search path, so
    // that screens find the pictures they name (width × height each). Call it after
    // Utility::setResources(), which replaces the search paths.
    void providePictures(const std::vector<std::string>& names, int width = 100, int height = 60);

    // ---- the host ----

    // Delivers a host reply or call through the bridge; false when nobody waits for it.
    bool deliverHostReply(const std::string& name, const caucora::HostParams& params = {});
    // The host reports the network: "networkStatusUpdate" {"Connection": "true"/"false"}.
    void setNetworkStatus(bool connected);

    // ---- pop-ups on the running scene ----
    engine::Node* waitingPopUp() const;
    engine::Node* networkFailurePopUp() const;

private:
    const engine::FakeHttpTransport::Sent* pendingJson(int kind) const;

    engine::FakeHttpTransport* transport_ = nullptr;  // owned by the HTTP client
};

}  // namespace testing_support
