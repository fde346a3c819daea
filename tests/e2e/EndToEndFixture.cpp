/*
 * Starts a real server and a headless client in one process and lets tests drive the client frame
 * by frame. SetUp brings the server up first, because its port becomes part of the client's base
 * URL, then the desktop host and the application; TearDown ends the client before the server. The
 * waiting helpers rest on runUntil, which runs frames until a condition holds. A typical test
 * calls startClientUntilSignUp, registerThroughClient, createGameThroughClient and play in that
 * order, since the later steps use the candidates, the user and the game that the earlier ones
 * stored.
 */
#include "EndToEndFixture.hpp"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

#include "DesktopHost.hpp"
#include "Server.hpp"
#include "account/AccountReplies.hpp"
#include "app/Config.hpp"
#include "app/GameApplication.hpp"
#include "app/NativeBridge.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "account/SignUpScene.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/UserDefault.hpp"
#include "game/MapScene.hpp"
#include "data/CMCandidates.hpp"
#include "net/RequestBody.hpp"
#include "net/ServerListener.hpp"
#include "support/RecordingServerDelegate.hpp"

namespace e2e {
namespace {
constexpr std::uint64_t kBotSeed = 7;
}

// Defined here because the header has just forward declarations of Server, DesktopHost and
// GameApplication, and destroying a unique_ptr needs the complete type.
EndToEndFixture::EndToEndFixture() = default;
EndToEndFixture::~EndToEndFixture() = default;

void EndToEndFixture::SetUp() {
    GameFixture::SetUp();
    serverDataDir_ = writableDir() + "server";
    caucora::server::ServerConfig config;
    config.dataFolder = serverDataDir_;
    // Port 0 asks for a free port; start returns the one obtained, so the URL can be built only
    // after that call.
    config.port = 0;
    config.shortCalendar = true;
    config.botSeed = kBotSeed;
    config.hashCost = caucora::server::HashCost::Minimum;
    config.threads = 8;
    config.matchWindowSeconds = 0;  // a random opponent is always a bot: the game is the test's alone
    config.logSink = [](const std::string&) {};
    server_ = std::make_unique<caucora::server::Server>(config);
    const int port = server_->start();
    serverPort_ = port;
    const std::string baseUrl = "http://127.0.0.1:" + std::to_string(port);

    // The client, wired as the desktop runner wires it.
    engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
    // Has to be set before the application runs, so that its startup requests already go to this
    // server.
    caucora::config::setServerBaseUrl(baseUrl);
    caucora::DesktopHost::Options hostOptions;
    hostOptions.dataDir = writableDir();
    hostOptions.serverBaseUrl = baseUrl;
    hostOptions.openExternalPrograms = false;
    desktopHost_ = std::make_unique<caucora::DesktopHost>(hostOptions);
    // The bridge gets a raw pointer while the fixture keeps ownership, so the host must outlive
    // the application.
    caucora::NativeBridge::shared()->setHost(desktopHost_.get());
    caucora::GameApplication::setFirstSceneFactory({});
    app_ = std::make_unique<caucora::GameApplication>();
    ASSERT_TRUE(app_->run());
    desktopHost_->startNetworkProbe();
}

// The application goes first, while the host and the server it uses still exist. GoogleTest calls
// TearDown even after a fatal failure in SetUp, and most tests have no proxy, hence the null
// checks.
void EndToEndFixture::TearDown() {
    app_.reset();
    GameFixture::TearDown();
    desktopHost_.reset();
    // The proxy stops before the server because its workers may still be waiting for the server's
    // replies.
    if (proxy_) proxy_->stop();
    if (server_) server_->stop();
    server_.reset();
}

FaultyProxy& EndToEndFixture::routeThroughFaultyProxy() {
    // Created on the first call; later calls return the same proxy and leave the base URL alone.
    if (!proxy_) {
        proxy_ = std::make_unique<FaultyProxy>(serverPort_);
        const int port = proxy_->start();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function
        // returns a reference.
        EXPECT_NE(port, 0) << "no socket for the proxy";
        caucora::config::setServerBaseUrl("http://127.0.0.1:" + std::to_string(port));
    }
    return *proxy_;
}

void EndToEndFixture::sendAppToBackgroundAndBack() {
    app_->applicationDidEnterBackground();
    app_->applicationWillEnterForeground();
}

bool EndToEndFixture::runUntil(const std::function<bool()>& done, std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The condition is tested before the first frame, so one that already holds costs no frame,
    // and it is tested at least once even with a zero bound. The deadline is checked between
    // frames, so a slow frame can overrun it.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        frame();
    }
    return true;
}

void EndToEndFixture::play(caucora::desktop::Robot& robot, std::chrono::seconds bound) {
    const bool ended = runUntil(
        [&robot] {
            // Stepping inside the condition gives one robot step before each frame, and no further
            // frame once the robot has finished.
            robot.step();
            return robot.finished();
        },
        bound);
    // The transcript goes to the test's output: it tells what was played when a check fails.
    std::fputs(transcriptText().c_str(), stdout);
    EXPECT_TRUE(ended) << "the round did not end within " << bound.count() << " s\n" << transcriptText();
    EXPECT_TRUE(robot.succeeded()) << robot.failure() << "\n" << transcriptText();
}

std::optional<std::string> EndToEndFixture::request(const engine::ValueMap& values, caucora::ServerRequest kind) {
    testing_support::RecordingServerDelegate delegate;
    delegate.listen();
    // Account kinds and game kinds have their own entry, as on the screens.
    if (caucora::accountRequestBody(values, kind)) caucora::ServerListener::getInstance()->requestForRegister(values, kind);
    else caucora::ServerListener::getInstance()->requestForGame(values, "", kind);
    // The reply is awaited by running frames. Errors count as calls too, so a refused request ends
    // the wait at once instead of using up the 30 seconds.
    const bool answered = runUntil([&delegate] { return delegate.calls() > 0; }, std::chrono::seconds(30));
    // Comes before the early return so that the local delegate is unregistered on a timeout as
    // well.
    delegate.stopListening();
    if (!answered || delegate.completes.empty()) return std::nullopt;
    return delegate.completes.front().json;
}

void EndToEndFixture::startClientUntilSignUp() {
    const bool atSignUp = runUntil([] {
        return dynamic_cast<caucora::SignUpScene*>(engine::Director::getInstance()->getRunningScene()) != nullptr;
    });
    ASSERT_TRUE(atSignUp) << "the splash did not leave for the sign-up screen";
}

void EndToEndFixture::registerThroughClient(const std::string& email) {
    // Filled by the client's startup, so startClientUntilSignUp has to come first; the first
    // candidate in the container's order is the one registered with.
    auto& candidates = caucora::ServerListener::getInstance()->allCandidates;
    ASSERT_FALSE(candidates.empty());
    engine::ValueMap values{{"email", engine::Value(email)},
                            {"loginwith", engine::Value("0")},
                            {"SelectionType", engine::Value(1)},
                            {"Device_Token", engine::Value(engine::UserDefault::getInstance()->getStringForKey(
                                                 caucora::keys::kUserDeviceToken))},
                            {"Candidate_ID", engine::Value(std::to_string(candidates.begin()->second->getCID()))}};
    const std::optional<std::string> reply = request(values, caucora::kRequestRegister);
    ASSERT_TRUE(reply) << "registration refused";
    // What the candidate selection screen does with the reply: every first-visit hint shows
    // again, the profile and the wallet are stored.
    caucora::Utility::setAllUserDefaultToFalseOfTutorial();
    ASSERT_TRUE(caucora::storeUserRecordFromReply(*reply));
    caucora::Utility::addPowerUpsFirstTime(caucora::itemsFromReply(*reply));
    // createGameThroughClient sends this id, so an empty one is caught here.
    ASSERT_FALSE(caucora::User::shared()->getUserID().empty());
}

void EndToEndFixture::createGameThroughClient(int mode) {
    engine::ValueMap values{{"User_ID", engine::Value(caucora::User::shared()->getUserID())},
                            {"Candidate_ID", engine::Value(caucora::User::shared()->getUserCandidateID())},
                            {"game_mode", engine::Value(std::to_string(mode))},
                            {"id", engine::Value("")}};
    const std::optional<std::string> reply = request(values, caucora::kRequestCreateGame);
    ASSERT_TRUE(reply) << "game creation refused";
    // Stored before the map scene is created, so the new game's data is already in place for it.
    caucora::Utility::setMapData(*reply);
    engine::Director::getInstance()->replaceScene(caucora::MapScene::create());
}

// The round lists the game modes to play, in order: {1, 2} means a game of mode 1, then one of
// mode 2. Both time limits are shorter than play's default bound of 400 seconds, which leaves the
// robot room to end with its own failure text.
caucora::desktop::Robot::Options EndToEndFixture::robotOptions(std::vector<int> round) {
    caucora::desktop::Robot::Options options;
    options.seed = 11;
    options.knowledge = 0.8;
    options.round = std::move(round);
    options.timeLimitSeconds = 300;
    options.stuckSeconds = 90;
    // Captures the fixture, so the robot must not outlive it. Lines from several robots in one
    // test gather in the same transcript.
    options.transcript = [this](const std::string& line) { transcript_.push_back(line); };
    return options;
}

// Reads the first column of the first row over a connection of its own. A failed open, an SQL
// error, no row and a NULL value all give nullopt, so a comparison with a NULL column yields
// nullopt, not 0. The server must exist when this is called.
std::optional<long long> EndToEndFixture::serverNumber(const std::string& sql) {
    const std::string file = server_->databaseFile().string();
    sqlite3* db = nullptr;
    std::optional<long long> value;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL) {
            value = sqlite3_column_int64(statement, 0);
        }
        // Finalizing a null statement after a failed prepare does nothing. It must precede the
        // close, which is refused while a statement is open.
        sqlite3_finalize(statement);
    }
    // Needed after a failed open too, since SQLite usually hands back a handle even then.
    sqlite3_close(db);
    return value;
}

std::string EndToEndFixture::transcriptText() const {
    std::string text;
    for (const std::string& line : transcript_) text += line + "\n";
    return text;
}

}  // namespace e2e
