// Replies of a games-list size (200 games, about 60 KB of JSON) delivered to a delegate that
// parses them, beside a plain RapidJSON parse of the same texts. 1,000 replies an iteration:
//  - PlainParse: the reference, one DOM parse per text (rapidjson::Document::Parse);
//  - Routing: the listener's completion, called with ready responses (the reply parsed for
//    its envelope, the log line with secrets masked, the delivery), into a delegate that
//    parses the text through json::parseObject as every screen does (which takes over the
//    listener's document instead of parsing the text again);
//  - WholePath: each reply asked for and answered through the HTTP client and the scripted
//    transport, a frame each, so the request body, the queue and the main-thread hand-over
//    count too.
// The log goes to a sink that drops it: the cost of building and masking the lines stays in,
// the terminal's does not. glibc returns freed memory above 128 KB to the kernel and takes it
// back on the next reply; to see the figures without that, run with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=67108864.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/AutoreleasePool.hpp"
#include "engine/Director.hpp"
#include "testing/FakeHttpTransport.hpp"
#include "engine/FileUtils.hpp"
#include "engine/HttpClient.hpp"
#include "engine/HttpRequest.hpp"
#include "engine/HttpResponse.hpp"
#include "engine/Log.hpp"
#include "engine/RefPtr.hpp"
#include "net/JsonRead.hpp"
#include "net/ServerDelegate.hpp"
#include "net/ServerListener.hpp"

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
    if (!caucora::json::parseObject(text, document)) return 0;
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

// A writable folder for the stored settings, a silent log, a director.
class Environment {
public:
    Environment() {
        char pattern[] = "/tmp/caucora-bench-XXXXXX";
        folder_ = mkdtemp(pattern);
        engine::FileUtils::getInstance()->setWritablePath(folder_ + "/");
        engine::setLogSink([](const std::string&) {});
        engine::Director::getInstance();
    }
    ~Environment() {
        caucora::ServerListener::destroyInstance();
        engine::HttpClient::destroyInstance();
        engine::Director::destroyInstance();
        engine::setLogSink({});
        std::filesystem::remove_all(folder_);
    }

private:
    std::string folder_;
};

void PlainParse(benchmark::State& state) {
    std::size_t games = 0;
    for (auto _ : state) {
        for (int i = 0; i < kReplies; ++i) {
            const std::string& text = texts()[i % kDistinctTexts];
            rapidjson::Document document;
            document.Parse(text.c_str(), text.size());
            games += document["all_Games"].Size();
        }
    }
    benchmark::DoNotOptimize(games);
    state.SetItemsProcessed(state.iterations() * kReplies);
    state.SetBytesProcessed(state.iterations() * kReplies * static_cast<int64_t>(texts()[0].size()));
}

void Routing(benchmark::State& state) {
    Environment environment;
    caucora::ServerListener* listener = caucora::ServerListener::getInstance();
    ParsingDelegate delegate;
    listener->setServerDelegate(&delegate);
    std::vector<engine::RefPtr<engine::HttpResponse>> responses;
    for (const std::string& text : texts()) {
        engine::RefPtr<engine::HttpRequest> request = engine::HttpRequest::create();
        request->setTag("4");
        engine::RefPtr<engine::HttpResponse> response = engine::HttpResponse::create(request.get());
        response->setStatusCode(200);
        response->setSucceeded(true);
        response->setBody(text);
        responses.push_back(response);
    }
    engine::HttpClient* client = engine::HttpClient::getInstance();
    for (auto _ : state) {
        for (int i = 0; i < kReplies; ++i) {
            listener->onHttpRetrieveRequestCompleted(client, responses[i % kDistinctTexts].get());
        }
    }
    if (delegate.games != static_cast<std::size_t>(state.iterations()) * kReplies * kGames) {
        state.SkipWithError("a reply was not delivered");
    }
    state.SetItemsProcessed(state.iterations() * kReplies);
    state.SetBytesProcessed(state.iterations() * kReplies * static_cast<int64_t>(texts()[0].size()));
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
BENCHMARK(Routing)->Unit(benchmark::kMillisecond);
BENCHMARK(WholePath)->Unit(benchmark::kMillisecond);
