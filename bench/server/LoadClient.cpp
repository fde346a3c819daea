/*
 * Drives many non-blocking connections from a few threads and merges what they measured. Each
 * thread runs a Worker that has its own connections, epoll set and result, so the threads meet
 * only at a barrier, which sets the common start and end. Within a worker, a request leaves
 * through issue and flush, its answer comes back through onEvent and onReply, and onReply starts
 * or schedules the next one. The functions at the end turn plans and results into text and back,
 * so that they can cross between processes.
 */
#include "LoadClient.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <queue>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "HttpWire.hpp"

namespace bench_server {

namespace {

using Clock = std::chrono::steady_clock;

std::string listBody(const Player& p) { return "{\"user_id\":\"" + p.userId + "\",\"appid\":\"2\"}"; }

std::string newGameBody(const Player& p) {
    return "{\"user_id\":\"" + p.userId +
           "\",\"candidate_id\":\"1\",\"facebook_id\":\"\",\"game_mode\":\"1\",\"appid\":\"2\"}";
}

std::string reportBody(const Player& p, const std::string& game, bool right) {
    return "{\"user_id\":\"" + p.userId + "\",\"appid\":\"2\",\"game_id\":\"" + game +
           "\",\"score\":\"0\",\"state_id\":\"\",\"rightOrwrong\":\"" + (right ? "1" : "0") +
           "\",\"category_id\":\"3\",\"completeBit\":\"0\",\"game_mode\":\"1\",\"game_time\":\"0\",\"result_bit\":\"0\","
           "\"correct_incorrect_stat\":[{}],\"all_state_completed\":\"0\",\"build_number\":\"1\",\"version_number\":\"1.0\"}";
}

// State of one connection, touched by a single worker thread once the run has begun. The request
// text lives here because a partly sent one must survive until the socket is writable again.
struct Conn {
    int fd = -1;
    bool connected = false;
    bool dead = false;
    const Player* player = nullptr;
    std::string out;
    size_t outAt = 0;
    bool wantWrite = false;
    ReplyReader reader;
    Clock::time_point sentAt;
    bool measured = false;  // the request in flight counts as a sample
    long replies = 0;
    std::string game;  // turn reports: the game this connection plays
    bool right = false;
    Clock::time_point due;  // paced loads: when the next request starts
};

// StartClock needs only a pointer to Shared, while the barrier inside Shared needs the complete
// StartClock, so this declaration breaks the circle.
struct Shared;

// Sets the run's clock once every thread has its connections open.
struct StartClock {
    Shared* shared;
    void operator()() noexcept;
};

struct Shared {
    Shared(const LoadPlan& p, int threads) : plan(p), ready(threads, StartClock{this}) {}

    const LoadPlan& plan;
    // Until the barrier completes, start and end hold the clock's zero point. onReply relies on
    // this: before the run, any time counts as past the end.
    Clock::time_point start;
    Clock::time_point end;
    std::barrier<StartClock> ready;
};

// The barrier runs this in one thread after the last arrival and before any thread is released, so
// start and end need no lock. It must be noexcept because std::barrier requires that of its
// completion function.
void StartClock::operator()() noexcept {
    shared->start = Clock::now();
    shared->end = shared->start +
                  std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(shared->plan.seconds));
}

// Written by one worker and read by runLoad after the join, so it needs no lock.
struct ThreadResult {
    std::vector<float> latencies;  // microseconds
    std::vector<long> replies;     // per open connection
    long failures = 0;
};

class Worker {
public:
    Worker(Shared& shared, std::vector<Conn>& conns, ThreadResult& result)
        : shared_(shared), conns_(conns), result_(result), random_(std::random_device{}()) {}

    void run() {
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        connectAll();
        startGames();
        shared_.ready.arrive_and_wait();
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(shared_.plan.period));
        // Spreads the first requests of a paced load evenly over one period instead of sending
        // them all at the start. The max keeps the range valid when the period is 0.
        std::uniform_int_distribution<Clock::rep> phase(0, std::max<Clock::rep>(0, period.count() - 1));
        for (Conn& c : conns_) {
            if (!c.connected || c.dead) continue;
            if (period.count() > 0) {
                schedule(c, shared_.start + Clock::duration(phase(random_)));
            } else {
                issue(c);
            }
        }
        epoll_event events[256];
        for (;;) {
            auto now = Clock::now();
            while (!due_.empty() && due_.top().first <= now) {
                Conn& c = conns_[due_.top().second];
                due_.pop();
                // A connection may have been lost while it waited in the queue, and its entry is
                // then simply dropped.
                if (!c.dead) issue(c);
            }
            now = Clock::now();
            if (now >= shared_.end) break;
            auto until = shared_.end;
            if (!due_.empty()) until = std::min(until, due_.top().first);
            // The wait ends at the next due request or the end of the run, but lasts at most 10
            // ms. Rounding down avoids oversleeping: 25 ms ahead gives 10, and 0.6 ms ahead gives
            // 0, which polls without sleeping.
            const int wait = static_cast<int>(std::clamp<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count(), 0, 10));
            const int n = ::epoll_wait(epoll_, events, 256, wait);
            for (int i = 0; i < n; ++i) onEvent(conns_[events[i].data.u32], events[i].events);
        }
        for (Conn& c : conns_) {
            // A connection lost during the run is still listed, with the replies it got before.
            if (c.connected) result_.replies.push_back(c.replies);
            if (c.fd >= 0) ::close(c.fd);
        }
        ::close(epoll_);
    }

private:
    void watch(Conn& c, uint32_t events, int op) {
        epoll_event e{};
        e.events = events;
        // Events carry the index within conns_, which therefore must not be resized or reordered
        // while the worker runs.
        e.data.u32 = static_cast<uint32_t>(&c - conns_.data());
        ::epoll_ctl(epoll_, op, c.fd, &e);
    }

    void connectAll() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(shared_.plan.port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        size_t pending = 0;
        for (Conn& c : conns_) {
            c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (c.fd < 0) {
                c.dead = true;
                continue;
            }
            const int one = 1;
            ::setsockopt(c.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // Closing resets instead of lingering in TIME_WAIT, so that runs of thousands of
            // connections do not use up the loopback's ports.
            const linger reset{1, 0};
            ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            const int r = ::connect(c.fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            // A non-blocking connect normally returns EINPROGRESS, and its outcome is announced
            // later by the socket becoming writable.
            if (r != 0 && errno != EINPROGRESS) {
                c.dead = true;
                continue;
            }
            watch(c, EPOLLOUT, EPOLL_CTL_ADD);
            ++pending;
        }
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        epoll_event events[256];
        // Connections still undecided after 20 seconds keep connected false, so no request is
        // issued on them and they are left out of the reply counts.
        while (pending > 0 && Clock::now() < deadline) {
            const int n = ::epoll_wait(epoll_, events, 256, 100);
            for (int i = 0; i < n; ++i) {
                Conn& c = conns_[events[i].data.u32];
                if (c.connected || c.dead) continue;
                // A failed connect wakes epoll as well, so SO_ERROR has to tell success from
                // refusal.
                int error = 0;
                socklen_t size = sizeof error;
                ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &size);
                --pending;
                if (error != 0) {
                    c.dead = true;
                    continue;
                }
                c.connected = true;
                // Write interest is dropped because an idle socket is nearly always writable, and
                // epoll would then report it on every wait.
                watch(c, EPOLLIN, EPOLL_CTL_MOD);
            }
        }
    }

    // Turn reports: every connection's first game is made before the run's clock starts, as
    // the players' games exist before they play. Thousands of games created in the same
    // second are no steady load, and would weigh on the first reports alone. Games that end
    // during the run are followed by new ones within it.
    void startGames() {
        if (shared_.plan.kind != LoadKind::TurnReport) return;
        long sent = 0;
        for (Conn& c : conns_) {
            if (!c.connected || c.dead) continue;
            issue(c);
            ++sent;
        }
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        epoll_event events[256];
        // Failed creations count as replies too; such a connection has no game yet and asks for
        // one again when the run starts.
        while (setupReplies_ < sent && Clock::now() < deadline) {
            const int n = ::epoll_wait(epoll_, events, 256, 100);
            for (int i = 0; i < n; ++i) onEvent(conns_[events[i].data.u32], events[i].events);
            // A connection lost meanwhile will not answer, so the number to wait for is taken
            // again from those still alive.
            sent = 0;
            for (const Conn& c : conns_) sent += c.connected && !c.dead ? 1 : 0;
        }
    }

    void schedule(Conn& c, Clock::time_point when) {
        c.due = when;
        due_.emplace(when, static_cast<uint32_t>(&c - conns_.data()));
    }

    // As the game draws them: 12 hex digits of milliseconds since 1970, then 20 random ones.
    std::string idempotencyKey() {
        const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        // The fields of 12, 16 and 4 digits plus the terminator fill the 33 bytes exactly. The
        // masks are needed because a width in the format pads short values but does not cut long
        // ones.
        char hex[33];
        std::snprintf(hex, sizeof hex, "%012llx%016llx%04llx",
                      static_cast<unsigned long long>(millis) & 0xffffffffffffULL,
                      static_cast<unsigned long long>(random_()), static_cast<unsigned long long>(random_() & 0xffff));
        return hex;
    }

    // Picks the next request from the kind of load and, for turn reports, from whether the
    // connection has a game. It replaces the output text as a whole, so the previous request must
    // have been sent completely.
    void issue(Conn& c) {
        const Player& p = *c.player;
        if (shared_.plan.kind == LoadKind::GamesList) {
            c.out = jsonPost("/game/getMyGames", listBody(p), p.token, {});
            c.measured = true;
        } else if (c.game.empty()) {
            c.out = jsonPost("/game/createGame", newGameBody(p), p.token, idempotencyKey());
            c.measured = false;
        } else {
            // The flag starts false, so the first report is a right answer, the second a wrong
            // one, and so on.
            c.right = !c.right;
            c.out = jsonPost("/game/turnChange_After_WrongAnswer", reportBody(p, c.game, c.right), p.token,
                             idempotencyKey());
            c.measured = true;
        }
        c.outAt = 0;
        // Taken before the first send, so the latency includes any time spent waiting for room in
        // the socket buffer.
        c.sentAt = Clock::now();
        // A scheduled connection keeps its planned time, from which onReply counts the next
        // request; only one that never had a time takes it from here.
        if (c.due == Clock::time_point{}) c.due = c.sentAt;
        flush(c);
    }

    // Sends until the text is out or the kernel takes no more. In the latter case it asks for a
    // writable event, and onEvent calls it again to go on from outAt.
    void flush(Conn& c) {
        while (c.outAt < c.out.size()) {
            const ssize_t n = ::send(c.fd, c.out.data() + c.outAt, c.out.size() - c.outAt, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                c.outAt += static_cast<size_t>(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!c.wantWrite) watch(c, EPOLLIN | EPOLLOUT, EPOLL_CTL_MOD);
                c.wantWrite = true;
                return;
            } else {
                return lose(c);
            }
        }
        if (c.wantWrite) watch(c, EPOLLIN, EPOLL_CTL_MOD);
        c.wantWrite = false;
    }

    // Counts a connection as failed once, however often it is called. The descriptor stays open
    // until run closes it at the end.
    void lose(Conn& c) {
        if (c.dead) return;
        c.dead = true;
        ++result_.failures;
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
    }

    void onEvent(Conn& c, uint32_t events) {
        if (c.dead) return;
        if (events & EPOLLOUT) flush(c);
        // The flush may just have lost the connection. Error and hang-up events go on to the read,
        // whose result then shows the failure.
        if (c.dead || !(events & (EPOLLIN | EPOLLERR | EPOLLHUP))) return;
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                c.reader.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            return lose(c);
        }
        // Handling a reply can send the next request and lose the connection in doing so, so the
        // loop checks for that before each reply.
        int status = 0;
        std::string body;
        while (!c.dead && c.reader.next(status, body)) onReply(c, status, body);
    }

    void onReply(Conn& c, int status, const std::string& body) {
        const auto now = Clock::now();
        // Status 200 alone is not success. The body must hold the success code spelled exactly so,
        // without a space after the colon.
        bool ok = status == 200 && body.find("\"successCode\":1") != std::string::npos;
        if (shared_.plan.kind == LoadKind::TurnReport) {
            // In a turn-report load, an unmeasured request is a game creation. Its reply succeeds
            // only when it also yields a game id.
            if (!c.measured) {
                ++setupReplies_;
                c.game = ok ? jsonText(body, "game_id") : std::string();
                ok = !c.game.empty();
            } else if (!ok || body.find("\"game_status\":\"1\"") != std::string::npos) {
                c.game.clear();  // over, or lost: the next request starts a new game
            }
        }
        // Failures count whenever they happen, also before the start and after the end, while
        // latencies are kept only up to the end.
        if (!ok) {
            ++result_.failures;
        } else if (c.measured && now <= shared_.end) {
            result_.latencies.push_back(std::chrono::duration<float, std::micro>(now - c.sentAt).count());
            ++c.replies;
        }
        // So also before the run, whose end is not set yet: the games made beforehand wait.
        if (now >= shared_.end) return;
        if (shared_.plan.period > 0 && c.measured) {
            // The next start is counted from the planned time, not from the reply, so delays do
            // not add up. With a period of 2 s and a request due at 10.0, a reply at 10.3
            // schedules 12.0. A reply at 12.5 starts the next at once, and the one after is due at
            // 14.5.
            const auto next = c.due + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(shared_.plan.period));
            if (next > now) return schedule(c, next);
            c.due = now;  // late: start now, and keep the period from here
        }
        issue(c);
    }

    Shared& shared_;
    std::vector<Conn>& conns_;
    ThreadResult& result_;
    std::mt19937_64 random_;
    int epoll_ = -1;
    long setupReplies_ = 0;  // replies to game creations
    using Due = std::pair<Clock::time_point, uint32_t>;
    // std::greater puts the earliest due time on top; by default the queue would give the latest.
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due_;
};

}  // namespace

// Connections keep pointers into plan.players, so the plan must stay unchanged until this returns.
LoadResult runLoad(const LoadPlan& plan) {
    if (plan.players.empty()) throw std::runtime_error("a load needs players");
    // No thread is left without a connection unless there are none at all, when one thread still
    // runs.
    const int threadCount = std::max(1, std::min(plan.threads, plan.connections));
    std::vector<std::vector<Conn>> conns(static_cast<size_t>(threadCount));
    for (int c = 0; c < plan.connections; ++c) {
        Conn conn;
        conn.player = &plan.players[static_cast<size_t>(c) % plan.players.size()];
        // Deals connections out in turn: 10 over 4 threads gives 3, 3, 2 and 2.
        conns[static_cast<size_t>(c % threadCount)].push_back(std::move(conn));
    }
    Shared shared(plan, threadCount);
    std::vector<ThreadResult> results(static_cast<size_t>(threadCount));
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // The index is captured by value because the loop changes it while the threads start. The
        // rest is captured by reference and outlives the join below.
        threads.emplace_back([&, t] {
            Worker(shared, conns[static_cast<size_t>(t)], results[static_cast<size_t>(t)]).run();
        });
    }
    for (auto& t : threads) t.join();

    LoadResult out;
    out.seconds = std::chrono::duration<double>(shared.end - shared.start).count();
    std::vector<float> all;
    // Here -1 means that no connection has been seen yet, as 0 is a real count; it becomes 0 at
    // the end if none connected.
    out.fewestReplies = -1;
    for (const ThreadResult& r : results) {
        all.insert(all.end(), r.latencies.begin(), r.latencies.end());
        out.failures += r.failures;
        for (long replies : r.replies) {
            ++out.connected;
            if (replies == 0) ++out.starved;
            if (out.fewestReplies < 0 || replies < out.fewestReplies) out.fewestReplies = replies;
        }
    }
    std::sort(all.begin(), all.end());
    out.replies = static_cast<long>(all.size());
    if (!all.empty()) {
        // With 200 sorted samples, the median is the one at index 100 and the 99th percentile the
        // one at index 198.
        out.p50Us = all[all.size() / 2];
        out.p99Us = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    if (out.fewestReplies < 0) out.fewestReplies = 0;
    return out;
}

std::vector<std::string> planArguments(const LoadPlan& plan, const std::string& playersFile) {
    return {"--port",    std::to_string(plan.port),
            "--connections", std::to_string(plan.connections),
            "--seconds", std::to_string(plan.seconds),
            "--threads", std::to_string(plan.threads),
            "--kind",    plan.kind == LoadKind::GamesList ? "list" : "report",
            "--period",  std::to_string(plan.period),
            "--players", playersFile};
}

// Reads the words in pairs of name and value. Unknown names and a last word without a value are
// ignored, while a number that cannot be read throws.
LoadPlan planFromArguments(const std::vector<std::string>& words) {
    LoadPlan plan;
    for (size_t i = 0; i + 1 < words.size(); i += 2) {
        const std::string& name = words[i];
        const std::string& value = words[i + 1];
        if (name == "--port") plan.port = std::stoi(value);
        else if (name == "--connections") plan.connections = std::stoi(value);
        else if (name == "--seconds") plan.seconds = std::stod(value);
        else if (name == "--threads") plan.threads = std::stoi(value);
        else if (name == "--period") plan.period = std::stod(value);
        else if (name == "--kind") plan.kind = value == "report" ? LoadKind::TurnReport : LoadKind::GamesList;
        else if (name == "--players") {
            std::ifstream file(value);
            std::string id, token, line;
            while (std::getline(file, line)) {
                std::istringstream words(line);
                Player p;
                words >> p.userId >> p.token;
                if (!p.userId.empty()) plan.players.push_back(p);
            }
        }
    }
    return plan;
}

// The order of the fields must match parseResult, which reads them by position.
std::string formatResult(const LoadResult& r) {
    char line[256];
    std::snprintf(line, sizeof line, "%.6f %ld %.3f %.3f %d %d %ld %ld", r.seconds, r.replies, r.p50Us, r.p99Us,
                  r.connected, r.starved, r.fewestReplies, r.failures);
    return line;
}

LoadResult parseResult(const std::string& line) {
    LoadResult r;
    std::istringstream in(line);
    // Fewer than eight readable fields, as from a process that printed nothing, makes the read
    // fail.
    if (!(in >> r.seconds >> r.replies >> r.p50Us >> r.p99Us >> r.connected >> r.starved >> r.fewestReplies >>
          r.failures)) {
        throw std::runtime_error("the load process gave no result: " + line);
    }
    return r;
}

}  // namespace bench_server
