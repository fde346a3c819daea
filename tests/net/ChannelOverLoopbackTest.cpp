// The channel with the real HTTP transport against servers of our own on 127.0.0.1: a
// request that reached a server is never sent again by the channel, even when the reply
// comes only after the client gave up on it; one that reached no server is.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/CMSceneParent.hpp"
#include "app/Config.hpp"
#include "engine/CurlTransport.hpp"
#include "engine/HttpClient.hpp"
#include "net/IdempotencyKey.hpp"
#include "net/ServerListener.hpp"
#include "support/ClosedPort.hpp"
#include "support/RawHttpServer.hpp"
#include "support/RecordingServerDelegate.hpp"
#include "support/ServerFixture.hpp"

using namespace caucora;
using namespace std::chrono_literals;
using testing_support::RawHttpServer;
using testing_support::RecordingServerDelegate;

namespace {

class ChannelOverLoopbackTest : public testing_support::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        runScene(CMSceneParent::create());
        engine::HttpClient::getInstance()->setTransport(std::make_unique<engine::CurlTransport>());
        engine::HttpClient::getInstance()->setTotalTimeout(250ms);
        delegate_.listen();
    }
    void TearDown() override {
        engine::HttpClient::destroyInstance();  // before the servers: nothing in flight then
        ServerFixture::TearDown();
    }

    // Runs frames, in real time, until `done` holds; false if it still does not after a while.
    bool frameUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            frame();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    void sendReport() {
        ServerListener::getInstance()->requestForGame({{"User_ID", "42"}, {"Game_ID", "7"}, {"AnsRightOrWrong", "1"}},
                                                      "", kRequestTurnChangeAfterWrongAnswer);
    }

    RecordingServerDelegate delegate_;
};

using testing_support::closedPort;

TEST_F(ChannelOverLoopbackTest, AReportAnsweredAfterTheClientsTimeOutIsAppliedOnceAndReportedAsAFailure) {
    RawHttpServer server([](const RawHttpServer::Request&) {
        std::this_thread::sleep_for(700ms);  // applied, but answered too late
        return RawHttpServer::reply(200, R"({"successCode":1,"successText":"stored"})");
    });
    ASSERT_TRUE(server.isListening());
    config::setServerBaseUrl(server.url(""));

    sendReport();
    ASSERT_TRUE(frameUntil([&] { return delegate_.calls() > 0; }));
    // Long enough for every re-send the channel might make to arrive.
    ASSERT_TRUE(frameUntil([&] { return server.answeredCount() >= 1; }));
    frameUntil([] { return false; }, 400ms);

    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(delegate_.failures, 1);
    EXPECT_EQ(delegate_.calls(), 1u);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(isIdempotencyKey(server.requests()[0].header("Idempotency-Key")));
}

TEST_F(ChannelOverLoopbackTest, ARequestThatReachesNoServerIsTriedFourTimesThenReportedAsAFailure) {
    const int port = closedPort();
    ASSERT_GT(port, 0);
    config::setServerBaseUrl("http://127.0.0.1:" + std::to_string(port));

    sendReport();
    ASSERT_TRUE(frameUntil([&] { return delegate_.calls() > 0; }));
    EXPECT_EQ(delegate_.failures, 1);
    EXPECT_EQ(ServerListener::retryCount, ServerListener::kMaxRetries);
}

}  // namespace
