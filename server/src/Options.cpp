/*
 * Turns the command-line arguments into an Options value and supplies the help text. parseOptions
 * walks the arguments once from left to right; two local helpers fetch an option's value and step
 * the index past it, and an accepted value goes into o.config. A bad argument is not thrown but
 * described in o.error, which ends the walk, so a caller has to look at error and help before
 * using config.
 */
#include "Options.hpp"

#include <string_view>

#include "RequestBody.hpp"

namespace caucora::server {

// The defaults are typed into this text, not read from the configuration, so a changed default or
// a new option in parseOptions has to be edited here too.
std::string usage() {
    return "usage: caucora-server --data DIR [options]\n"
           "  --data DIR            folder for the database and the mail outbox (created if missing)\n"
           "  --database URL        keep all state in PostgreSQL (postgresql://…) instead of SQLite in DIR\n"
           "  --database-connections N  PostgreSQL connections this process may open (default 16)\n"
           "  --host ADDRESS        address to listen on (default 127.0.0.1)\n"
           "  --port N              port to listen on; 0 picks a free one (default 8080)\n"
           "  --content DIR         folder of the content files (default: the build's server/data)\n"
           "  --short-calendar      play Full Primary over a handful of states\n"
           "  --bot-seed N          seed the bots, so that their play is repeatable\n"
           "  --match-window SECS   how long a player waits in the pool for a random opponent (default 1800;\n"
           "                        0: random opponents are always bots)\n"
           "  --threads N           worker threads that run requests (default 64)\n"
           "  --io-threads N        threads that run the connections (default 2)\n"
           "  --account-attempts N  logins, sign-ups, password sets and resets per account and hour\n"
           "                        (default 30; 0: no limit)\n"
           "  --address-attempts N  the same per client address and hour (default 600; 0: no limit)\n"
           "  --hash-memory MIB     memory that password hashes may take at once (default 512)\n"
           "  --idle-timeout SECS   close a kept-alive connection idle this long (default 60)\n"
           "  --public-url URL      base of the links in mail (default http://HOST:PORT)\n"
           "  --verbose             log one line per request\n"
           "  --help                show this text\n";
}

bool isPostgresUrl(const std::string& url) {
    std::string_view rest;
    for (std::string_view scheme : {"postgresql://", "postgres://"})
        if (url.compare(0, scheme.size(), scheme) == 0) rest = std::string_view(url).substr(scheme.size());
    if (rest.empty()) return false;
    // The URL goes to the client library as one argument; no spaces or control characters in it.
    for (unsigned char c : rest)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    // Reads the argument after args[i] as a number from low to high, both included, and leaves i
    // on it so that the loop's own step moves past. The out value may be set even when the range
    // check fails, so callers use it only on true.
    auto number = [&](size_t& i, std::int64_t low, std::int64_t high, std::int64_t& out) {
        if (i + 1 >= args.size()) {
            o.error = args[i] + " needs a value";
            return false;
        }
        const std::string& raw = args[++i];
        if (!parseDecimal(raw, out) || out < low || out > high) {
            // The index has already moved to the value, so the option's name is one back: "--port
            // 70000" gives "--port needs a whole number from 0 to 65535".
            o.error = args[i - 1] + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high);
            return false;
        }
        return true;
    };
    // Takes the next argument as it stands, even if it is empty or starts with dashes.
    auto text = [&](size_t& i, std::string& out) {
        if (i + 1 >= args.size()) {
            o.error = args[i] + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    // The first error stops the walk and is the one reported. A repeated option overwrites its
    // earlier value, and --help does not end the loop, so help and error can both be set.
    for (size_t i = 0; i < args.size() && o.error.empty(); ++i) {
        const std::string& a = args[i];
        std::int64_t n = 0;
        std::string s;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data") {
            if (text(i, s)) o.config.dataFolder = s;
        } else if (a == "--database") {
            if (text(i, s)) {
                if (isPostgresUrl(s))
                    o.config.databaseUrl = s;
                else
                    o.error = "--database needs a postgresql:// or postgres:// URL";
            }
        } else if (a == "--database-connections") {
            if (number(i, 1, 1000, n)) o.config.databaseConnections = static_cast<int>(n);
        } else if (a == "--content") {
            if (text(i, s)) o.config.contentFolder = s;
        } else if (a == "--host") {
            // The result can be ignored: on failure the host keeps its default and o.error ends
            // the loop.
            text(i, o.config.host);
        } else if (a == "--public-url") {
            text(i, o.config.publicUrl);
        } else if (a == "--port") {
            if (number(i, 0, 65535, n)) o.config.port = static_cast<int>(n);
        } else if (a == "--threads") {
            if (number(i, 1, 1024, n)) o.config.threads = static_cast<int>(n);
        } else if (a == "--io-threads") {
            if (number(i, 1, 64, n)) o.config.ioThreads = static_cast<int>(n);
        } else if (a == "--account-attempts") {
            if (number(i, 0, 1000000, n)) o.config.attempts.perAccountPerHour = static_cast<int>(n);
        } else if (a == "--address-attempts") {
            if (number(i, 0, 1000000, n)) o.config.attempts.perAddressPerHour = static_cast<int>(n);
        } else if (a == "--hash-memory") {
            // The shift turns MiB into bytes: 64 becomes 67108864.
            if (number(i, 64, 1024 * 1024, n)) o.config.hashBudget.memoryBudget = static_cast<std::size_t>(n) << 20;
        } else if (a == "--idle-timeout") {
            if (number(i, 1, 3600, n)) o.config.http.idleTimeout = std::chrono::seconds(n);
        } else if (a == "--match-window") {
            if (number(i, 0, 7 * 24 * 3600, n)) o.config.matchWindowSeconds = n;
        } else if (a == "--bot-seed") {
            // The seed is unsigned but number() works on signed values, so INT64_MAX is the
            // ceiling and the cast keeps the value.
            if (number(i, 0, INT64_MAX, n)) o.config.botSeed = static_cast<std::uint64_t>(n);
        } else if (a == "--short-calendar") {
            o.config.shortCalendar = true;
        } else if (a == "--verbose") {
            o.config.verbose = true;
        } else {
            o.error = "unknown option " + a;
        }
    }
    // Checked after the loop because --data may stand anywhere. An earlier error is kept, and
    // --help needs no folder.
    if (o.error.empty() && !o.help && o.config.dataFolder.empty()) o.error = "--data DIR is required";
    return o;
}

}  // namespace caucora::server
