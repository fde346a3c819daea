/*
 * Checks both directions between the game and its host: messages going out with or without
 * parameters, and named replies coming back to handlers registered under a group. A reply goes to
 * one handler only, the earliest one still registered for that name, and reports false when none
 * is left.
 */
#include <gtest/gtest.h>

#include "app/NativeBridge.hpp"
#include "support/GameFixture.hpp"

using namespace caucora;

namespace {

class NativeBridgeTest : public testing_support::GameFixture {};

TEST_F(NativeBridgeTest, MessagesReachTheHostWithOrWithoutValue) {
    NativeBridge::shared()->sendMessage("clearNotification");
    NativeBridge::shared()->sendMessage("logEvent", {{"ACTION", "x"}, {"Category", "x"}, {"Label", "x"}});
    ASSERT_EQ(host().messages.size(), 2u);
    // A message sent without parameters arrives with no parameter set at all.
    EXPECT_FALSE(host().messages[0].params.has_value());
    ASSERT_TRUE(host().messages[1].params.has_value());
    EXPECT_EQ(host().messages[1].params->at("Category"), "x");
}

TEST_F(NativeBridgeTest, FirstRegisteredHandlerReceivesTheReply) {
    std::vector<std::string> calls;
    auto* bridge = NativeBridge::shared();
    bridge->addHandler("SplashLayer", "appDetail", [&](const HostParams& p) { calls.push_back("splash " + p.at("Key_App_Version")); });
    bridge->addHandler("Other", "appDetail", [&](const HostParams&) { calls.push_back("other"); });
    EXPECT_TRUE(host().reply("appDetail", {{"Key_App_Version", "1.2"}}));
    EXPECT_EQ(calls, (std::vector<std::string>{"splash 1.2"}));

    // Removing the first group brings forward the handler registered behind it, so the same reply
    // now reaches the other one.
    bridge->removeGroup("SplashLayer");
    EXPECT_TRUE(host().reply("appDetail", {{"Key_App_Version", "1.3"}}));
    EXPECT_EQ(calls.back(), "other");
    bridge->removeGroup("Other");
    EXPECT_FALSE(host().reply("appDetail"));
    EXPECT_TRUE(logContains("No handler for host reply appDetail"));
}

TEST_F(NativeBridgeTest, AHandlerMayRemoveItsOwnGroupWhileRunning) {
    int calls = 0;
    NativeBridge::shared()->addHandler("Screen", "sendAccessToken", [&](const HostParams&) {
        ++calls;
        // The handler drops its own registration while it is being called. The bridge has to
        // survive that, and the second reply must then find nobody.
        NativeBridge::shared()->removeGroup("Screen");
    });
    EXPECT_TRUE(host().reply("sendAccessToken", {{"id", "1"}}));
    EXPECT_FALSE(host().reply("sendAccessToken", {{"id", "1"}}));
    EXPECT_EQ(calls, 1);
}

}  // namespace
