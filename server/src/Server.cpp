/*
 * Builds the parts of the server, connects them and controls when requests may arrive. The
 * constructor prepares the database and the games, start() binds the port, adds the routes and
 * only then serves, and stop() ends the serving. All parts live in Impl, where the order of
 * declaration sets the order of building and, reversed, of destruction. start() and stop() take no
 * lock, so they must not run at the same time.
 */
#include "Server.hpp"

#include <stdexcept>

#include "Accounts.hpp"
#include "AttemptLimits.hpp"
#include "Bots.hpp"
#include "Content.hpp"
#include "PostgresDatabase.hpp"
#include "Games.hpp"
#include "GamesListCache.hpp"
#include "Handlers.hpp"
#include "HttpServer.hpp"
#include "Log.hpp"
#include "MailOutbox.hpp"
#include "RequestGuard.hpp"
#include "Router.hpp"
#include "Schema.hpp"
#include "SqliteDatabase.hpp"

namespace caucora::server {

struct Server::Impl {
    // The initializers read config, not c, which has been moved from by then.
    explicit Impl(ServerConfig c)
        : config(std::move(c)),
          log(config.verbose, config.logSink),
          content(loadContent(config.contentFolder.empty() ? defaultContentFolder() : config.contentFolder)),
          database(openDatabase(config)),
          hasher(config.hashCost, config.hashBudget),
          outbox(config.dataFolder / "mail-outbox.txt"),
          bots(config.botSeed),
          attempts(config.attempts),
          // Another process may change what a list shows, so with a shared store none is kept.
          gamesLists(config.cacheGamesLists && config.databaseUrl.empty()) {}

    // A folder that already exists is fine; an empty path throws.
    static std::filesystem::path prepareFolder(const std::filesystem::path& folder) {
        if (folder.empty()) throw std::runtime_error("no data folder given");
        std::filesystem::create_directories(folder);
        return folder;
    }

    // Static because it runs while Impl is still being built. The folder is made even when a
    // database URL is given, since the mail outbox lies in it too.
    static std::unique_ptr<Database> openDatabase(const ServerConfig& config) {
        prepareFolder(config.dataFolder);
        if (config.databaseUrl.empty()) {
            return std::make_unique<SqliteDatabase>((config.dataFolder / "caucora-server.sqlite").string());
        }
        PostgresSettings settings;
        settings.url = config.databaseUrl;
        settings.maxConnections = config.databaseConnections;
        return std::make_unique<PostgresDatabase>(std::move(settings));
    }

    ServerConfig config;
    Log log;
    Content content;
    // Must stay above sessions and guard, whose initializers use it.
    std::unique_ptr<Database> database;
    PasswordHasher hasher;
    MailOutbox outbox;
    BotBrain bots;
    AttemptLimits attempts;
    // Another process may end a session, so with a shared store every request asks the database.
    SessionCache sessions{!database->sharedWithOtherProcesses()};
    GamesListCache gamesLists;
    RequestGuard guard{*database, sessions};
    std::unique_ptr<Accounts> accounts;
    std::unique_ptr<Games> games;
    std::unique_ptr<Router> router;
    // Declared last: it is stopped (and its requests in work finished) before anything they use goes.
    std::unique_ptr<HttpServer> http;
    int port = -1;
};

Server::Server(ServerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {
    createSchema(*impl_->database);
    // Needs the tables, so it follows createSchema(). The ids go to Games below.
    const auto botIds =
        impl_->database->write([&](Connection& c) { return ensureBots(c, impl_->content.bots); });
    const Calendar& calendar = impl_->config.shortCalendar ? impl_->content.shortCalendar : impl_->content.fullCalendar;
    impl_->games = std::make_unique<Games>(*impl_->database, impl_->content, calendar, impl_->bots, botIds,
                                           impl_->config.matchWindowSeconds, impl_->gamesLists);
}

Server::~Server() { stop(); }

int Server::start() {
    Impl& s = *impl_;
    // A second call while running changes nothing and returns the same port. After stop(), or
    // after a start that threw, http is empty and the call builds a new router and accounts.
    if (s.http) return s.port;
    s.router = std::make_unique<Router>(s.log, s.content.partyId, s.attempts, s.guard);
    HttpService service;
    // Holds a plain pointer to the router, so the HttpServer must be gone before the router is
    // replaced or destroyed; stop() sees to that.
    service.handle = [router = s.router.get()](const HttpRequest& request) { return router->handle(request); };
    service.refuse = [](int status) { return Router::errorReply(status); };
    service.log = [log = &s.log](const std::string& line) { log->line(line); };
    auto http = std::make_unique<HttpServer>(std::move(service), s.config.http, s.config.ioThreads, s.config.threads);
    // The returned port is used from here on, not the configured one, so that links and port()
    // name the port that was bound.
    const int port = http->listen(s.config.host, s.config.port);

    // The links in mail name the port, so the routes are added once it is bound; connections
    // wait in the backlog until they are all in.
    const std::string publicUrl =
        s.config.publicUrl.empty() ? "http://" + s.config.host + ":" + std::to_string(port) : s.config.publicUrl;
    s.accounts = std::make_unique<Accounts>(*s.database, s.sessions, s.content, s.hasher, s.outbox, publicUrl,
                                            s.gamesLists);
    addAccountHandlers(*s.router, *s.accounts);
    addGameHandlers(*s.router, *s.games, *s.accounts);
    addContentHandlers(*s.router, s.content);
    addAssetHandlers(*s.router, s.content, *s.accounts, s.attempts);
    http->start();
    // Stored only after everything above has worked, so a failed start leaves the server counted
    // as not running.
    s.http = std::move(http);
    s.port = port;
    return port;
}

// Does nothing when the server is not running, so the destructor can call it after an explicit
// stop().
void Server::stop() {
    Impl& s = *impl_;
    if (!s.http) return;
    s.http->stop();
    s.http.reset();
}

// -1 until the first successful start(); after stop() it still gives the last port.
int Server::port() const { return impl_->port; }

std::filesystem::path Server::mailOutbox() const { return impl_->outbox.file(); }

// Must name the same file as openDatabase(). With a database URL that function does not open this
// file, so the path may lead to nothing.
std::filesystem::path Server::databaseFile() const { return impl_->config.dataFolder / "caucora-server.sqlite"; }

}  // namespace caucora::server
