// The client's contract, driven through the scripted transport: queue order, immediate
// transfers, delivery at the next frame on the main thread, statuses, and shut-down.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "testing/FakeHttpTransport.hpp"
#include "engine/HttpClient.hpp"
#include "engine/HttpRequest.hpp"
#include "engine/HttpResponse.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// What one completion saw, copied into plain values so that the checks made after the frame do not
// depend on the request, response or client still being alive.
struct Delivered {
    std::string tag;
    long status;
    bool succeeded;
    std::string body;
    std::string error;
    bool onMainThread;
    bool sameRequest;
    bool sameClient;
};

class HttpClientTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The client is a singleton: one left over from elsewhere would bring its own timeouts,
        // queue and pending transfers into the test.
        HttpClient::destroyInstance();
        fake_ = &FakeHttpTransport::install();
    }
    void TearDown() override {
        // Completions capture this fixture, so the client has to drop the pending ones while the
        // fixture still exists.
        HttpClient::destroyInstance();
        EngineFixture::TearDown();
    }

    HttpRequest* request(const std::string& tag, HttpRequest::Method method = HttpRequest::Method::POST) {
        HttpRequest* request = HttpRequest::create();
        request->setMethod(method);
        request->setUrl("http://game.test/path/" + tag);
        request->setTag(tag);
        // The request is captured as a plain pointer and only compared, since a retaining capture
        // would let the request keep itself alive through its own completion. The thread id is
        // taken when the request is made, so this helper must be called on the main thread for
        // onMainThread to mean anything.
        request->setCompletion([this, request, mainThread = std::this_thread::get_id()](
                                   HttpClient* client, HttpResponse* response) {
            // The client is looked up with getInstanceIfExists, so that the comparison cannot
            // bring a new one into being.
            delivered_.push_back({response->getRequest()->getTag(), response->getStatusCode(),
                                  response->isSucceeded(), response->getBodyText(), response->getErrorText(),
                                  std::this_thread::get_id() == mainThread, response->getRequest() == request,
                                  client == HttpClient::getInstanceIfExists()});
        });
        return request;
    }

    std::vector<std::string> deliveredTags() const {
        std::vector<std::string> tags;
        for (const auto& d : delivered_) tags.push_back(d.tag);
        return tags;
    }

    HttpClient& client() { return *HttpClient::getInstance(); }

    // Borrowed from install(). A test that destroys the client or installs another transport has
    // to work with the reference from its own install() from then on.
    FakeHttpTransport* fake_ = nullptr;
    std::vector<Delivered> delivered_;
};

using Tags = std::vector<std::string>;

TEST_F(HttpClientTest, RecordsEveryFieldOfTheRequestAsSent) {
    HttpRequest* post = request("7");
    post->setHeaders({"Content-Type: application/json; charset=utf-8"});
    // The body holds a NUL byte after its first 12 characters. The explicit length of 16 keeps the
    // rest; built from the bare literal, the view would stop at the NUL.
    post->setBody(std::string_view("{\"a\":\"\\u00e9\0x\"}", 16));
    // Only the connect timeout is changed, so the checks below can tell whether it and the total
    // timeout reach the transport separately.
    client().setConnectTimeout(std::chrono::milliseconds(1500));
    client().send(post);
    // Changing the request afterwards changes nothing that was sent.
    post->setBody("changed");
    post->setUrl("http://elsewhere.test/");
    client().sendImmediate(request("pic", HttpRequest::Method::GET));

    // Both are recorded without a frame or an answer in between: the queue was empty, so its first
    // request went out at once.
    ASSERT_EQ(fake_->sent().size(), 2u);
    const auto& queued = fake_->sent()[0];
    EXPECT_EQ(queued.transfer.method, HttpRequest::Method::POST);
    EXPECT_EQ(queued.url(), "http://game.test/path/7");
    EXPECT_EQ(queued.transfer.headers, std::vector<std::string>{"Content-Type: application/json; charset=utf-8"});
    EXPECT_EQ(queued.bodyText(), std::string("{\"a\":\"\\u00e9\0x\"}", 16));
    EXPECT_EQ(queued.tag(), "7");
    EXPECT_TRUE(queued.isQueued());
    EXPECT_EQ(queued.transfer.connectTimeout, std::chrono::milliseconds(1500));
    EXPECT_EQ(queued.transfer.totalTimeout, HttpClient::kDefaultTotalTimeout);

    const auto& immediate = fake_->sent()[1];
    EXPECT_EQ(immediate.transfer.method, HttpRequest::Method::GET);
    EXPECT_FALSE(immediate.isQueued());
    EXPECT_TRUE(immediate.transfer.body.empty());
    EXPECT_TRUE(immediate.transfer.headers.empty());
}

TEST_F(HttpClientTest, CompletionRunsOnTheMainThreadAtTheNextFrameNotInsideSendOrAnswer) {
    client().send(request("1"));
    // A frame with nothing answered must deliver nothing.
    frame();
    EXPECT_TRUE(delivered_.empty());
    ASSERT_TRUE(fake_->answerOldest("1", 200, "{\"successCode\":1}"));
    EXPECT_TRUE(delivered_.empty());
    // A transfer counts as pending until its completion has run, not merely until it is answered,
    // so the count drops to 0 only after the next frame.
    EXPECT_EQ(client().getPendingCount(), 1u);

    frame();
    ASSERT_EQ(delivered_.size(), 1u);
    const Delivered& d = delivered_[0];
    EXPECT_EQ(d.status, 200);
    EXPECT_TRUE(d.succeeded);
    EXPECT_EQ(d.body, "{\"successCode\":1}");
    EXPECT_EQ(d.error, "");
    EXPECT_TRUE(d.onMainThread);
    EXPECT_TRUE(d.sameRequest);
    EXPECT_TRUE(d.sameClient);
    EXPECT_EQ(client().getPendingCount(), 0u);
    frame();
    EXPECT_EQ(delivered_.size(), 1u);  // exactly once
}

TEST_F(HttpClientTest, QueuedTransfersRunOneAtATimeAndCompleteInTheOrderSent) {
    for (const char* tag : {"a", "b", "c"}) client().send(request(tag));
    // Only the head of the queue is on the wire.
    ASSERT_EQ(fake_->pendingCount(), 1u);
    EXPECT_EQ(fake_->pending()[0]->tag(), "a");
    // The fake can answer only what has been handed to it, and "b" is still held back by the
    // client.
    EXPECT_FALSE(fake_->answerOldest("b", 200, "too early"));

    ASSERT_TRUE(fake_->answerOldest("a", 200, "A"));
    // No frame has run since the answer: the next transfer starts when the one before it ends, not
    // when that one is delivered.
    ASSERT_EQ(fake_->pendingCount(), 1u);
    EXPECT_EQ(fake_->pending()[0]->tag(), "b");
    // A failure frees the queue just as a reply does, and so does the 500 that follows.
    ASSERT_TRUE(fake_->failOldest("b"));
    ASSERT_TRUE(fake_->answerOldest("c", 500, "C"));
    EXPECT_EQ(fake_->pendingCount(), 0u);
    frame();
    // The three outcomes piled up before one frame, which delivers them together and still in the
    // order sent.
    EXPECT_EQ(deliveredTags(), (Tags{"a", "b", "c"}));

    // Once the queue has drained, the next send goes out at once.
    client().send(request("d"));
    EXPECT_NE(fake_->findPendingByTag("d"), nullptr);
}

TEST_F(HttpClientTest, ImmediateTransfersRunBesideTheQueueAndCompleteAsAnswered) {
    client().send(request("queued"));
    client().sendImmediate(request("pic1", HttpRequest::Method::GET));
    client().sendImmediate(request("pic2", HttpRequest::Method::GET));
    // The head of the queue and the two immediate transfers are on the wire together.
    EXPECT_EQ(fake_->pendingCount(), 3u);

    ASSERT_TRUE(fake_->answerOldest("pic2", 200, "2"));
    frame();
    ASSERT_TRUE(fake_->answerOldest("pic1", 200, "1"));
    frame();
    // pic2 was sent last but answered first, and it is delivered first.
    EXPECT_EQ(deliveredTags(), (Tags{"pic2", "pic1"}));
    EXPECT_NE(fake_->findPendingByTag("queued"), nullptr);
}

TEST_F(HttpClientTest, StatusDecidesSuccessAndTheBodyIsKeptEitherWay) {
    struct Case {
        long status;
        bool succeeded;
        std::string body;
    };
    const std::vector<Case> cases = {
        {200, true, "ok"}, {204, true, ""}, {299, true, "x"}, {302, false, "moved"},
        {404, false, "not here"}, {500, false, "{\"error\":1}"}, {0, false, ""}, {-1, false, ""},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that entry 0 belongs to the case at hand.
        delivered_.clear();
        client().sendImmediate(request("t"));
        // The two values that are not HTTP statuses choose how the fake fails: −1 for a transfer
        // that never went out, 0 for one that was sent but got no reply. The rest are answered
        // with the status itself.
        if (c.status == -1) {
            ASSERT_TRUE(fake_->failOldest("t", "refused"));
        } else if (c.status == 0) {
            ASSERT_TRUE(fake_->failAfterSending(*fake_->findPendingByTag("t"), "timed out"));
        } else {
            ASSERT_TRUE(fake_->answerOldest("t", c.status, c.body));
        }
        frame();
        ASSERT_EQ(delivered_.size(), 1u) << c.status;
        EXPECT_EQ(delivered_[0].status, c.status);
        EXPECT_EQ(delivered_[0].succeeded, c.succeeded) << c.status;
        EXPECT_EQ(delivered_[0].body, c.body) << c.status;
        // Error text is present exactly when the request did not succeed, so a complete 404 or 302
        // reply carries one as well.
        EXPECT_EQ(delivered_[0].error.empty(), c.succeeded) << c.status;
    }
    // Relies on the −1 case being last in the table, since its delivery is the one left in the
    // list.
    EXPECT_EQ(delivered_[0].error, "refused");
}

TEST_F(HttpClientTest, CompletionMaySendAgainAndTheQueueKeepsItsOrder) {
    // A completion that re-sends on −1, as a retry does, while more requests wait behind it.
    int attempts = 0;
    // Built by hand because the helper's completion only records. This one captures locals by
    // reference, so its last run must come before the test ends, which the final pending count of
    // 0 confirms.
    HttpRequest* retried = HttpRequest::create();
    retried->setTag("r");
    retried->setCompletion([&](HttpClient* client, HttpResponse* response) {
        ++attempts;
        // The same request object is sent again from within its own completion. The first and
        // second attempts may do so, the third may not.
        if (response->getStatusCode() == -1 && attempts < 3) client->send(response->getRequest());
        delivered_.push_back({"r", response->getStatusCode(), response->isSucceeded(), "", "", true, true, true});
    });
    client().send(retried);
    client().send(request("next"));

    ASSERT_TRUE(fake_->failOldest("r"));
    frame();  // r fails; its completion queues r again, behind "next"
    // "next" went out as soon as r failed, before the frame in which r was queued again, so it is
    // answered first and r follows it.
    ASSERT_TRUE(fake_->answerOldest("next", 200, ""));
    ASSERT_TRUE(fake_->failOldest("r"));
    frame();
    ASSERT_TRUE(fake_->answerOldest("r", 200, ""));
    frame();
    // Each attempt is recorded, failed or not: r with −1, next with 200, r with −1 again, and r
    // with 200.
    EXPECT_EQ(deliveredTags(), (Tags{"r", "next", "r", "r"}));
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(client().getPendingCount(), 0u);
}

TEST_F(HttpClientTest, DestroyDropsEveryPendingCompletion) {
    // Not answered, answered but not delivered, and waiting in the queue.
    client().send(request("answered"));
    client().send(request("queued behind"));
    client().sendImmediate(request("unanswered"));
    ASSERT_TRUE(fake_->answerOldest("answered", 200, ""));
    // One transfer of each kind: answered, started by that answer, and immediate. Each still
    // counts, as no frame has run.
    EXPECT_EQ(client().getPendingCount(), 3u);

    HttpClient::destroyInstance();
    frame();
    EXPECT_TRUE(delivered_.empty());

    // A new client starts clean and never receives the old client's replies.
    FakeHttpTransport& fresh = FakeHttpTransport::install();
    EXPECT_EQ(fresh.sent().size(), 0u);
    client().send(request("new"));
    // This frame comes before the new request is answered, so anything delivered in it could only
    // be a leftover of the old client.
    frame();
    EXPECT_TRUE(delivered_.empty());
    ASSERT_TRUE(fresh.answerOldest("new", 200, ""));
    frame();
    EXPECT_EQ(deliveredTags(), (Tags{"new"}));
}

TEST_F(HttpClientTest, ReplacingTheTransportDropsWhatWasSentThroughTheOldOne) {
    client().send(request("old"));
    // The reply is already in but no frame has delivered it; replacing the transport drops it even
    // so.
    ASSERT_TRUE(fake_->answerOldest("old", 200, ""));
    FakeHttpTransport& replacement = FakeHttpTransport::install();
    client().send(request("new"));  // the queue is free again
    // Answered through the new reference, because fake_ still points to the transport that was
    // replaced.
    ASSERT_TRUE(replacement.answerOldest("new", 200, ""));
    frame();
    EXPECT_EQ(deliveredTags(), (Tags{"new"}));
}

TEST_F(HttpClientTest, ACompletionMayDestroyTheClient) {
    HttpRequest* last = HttpRequest::create();
    last->setTag("last");
    bool ran = false;
    // The client is destroyed from inside the delivery it is carrying out, so that delivery must
    // not touch the client once the completion returns.
    last->setCompletion([&](HttpClient*, HttpResponse* response) {
        HttpClient::destroyInstance();
        ran = response->isSucceeded();  // the response outlives the client
    });
    client().sendImmediate(last);
    client().sendImmediate(request("other"));
    ASSERT_TRUE(fake_->answerOldest("last", 200, ""));
    // Answered before the same frame, so this completion is already due when the one ahead of it
    // destroys the client.
    ASSERT_TRUE(fake_->answerOldest("other", 200, ""));
    frame();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(delivered_.empty());  // dropped with the client
    // Nothing in the rest of the frame may have created a client again.
    EXPECT_EQ(HttpClient::getInstanceIfExists(), nullptr);
}

TEST_F(HttpClientTest, FakeFindsPendingTransfersByTagAndUrlOldestFirst) {
    client().sendImmediate(request("x"));
    client().sendImmediate(request("y"));
    client().sendImmediate(request("x"));
    const auto* firstX = fake_->findPendingByTag("x");
    ASSERT_NE(firstX, nullptr);
    // Serials count from 1 in the order of sending, while sent() is indexed from 0: x, y, x have
    // serials 1, 2, 3 at indexes 0, 1, 2.
    EXPECT_EQ(firstX->serial, 1u);
    EXPECT_EQ(fake_->findPendingByUrl("/path/y"), &fake_->sent()[1]);
    EXPECT_EQ(fake_->findPendingByUrl("nowhere"), nullptr);

    ASSERT_TRUE(fake_->answer(*firstX, 200, ""));
    EXPECT_FALSE(fake_->answer(*firstX, 200, ""));  // already answered
    // With the first x answered, the search passes over it and finds the third transfer.
    EXPECT_EQ(fake_->findPendingByTag("x")->serial, 3u);
    EXPECT_TRUE(fake_->sent()[0].answered);
    EXPECT_FALSE(fake_->answerOldest("z", 200, ""));
    EXPECT_EQ(fake_->lastSent(), &fake_->sent()[2]);
}

}  // namespace
