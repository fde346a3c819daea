// Replies of a games-list size (200 games, about 60 KB of JSON) delivered to a delegate that
// reads them, beside a plain RapidJSON parse of the same texts. 1,000 replies an iteration:
//  - PlainParse: the reference, one DOM parse per text (rapidjson::Document::Parse);
//  - Routing/log_printed:0|1: the listener's completion, called with ready responses (the
//    reply parsed for its envelope, the log line, the delivery), into a delegate that reads
//    the text through ServerListener::readReply as every screen does (which takes over the
//    listener's document instead of parsing the text again). With 1 the log goes to a sink
//    that drops each line, so building the line and masking its secrets count (the
//    terminal's cost does not); with 0 the log is silenced and the line is never built;
//  - RoutingOverPlainParse/log_printed:0|1: the ratio of the two above, measured in batches
//    that alternate in the same run (ABBA), so that the machine's load and the heap's state
//    weigh on both sides alike; its counters are the time per reply of each side and their
//    ratio (take the median over repetitions);
//  - WholePath: each reply asked for and answered through the HTTP client and the scripted
//    transport, a frame each, so the request body, the queue and the main-thread hand-over
//    count too (log printed to a dropping sink).
// glibc returns freed memory above 128 KB to the kernel and takes it back on the next reply;
// to see the figures without that, run with GLIBC_TUNABLES=glibc.malloc.trim_threshold=67108864.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/AutoreleasePool.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/HttpClient.hpp"
#include "engine/HttpRequest.hpp"
#include "engine/HttpResponse.hpp"
#include "engine/Log.hpp"
#include "engine/ProcessState.hpp"
#include "engine/RefPtr.hpp"
#include "net/JsonRead.hpp"
#include "net/ServerDelegate.hpp"
#include "net/ServerListener.hpp"
#include "testing/FakeHttpTransport.hpp"

namespace {

constexpr int kReplies = 1000;
constexpr int kGames = 200;
constexpr int kDistinctTexts = 10;

std::string gamesList(int variant) {
    std::string text = R"({"successCode":1,"successText":"Games","all_Games":[)";
    char game[512];
    for (int i = 0; i < kGames; ++i) {
        const int n = variant * kGames + i;
        std::snprintf(game, sizeof game,
                      R"(%s{"game_id":"%d","game_status":"%d","game_turn_status":"%d","game_level":"%d",)"
                      R"("opponent_username":"Opponent Player %d","opponent_total_delegates":"%d","fbFlagBit":"0",)"
                      R"("fbID":"1000%06d","user_total_delegates":"%d","state_name":"New Hampshire",)"
                      R"("opponent_candidate_id":"%d","game_mode":"%d"})",
                      i ? "," : "", 100000 + n, n % 2, n % 3 == 0, n % 40, n, 1000 + n * 7, n, 900 + n * 3,
                      1 + n % 12, 1 + n % 2);
        text += game;
    }
    return text + "]}";
}

const std::vector<std::string>& texts() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> made;
        for (int v = 0; v < kDistinctTexts; ++v) made.push_back(gamesList(v));
        return made;
    }();
    return all;
}

// Counts the games, as the games list does after parsing its reply.
std::size_t countGames(const std::string& text) {
    rapidjson::Document document;
    if (!caucora::ServerListener::readReply(text, document)) return 0;
    const rapidjson::Value* games = caucora::json::findArray(document, "all_Games");
    return games ? games->Size() : 0;
}

class ParsingDelegate : public caucora::ServerDelegate {
public:
    void serverResponseComplete(const std::string& json, std::string, int) override { games += countGames(json); }
    void serverListenerResponseFaliure() override {}
    void serverResponseError(int, std::string) override {}
    std::size_t games = 0;
};

// A writable folder for the stored settings, a log that prints to nowhere or is silenced, a
// director.
class Environment {
public:
    explicit Environment(bool logPrinted = true) {
        char pattern[] = "/tmp/caucora-bench-XXXXXX";
        folder_ = mkdtemp(pattern);
        engine::FileUtils::getInstance()->setWritablePath(folder_ + "/");
        engine::setLogSink([](const std::string&) {});
        if (!logPrinted) engine::silenceLog();
        engine::Director::getInstance();
    }
    ~Environment() {
        engine::ProcessState::reset();
        engine::setLogSink({});
        std::filesystem::remove_all(folder_);
    }

private:
    std::string folder_;
};

// `count` plain parses, from reply number `first` on; returns the games seen.
std::size_t plainParses(int first, int count) {
    std::size_t games = 0;
    for (int i = first; i < first + count; ++i) {
        const std::string& text = texts()[i % kDistinctTexts];
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        games += document["all_Games"].Size();
    }
    return games;
}

void PlainParse(benchmark::State& state) {
    std::size_t games = 0;
    for (auto _ : state) games += plainParses(0, kReplies);
    benchmark::DoNotOptimize(games);
    state.SetItemsProcessed(state.iterations() * kReplies);
    state.SetBytesProcessed(state.iterations() * kReplies * static_cast<int64_t>(texts()[0].size()));
}

// Ready responses of the games list, routed through the listener's completion.
class ReadyReplies {
public:
    ReadyReplies() {
        for (const std::string& text : texts()) {
            engine::RefPtr<engine::HttpRequest> request = engine::HttpRequest::create();
            request->setTag("4");
            engine::RefPtr<engine::HttpResponse> response = engine::HttpResponse::create(request.get());
            response->setStatusCode(200);
            response->setSucceeded(true);
            response->setBody(text);
            responses_.push_back(response);
        }
    }

    // `count` replies routed to `delegate`, from reply number `first` on.
    void route(ParsingDelegate& delegate, int first, int count) {
        caucora::ServerListener* listener = caucora::ServerListener::getInstance();
        listener->setServerDelegate(&delegate);
        engine::HttpClient* client = engine::HttpClient::getInstance();
        for (int i = first; i < first + count; ++i) {
            listener->onHttpRetrieveRequestCompleted(client, responses_[i % kDistinctTexts].get());
        }
    }

private:
    std::vector<engine::RefPtr<engine::HttpResponse>> responses_;
};

void Routing(benchmark::State& state) {
    Environment environment(state.range(0) != 0);
    ReadyReplies replies;
    ParsingDelegate delegate;
    for (auto _ : state) replies.route(delegate, 0, kReplies);
    if (delegate.games != static_cast<std::size_t>(state.iterations()) * kReplies * kGames) {
        state.SkipWithError("a reply was not delivered");
    }
    state.SetItemsProcessed(state.iterations() * kReplies);
    state.SetBytesProcessed(state.iterations() * kReplies * static_cast<int64_t>(texts()[0].size()));
}

void RoutingOverPlainParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBatch = 50;
    Environment environment(state.range(0) != 0);
    ReadyReplies replies;
    ParsingDelegate delegate;
    std::size_t plainGames = 0;
    Clock::duration plain{};
    Clock::duration routing{};
    for (auto _ : state) {
        for (int first = 0; first < kReplies; first += kBatch) {
            // Batch pairs in the order A B, B A, A B, …: neither side always runs second.
            const bool plainFirst = (first / kBatch) % 2 == 0;
            for (int side = 0; side < 2; ++side) {
                const bool plainNow = (side == 0) == plainFirst;
                const Clock::time_point start = Clock::now();
                if (plainNow) {
                    plainGames += plainParses(first, kBatch);
                } else {
                    replies.route(delegate, first, kBatch);
                }
                (plainNow ? plain : routing) += Clock::now() - start;
            }
        }
    }
    const std::size_t expected = static_cast<std::size_t>(state.iterations()) * kReplies * kGames;
    if (delegate.games != expected || plainGames != expected) state.SkipWithError("a reply was not delivered");
    const double replyCount = static_cast<double>(state.iterations()) * kReplies;
    state.counters["plain_us"] = std::chrono::duration<double, std::micro>(plain).count() / replyCount;
    state.counters["routing_us"] = std::chrono::duration<double, std::micro>(routing).count() / replyCount;
    state.counters["ratio"] = static_cast<double>(routing.count()) / static_cast<double>(plain.count());
    state.SetItemsProcessed(state.iterations() * kReplies * 2);
}

void WholePath(benchmark::State& state) {
    Environment environment;
    engine::FakeHttpTransport& transport = engine::FakeHttpTransport::install();
    caucora::ServerListener* listener = caucora::ServerListener::getInstance();
    ParsingDelegate delegate;
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        for (int i = 0; i < kReplies; ++i) {
            listener->setServerDelegate(&delegate);
            listener->requestForGame({{"User_ID", "42"}}, "", caucora::kRequestGetMyGames);
            transport.answer(*transport.lastSent(), 200, texts()[i % kDistinctTexts]);
            director->mainLoop(1.0f / 60.0f);
        }
    }
    if (delegate.games != static_cast<std::size_t>(state.iterations()) * kReplies * kGames) {
        state.SkipWithError("a reply was not delivered");
    }
    state.SetItemsProcessed(state.iterations() * kReplies);
    state.SetBytesProcessed(state.iterations() * kReplies * static_cast<int64_t>(texts()[0].size()));
}

}  // namespace

BENCHMARK(PlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(Routing)->ArgName("log_printed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RoutingOverPlainParse)->ArgName("log_printed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(WholePath)->Unit(benchmark::kMillisecond);
