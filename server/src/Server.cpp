#include "Server.hpp"

#include <httplib.h>

#include <stdexcept>
#include <thread>

#include "Accounts.hpp"
#include "Bots.hpp"
#include "Content.hpp"
#include "Database.hpp"
#include "Games.hpp"
#include "Handlers.hpp"
#include "Log.hpp"
#include "MailOutbox.hpp"
#include "Router.hpp"
#include "RequestGuard.hpp"
#include "Schema.hpp"

namespace caucora::server {

struct Server::Impl {
    explicit Impl(ServerConfig c)
        : config(std::move(c)),
          log(config.verbose, config.logSink),
          content(loadContent(config.contentFolder.empty() ? defaultContentFolder() : config.contentFolder)),
          database(prepareFolder(config.dataFolder) / "caucora-server.sqlite"),
          hasher(config.hashCost),
          outbox(config.dataFolder / "mail-outbox.txt"),
          bots(config.botSeed) {}

    static std::filesystem::path prepareFolder(const std::filesystem::path& folder) {
        if (folder.empty()) throw std::runtime_error("no data folder given");
        std::filesystem::create_directories(folder);
        return folder;
    }

    ServerConfig config;
    Log log;
    Content content;
    Database database;
    PasswordHasher hasher;
    MailOutbox outbox;
    BotBrain bots;
    SessionCache sessions;
    RequestGuard guard{database, sessions};
    std::unique_ptr<Accounts> accounts;
    std::unique_ptr<Games> games;
    httplib::Server http;
    std::thread thread;
    int port = -1;
};

Server::Server(ServerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {
    createSchema(impl_->database);
    const auto botIds =
        impl_->database.write([&](Connection& c) { return ensureBots(c, impl_->content.bots); });
    const Calendar& calendar = impl_->config.shortCalendar ? impl_->content.shortCalendar : impl_->content.fullCalendar;
    impl_->games = std::make_unique<Games>(impl_->database, impl_->content, calendar, impl_->bots, botIds,
                                           impl_->config.matchWindowSeconds);
}

Server::~Server() { stop(); }

int Server::start() {
    Impl& s = *impl_;
    if (s.thread.joinable()) return s.port;
    const int threads = std::max(1, s.config.threads);
    s.http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    s.http.set_payload_max_length(s.config.maxBodyBytes);
    s.http.set_keep_alive_max_count(100000);
    // Replies are small; waiting to coalesce segments only adds delayed-ACK stalls.
    s.http.set_tcp_nodelay(true);
    installErrorReplies(s.http);

    s.port = s.config.port == 0 ? s.http.bind_to_any_port(s.config.host)
                                : (s.http.bind_to_port(s.config.host, s.config.port) ? s.config.port : -1);
    if (s.port <= 0) throw std::runtime_error("cannot listen on " + s.config.host + ":" + std::to_string(s.config.port));

    const std::string publicUrl =
        s.config.publicUrl.empty() ? "http://" + s.config.host + ":" + std::to_string(s.port) : s.config.publicUrl;
    s.accounts = std::make_unique<Accounts>(s.database, s.sessions, s.content, s.hasher, s.outbox, publicUrl);
    Router router(s.http, s.log, s.content.partyId, s.guard);
    addAccountHandlers(router, *s.accounts);
    addGameHandlers(router, *s.games, *s.accounts);
    addContentHandlers(router, s.content);
    addAssetHandlers(s.http, s.content, *s.accounts);

    s.thread = std::thread([&s] { s.http.listen_after_bind(); });
    waitUntilRunning();
    return s.port;
}

void Server::stop() {
    Impl& s = *impl_;
    if (!s.thread.joinable()) return;
    // stop() only takes effect once the listening loop runs.
    waitUntilRunning();
    s.http.stop();
    s.thread.join();
}

void Server::waitUntilRunning() {
    for (int i = 0; i < 10000 && !impl_->http.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int Server::port() const { return impl_->port; }

std::filesystem::path Server::mailOutbox() const { return impl_->outbox.file(); }

std::filesystem::path Server::databaseFile() const { return impl_->config.dataFolder / "caucora-server.sqlite"; }

}  // namespace caucora::server
