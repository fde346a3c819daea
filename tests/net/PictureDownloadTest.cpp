// Candidate portraits and Facebook pictures: what is asked, where the file goes, who is told,
// which names are refused, and how a portrait that does not arrive is asked again.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "account/SplashScene.hpp"
#include "engine/FileUtils.hpp"
#include "engine/HttpRequest.hpp"
#include "engine/Image.hpp"
#include "lobby/CMChallengeScene.hpp"
#include "lobby/GameWithFriendScene.hpp"
#include "lobby/MenuScene.hpp"
#include "net/ServerListener.hpp"
#include "support/RecordingServerDelegate.hpp"
#include "support/ServerFixture.hpp"

using namespace caucora;
using testing_support::RecordingServerDelegate;

namespace {

// Pictures are asked for through ServerListener, answered by the fixture's transport and seen from
// two sides: the file in the writable directory and the calls on the recording delegate.
class PictureDownloadTest : public testing_support::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        delegate.listen();
    }

    static void download(const std::string& name, ImageType type) {
        ServerListener::getInstance()->downloadImage(name, type);
    }
    // True only if a picture size can be read from the file, so a file holding other bytes counts
    // as not stored.
    bool stored(const std::string& file) const { return engine::Image::readSizeOfFile(writableDir() + file).has_value(); }
    static std::string portraitUrl(const std::string& id) {
        return std::string(kServerUrl) + "/assets/candidate_images/" + id + ".png";
    }
    // Lists the names in order of delivery and checks on the way that each delivery has an empty
    // json and the picture tag. Failures are not listed here; tests that expect silence look at
    // calls() instead.
    std::vector<std::string> deliveredNames() const {
        std::vector<std::string> names;
        for (const auto& complete : delegate.completes) {
            EXPECT_EQ(complete.json, "");
            EXPECT_EQ(complete.tag, kImageDownloadedTag);
            names.push_back(complete.successText);
        }
        return names;
    }

    RecordingServerDelegate delegate;
};

TEST_F(PictureDownloadTest, APortraitIsFetchedFromTheServerSavedAndDelivered) {
    runScene(SplashScene::create(0));
    download("7", kImageTypeCandidate);

    ASSERT_EQ(transport().pendingCount(), 1u);
    const auto& transfer = transport().lastSent()->transfer;
    EXPECT_EQ(transfer.method, engine::HttpRequest::Method::GET);
    EXPECT_EQ(transfer.url, portraitUrl("7"));
    // The request is tagged with its full URL, yet the splash scene is later told the bare id "7".
    EXPECT_EQ(transfer.tag, portraitUrl("7"));
    EXPECT_FALSE(transfer.isQueued());
    EXPECT_TRUE(transfer.headers.empty());
    EXPECT_TRUE(transfer.body.empty());

    answerPicture("/7.png", pngBytes(5, 3));
    EXPECT_EQ(engine::Image::readSizeOfFile(writableDir() + "7.png"), (engine::PixelSize{5, 3}));
    EXPECT_EQ(deliveredNames(), std::vector<std::string>{"7"});
}

TEST_F(PictureDownloadTest, AFacebookPictureComesFromTheGraphHostUnderTheIdsFileName) {
    runScene(SplashScene::create(0));
    download("1000123", kImageTypeFacebook);
    ASSERT_NE(transport().lastSent(), nullptr);
    EXPECT_EQ(transport().lastSent()->url(), std::string(kGraphHost) + "/1000123/picture?width=250&height=250");
    // Unlike a portrait, a Facebook picture is tagged and delivered under its file name, the id
    // with ".png" added.
    EXPECT_EQ(transport().lastSent()->tag(), "1000123.png");
    answerPicture("/1000123/");
    EXPECT_TRUE(stored("1000123.png"));
    EXPECT_EQ(deliveredNames(), std::vector<std::string>{"1000123.png"});
}

TEST_F(PictureDownloadTest, WhoIsToldDependsOnTheSceneOnScreen) {
    struct Case {
        const char* scene;
        std::function<engine::Scene*()> make;
        std::vector<std::string> delivered;
    };
    // The scene on screen decides both whether the delegate is told and what it is told: the bare
    // id on the splash and friends screens, the whole URL in settings, and nothing on the games
    // list or the create game screen.
    const Case cases[] = {
        {"splash", [] { return SplashScene::create(0); }, {"3"}},
        {"friends", [] { return GameWithFriendScene::create({}); }, {"3"}},
        {"settings", [] { return MenuScene::create(kMenuScreenSettings); }, {portraitUrl("3")}},
        {"games list", [] { return MenuScene::create(kMenuScreenGamesList); }, {}},
        {"create game", [] { return CMChallengeScene::create(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // A stored picture is not asked for again, so without this removal the second case would
        // send no request to answer.
        engine::FileUtils::getInstance()->removeFile(writableDir() + "3.png");
        delegate.completes.clear();
        runScene(c.make());
        download("3", kImageTypeCandidate);
        answerPicture("/3.png");
        EXPECT_TRUE(stored("3.png")) << "saved in every case";
        EXPECT_EQ(deliveredNames(), c.delivered);
    }
}

TEST_F(PictureDownloadTest, AFacebookPictureWhileTheGamesListShowsIsSavedNotDelivered) {
    runScene(MenuScene::create(kMenuScreenGamesList));
    download("555", kImageTypeFacebook);
    answerPicture("/555/");
    EXPECT_TRUE(stored("555.png"));
    EXPECT_EQ(delegate.calls(), 0u);
}

// The check goes by file name, not by picture type: 9.png from the portrait also answers the
// Facebook request for id 9, which leaves one request in all.
TEST_F(PictureDownloadTest, AStoredPictureIsNeverDownloadedAgain) {
    runScene(SplashScene::create(0));
    download("9", kImageTypeCandidate);
    answerPicture("/9.png");
    download("9", kImageTypeCandidate);
    download("9", kImageTypeFacebook);  // the same file name
    EXPECT_EQ(transport().sent().size(), 1u);
}

// Both requests are open at once and the second is answered first. Each delivery must take its
// name from its own request, not from the one asked for last.
TEST_F(PictureDownloadTest, DownloadsCompleteInEitherOrderEachWithItsOwnName) {
    runScene(SplashScene::create(0));
    download("1", kImageTypeCandidate);
    download("2", kImageTypeCandidate);
    ASSERT_EQ(pendingPictureCount(), 2u);
    answerPicture("/2.png");
    answerPicture("/1.png");
    download("3", kImageTypeCandidate);
    download("4", kImageTypeCandidate);
    answerPicture("/3.png");
    answerPicture("/4.png");
    EXPECT_EQ(deliveredNames(), (std::vector<std::string>{"2", "1", "3", "4"}));
}

TEST_F(PictureDownloadTest, NamesThatAreNotPlainFileNamesAreRefused) {
    runScene(SplashScene::create(0));
    // The name becomes part of both a file path and a URL, so separators, dots that climb a
    // directory, spaces and the characters ?, # and % are refused for either picture type.
    for (const char* name : {"", "..", "../secret", "a/b", "a\\b", "x y", "7?x=1", "7#", "%2e%2e"}) {
        SCOPED_TRACE(name);
        download(name, kImageTypeCandidate);
        download(name, kImageTypeFacebook);
    }
    EXPECT_TRUE(transport().sent().empty());
    EXPECT_TRUE(logContains("Refusing picture name"));
}

TEST_F(PictureDownloadTest, APortraitThatDoesNotArriveIsAskedAgainAfterGrowingPauses) {
    runScene(SplashScene::create(0));
    download("5", kImageTypeCandidate);
    const float pauses[] = {0.5f, 1.0f, 2.0f, 4.0f};
    for (float pause : pauses) {
        SCOPED_TRACE(pause);
        failPicture("/5.png");
        // Steps to 0.1 s before the pause ends, then 0.05 s beyond it. For the first pause nothing
        // is pending at 0.4 s, and the request is back at 0.55 s.
        advance(pause - 0.1f);
        EXPECT_EQ(pendingPictureCount(), 0u) << "not before the pause";
        advance(0.15f);
        ASSERT_EQ(pendingPictureCount(), 1u);
        EXPECT_EQ(transport().lastSent()->url(), portraitUrl("5"));
    }
    // Bytes that are no picture count as not delivered: nothing saved, asked again.
    answerPicture("/5.png", "<html>Service Unavailable</html>");
    EXPECT_FALSE(stored("5.png"));
    EXPECT_EQ(delegate.calls(), 0u);
    // The unreadable answer was the fifth failure in a row, so the pause has doubled once more,
    // from 4 s to 8 s.
    advance(8.1f);
    answerPicture("/5.png");
    EXPECT_TRUE(stored("5.png"));
    EXPECT_EQ(deliveredNames(), std::vector<std::string>{"5"});
    // The first request, four more after the failures in the loop, and one after the unreadable
    // bytes.
    EXPECT_EQ(transport().sent().size(), 6u);

    // The delay starts at 0.5 s and doubles with each failure up to a ceiling of 30 s. The seventh
    // would be 0.5 * 64 = 32 s and is cut to 30, and a count of 1000 must still give 30 instead of
    // overflowing.
    EXPECT_FLOAT_EQ(ServerListener::portraitRetryDelay(1), 0.5f);
    EXPECT_FLOAT_EQ(ServerListener::portraitRetryDelay(2), 1.0f);
    EXPECT_FLOAT_EQ(ServerListener::portraitRetryDelay(7), 30.0f);
    EXPECT_FLOAT_EQ(ServerListener::portraitRetryDelay(1000), 30.0f);
}

TEST_F(PictureDownloadTest, AFacebookPictureThatDoesNotArriveIsDropped) {
    runScene(SplashScene::create(0));
    download("77", kImageTypeFacebook);
    failPicture("/77/");
    download("78", kImageTypeFacebook);
    answerPicture("/78/", "not a picture");
    // 60 s is twice the longest portrait pause, so a repeated request would have been sent by now.
    // The two counted are the first requests for 77 and 78.
    advance(60.0f);
    EXPECT_EQ(transport().sent().size(), 2u);
    EXPECT_FALSE(stored("77.png"));
    EXPECT_FALSE(stored("78.png"));
    EXPECT_EQ(delegate.calls(), 0u);
}

TEST_F(PictureDownloadTest, PicturesAreSavedOffTheMainThreadAndDeliveredInTheOrderTheyArrived) {
    runScene(SplashScene::create(0));
    for (const char* id : {"11", "12", "13", "14"}) download(id, kImageTypeCandidate);
    // Answered together; 13 is a table-overrunning JPEG, 14 a PNG whose header claims 70000 pixels across.
    const std::string badTable = {'\xff', '\xd8', '\xff', '\xc4', '\xf7', '\x01', '\x00', '\xf7', '\xf7'};
    std::string wide = pngBytes(4, 4);
    // A PNG's width is the four big-endian bytes at offset 16, after the signature and the header
    // chunk's length and type. 0x00011170 is 70000. The brace list keeps the leading zero byte,
    // which a C string literal would end at.
    wide.replace(16, 4, std::string{'\x00', '\x01', '\x11', '\x70'});
    for (const auto& [id, bytes] : {std::pair<std::string, std::string>{"12", pngBytes(3, 3)}, {"11", pngBytes(4, 4)},
                                    {"13", badTable}, {"14", wide}}) {
        // Answers the transport directly, because answerPicture() returns with the save already
        // done, as the other tests rely on, and here the saves must still be open.
        ASSERT_TRUE(transport().answer(*transport().findPendingByUrl("/" + id + ".png"), 200, bytes));
    }
    frame();
    EXPECT_EQ(delegate.calls(), 0u) << "saving happens on the worker, delivery in a later frame";
    ServerListener::getInstance()->finishPictureSaves();
    // Order of arrival counts, not order of asking: 12 was answered before 11. The two bad
    // pictures leave no gap and no notice.
    EXPECT_EQ(deliveredNames(), (std::vector<std::string>{"12", "11"}));
    EXPECT_TRUE(stored("11.png"));
    EXPECT_FALSE(stored("13.png"));
    EXPECT_FALSE(stored("14.png"));
    // Just past the first pause of 0.5 s, so 13 and 14 are both pending again.
    advance(0.6f);
    EXPECT_EQ(pendingPictureCount(), 2u) << "the refused pictures are asked for again";
}

TEST_F(PictureDownloadTest, AListenerGoneWhileAPictureIsSavedIsToldNothing) {
    runScene(SplashScene::create(0));
    download("21", kImageTypeCandidate);
    ASSERT_TRUE(transport().answer(*transport().findPendingByUrl("/21.png"), 200, pngBytes(4, 4)));
    // Lets the answer reach the listener, so that a save has been handed over before the listener
    // is destroyed.
    frame();
    ServerListener::destroyInstance();  // waits for the save in progress, drops its delivery
    advance(0.5f);
    EXPECT_EQ(delegate.calls(), 0u);
}

// The failure has scheduled a new request 0.5 s ahead. It must go with the listener: a full second
// later nothing is pending.
TEST_F(PictureDownloadTest, AskingAgainStopsWithTheListener) {
    runScene(SplashScene::create(0));
    download("6", kImageTypeCandidate);
    failPicture("/6.png");
    ServerListener::destroyInstance();
    advance(1.0f);
    EXPECT_EQ(pendingPictureCount(), 0u);
}

}  // namespace
