#pragma once
// A whole client against a whole server on one machine: the reference server runs in-process
// on a free loopback port with its own data folder (short calendar, seeded bots, no other
// players to match), and the client core runs headless as the desktop runner does — the
// splash scene first, the libcurl transport, the desktop host without outside programs — with
// a fast clock: each frame advances 1/60 s of game time without waiting.
//
// Every loop is bounded in wall-clock time and in frames; nothing sleeps to pass time.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FaultyProxy.hpp"
#include "Robot.hpp"
#include "engine/Value.hpp"
#include "net/ServerRequest.hpp"
#include "support/GameFixture.hpp"

namespace caucora {
class DesktopHost;
class GameApplication;
namespace server {
class Server;
}
}  // namespace caucora

namespace e2e {

class EndToEndFixture : public testing_support::GameFixture {
protected:
    EndToEndFixture();
    ~EndToEndFixture() override;
    void SetUp() override;
    void TearDown() override;

    // Runs frames until `done` holds; false when the bound passed first.
    bool runUntil(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(120));
    // Runs frames with the robot stepping after each, until its round ends or the bound passes.
    void play(caucora::desktop::Robot& robot, std::chrono::seconds bound = std::chrono::seconds(400));

    // One request through the client's own server channel, waited for. The reply's JSON text,
    // or nullopt on a server error or a failure.
    std::optional<std::string> request(const engine::ValueMap& values, caucora::ServerRequest kind);

    // The client up to its sign-up screen: app and question versions, questions stored,
    // candidates and their portraits downloaded.
    void startClientUntilSignUp();
    // Registers a new e-mail account through the client channel and logs the client in with
    // the reply, as the candidate selection screen does.
    void registerThroughClient(const std::string& email);
    // Creates a game against a random opponent through the client channel and shows its map,
    // as the create-game screen does.
    void createGameThroughClient(int mode);

    // From now on the client reaches the server through a fault-injecting proxy (no faults
    // until they are set).
    FaultyProxy& routeThroughFaultyProxy();
    // What the operating system does when the player leaves the app and comes back.
    void sendAppToBackgroundAndBack();

    // Robot options for these tests: seeded, bounded, with the transcript kept.
    caucora::desktop::Robot::Options robotOptions(std::vector<int> round);

    // One value of the server's own database (its SQLite file, read-only).
    std::optional<long long> serverNumber(const std::string& sql);

    const std::vector<std::string>& transcript() const { return transcript_; }
    std::string transcriptText() const;

private:
    std::string serverDataDir_;
    std::unique_ptr<caucora::server::Server> server_;
    int serverPort_ = 0;
    std::unique_ptr<FaultyProxy> proxy_;
    std::unique_ptr<caucora::DesktopHost> desktopHost_;
    std::unique_ptr<caucora::GameApplication> app_;
    std::vector<std::string> transcript_;
};

}  // namespace e2e
