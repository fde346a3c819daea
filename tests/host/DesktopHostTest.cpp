/*
 * Drives a DesktopHost as the game does, through the shared NativeBridge: a message goes to the
 * host, a frame runs, and the reply comes back to a handler registered by name. The bridge is one
 * object for the whole process, so handlers and the current host have to be set up around each
 * exchange. The mail and transcript tests call static functions and need no host, while the
 * network test answers the host's probes from a fake transport.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include "DesktopHost.hpp"
#include "app/NativeBridge.hpp"
#include "testing/FakeHttpTransport.hpp"
#include "engine/FileUtils.hpp"
#include "support/GameFixture.hpp"

using namespace caucora;

namespace {

class DesktopHostTest : public testing_support::GameFixture {
protected:
    DesktopHost::Options options() {
        DesktopHost::Options o;
        // Hosts made from these options within a test share one data folder, which lets a second
        // host find what the first one stored.
        o.dataDir = writableDir();
        o.openExternalPrograms = false;
        return o;
    }
    // Sends a message, runs one frame, and returns the reply delivered under `replyName`.
    HostParams ask(DesktopHost& desktop, const std::string& message, const std::string& replyName) {
        HostParams received;
        bool called = false;
        // The handler captures two locals by reference, so it has to be removed before this
        // function returns; a later reply would otherwise write to dead variables.
        NativeBridge::shared()->addHandler("test", replyName, [&](const HostParams& p) {
            received = p;
            called = true;
        });
        // Set on each call, since a test may have two hosts alive and the message must reach the
        // one being asked.
        NativeBridge::shared()->setHost(&desktop);
        NativeBridge::shared()->sendMessage(message);
        EXPECT_FALSE(called) << "replies arrive in a later frame, not inside the send";
        frame();
        // Tells a missing reply from an empty one, as both would return empty parameters.
        EXPECT_TRUE(called) << message;
        NativeBridge::shared()->removeGroup("test");
        return received;
    }
};

TEST_F(DesktopHostTest, VersionsComeFromTheBuild) {
    DesktopHost desktop(options());
    const HostParams detail = ask(desktop, "currentAppAndBuildVersion", "appDetail");
    EXPECT_FALSE(detail.at("Key_App_Version").empty());
    EXPECT_FALSE(detail.at("Key_Build_Version").empty());
}

TEST_F(DesktopHostTest, DeviceTokenIsMadeOnceAndKeptPrivately) {
    DesktopHost desktop(options());
    const std::string first = ask(desktop, "getTokenIDOfPhone", "setTokenIDOfPhone").at("TOKEN_ID");
    // The first host is still alive, so equal tokens mean the second read the stored one and did
    // not make its own.
    DesktopHost again(options());
    EXPECT_EQ(ask(again, "getTokenIDOfPhone", "setTokenIDOfPhone").at("TOKEN_ID"), first);
    EXPECT_EQ(first.size(), 64u);
    struct stat info {};
    ASSERT_EQ(::stat((writableDir() + "device-token").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions; 0600 is read and write for the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(DesktopHostTest, FacebookStandInProfileAndTokenAgree) {
    DesktopHost desktop(options());
    const HostParams profile = ask(desktop, "facebookLogin", "loginDetailViaFacebook");
    const HostParams token = ask(desktop, "facebookAccessToken", "sendAccessToken");
    EXPECT_FALSE(profile.at("id").empty());
    EXPECT_EQ(token.at("id"), profile.at("id"));
    EXPECT_EQ(token.at("FB_ACCESS_TOKEN"), profile.at("FB_ACCESS_TOKEN"));
}

TEST_F(DesktopHostTest, AProfileThatIsNotJsonGivesAnEmptyProfileAndALogLine) {
    auto o = options();
    o.facebookProfilePath = writableDir() + "bad.json";
    engine::FileUtils::getInstance()->writeStringToFile("{not json", o.facebookProfilePath);
    DesktopHost desktop(o);
    EXPECT_TRUE(ask(desktop, "facebookLogin", "loginDetailViaFacebook").empty());
    EXPECT_TRUE(logContains("is not a JSON object"));
}

TEST_F(DesktopHostTest, MailCommandIsAnArgumentVectorWithEverythingEncoded) {
    const auto argv = DesktopHost::mailCommand(
        {{"link", "help@caucora.example"}, {"subject", "Report Question"}, {"body", "a; rm -rf / & $(x)\n\"q\""}});
    // The whole address is a single argument, so the spaces and semicolon in the body cannot split
    // it. The body's & becomes %26, because a bare one would begin another mailto field.
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[0], "xdg-open");
    EXPECT_EQ(argv[1],
              "mailto:help@caucora.example?subject=Report%20Question&body=a%3B%20rm%20-rf%20%2F%20%26%20%24%28x%29%0A%22q%22");
}

TEST_F(DesktopHostTest, NetworkProbeReportsChangesAndNeverOutlivesTheHost) {
    // Installed before the host exists, so that its first probe already goes to the fake.
    auto& fake = engine::FakeHttpTransport::install();
    auto o = options();
    o.serverBaseUrl = "http://127.0.0.1:1";
    std::vector<std::string> reported;
    NativeBridge::shared()->addHandler("test", "networkStatusUpdate",
                                       [&](const HostParams& p) { reported.push_back(p.at("Connection")); });
    auto desktop = std::make_unique<DesktopHost>(o);
    desktop->startNetworkProbe();
    ASSERT_TRUE(fake.failOldest("networkProbe"));
    frame();
    EXPECT_EQ(reported, std::vector<std::string>{"false"});

    advance(o.networkProbeInterval);
    // One interval later exactly one new probe is waiting, which the next step leaves unanswered
    // while the host is destroyed.
    ASSERT_EQ(fake.pendingCount(), 1u);
    desktop.reset();  // with its probe still in flight
    ASSERT_TRUE(fake.answerOldest("networkProbe", 200, ""));
    frame();
    // The late answer was a success, so had it still been reported, the list would hold a second
    // entry.
    EXPECT_EQ(reported, std::vector<std::string>{"false"});
}

TEST_F(DesktopHostTest, TranscriptMasksSecrets) {
    const std::string line = DesktopHost::describe({"sendAccessToken", HostParams{{"FB_ACCESS_TOKEN", "s3cret"}, {"id", "7"}}});
    EXPECT_EQ(line.find("s3cret"), std::string::npos);
    // Only the token's value is masked; ordinary fields stay readable in the line.
    EXPECT_NE(line.find("id: 7"), std::string::npos);
}

}  // namespace
