// One frame of the busiest real screens drawn on the software GL at 640 × 1136: update plus
// draw (Director::mainLoop with the GL renderer attached), waiting for the GL to finish,
// interleaved frame by frame with a plain loop that draws the same quads with one texture in
// one draw call on the same context. Reported: the medians of both, their ratio, and per
// frame the draw calls, texture switches and quads.
//
//   build/release/bench/draw/bench_draw --benchmark_repetitions=3
//
// With CAUCORA_DRAW_SCREENS=DIR each screen is also saved there as a PNG, once.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "PlainQuadLoop.hpp"
#include "engine/Director.hpp"
#include "engine/RecordingRenderer.hpp"
#include "engine/Scene.hpp"
#include "game/GameScreenFixture.hpp"
#include "game/MapFixture.hpp"
#include "gl/GlRenderer.hpp"
#include "lobby/LobbyFixture.hpp"
#include "lobby/MenuScene.hpp"
#include "lobby/MenuScreen.hpp"
#include "sdl/OffscreenGlContext.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The fixtures' set-up and tear-down, callable from here.
template <typename Fixture>
struct Opened : Fixture {
    void TestBody() override {}
    void open() { this->SetUp(); }
    void close() { this->TearDown(); }
};

// Every state decided, in the three result colours, and one in progress.
struct MapScreen : Opened<map_test::MapFixture> {
    void open() {
        // The map fixture's own positions file knows a handful of states; the game's knows all.
        testing_support::ServerFixture::SetUp();
        engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
        caucora::Utility::setResources();
        for (const char* sheet : {"COMMON_MAP_SCENE", "CommomAll", "STATESIMAGES", "ABREVATIONIMAGES"}) {
            caucora::Utility::loadSpriteCache(sheet);
        }
        caucora::User::shared()->setUserID("42");
        caucora::Utility::setFirstTimeOnMapScreenForFullPrimary(false);
        std::vector<map_test::StateRow> rows;
        const char* states[] = {"AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI", "IA",
                                "ID", "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS",
                                "MT", "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA",
                                "RI", "SC", "SD", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY"};
        int i = 0;
        for (const char* id : states) {
            map_test::StateRow row;
            row.id = id;
            row.status = i == 50 ? 2 : 1;
            row.result = i == 50 ? 0 : 1 + i % 3;
            rows.push_back(row);
            ++i;
        }
        loadGame(1, rows);
        enterMap();
        advance(4.0f);  // the contested state's big picture has flown to its place
    }
};

struct GamesListScreen : Opened<testing_support::LobbyFixture> {
    void open() {
        LobbyFixture::SetUp();
        runScene(caucora::MenuScene::create(caucora::kMenuScreenGamesList));
        std::vector<std::string> games;
        for (int i = 0; i < 50; ++i) {
            // Appended, not concatenated: g++ -O3 warns falsely about the temporaries.
            std::string id = "g", opponent = "Opponent ";
            id += std::to_string(i);
            opponent += std::to_string(i);
            games.push_back(game(id, i % 5 == 0 ? 1 : 0, i % 2, 1 + i % 2, opponent, i % 2 ? "New Hampshire" : "Iowa"));
        }
        answerGames(gamesReply(games));
        advance(1.0f);
    }
};

struct QuestionScreen : Opened<game_test::GameScreenFixture> {
    void open() {
        GameScreenFixture::SetUp();
        start(fullPrimary());
        advance(2.7f);  // the choices have grown in
    }
};

struct Gl {
    std::unique_ptr<platform::OffscreenGlContext> context;
    std::unique_ptr<platform::GlRenderer> renderer;
};

Gl& gl() {
    static Gl& made = *new Gl();  // kept to the end: the driver's state goes with the process
    if (!made.context) {
        std::string why;
        made.context = platform::OffscreenGlContext::create(640, 1136, &why);
        if (!made.context) return made;
    }
    return made;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

template <typename Screen>
void BM_Frame(benchmark::State& state, const char* name) {
    Gl& target = gl();
    if (!target.context) {
        state.SkipWithError("no OpenGL context can be made here");
        return;
    }
    Screen screen;
    screen.open();
    // A renderer per screen: each starts with nothing uploaded, as a screen of the game would
    // after its textures were first drawn (the warm-up frames below).
    auto renderer = std::make_unique<platform::GlRenderer>();
    renderer->setTargetSize(target.context->getPixelWidth(), target.context->getPixelHeight());
    engine::Director* director = engine::Director::getInstance();

    // The quads of one frame, for the plain loop.
    engine::RecordingRenderer recorder;
    director->attachRenderer(&recorder);
    director->mainLoop(kFrame);
    std::vector<engine::TexturedQuad> quads;
    for (const auto& recorded : recorder.getQuads()) quads.push_back(recorded.quad);
    if (quads.size() > 16384) quads.resize(16384);
    bench::PlainQuadLoop plain(quads, target.context->getPixelWidth(), target.context->getPixelHeight());

    director->attachRenderer(renderer.get());
    for (int i = 0; i < 5; ++i) {
        director->mainLoop(kFrame);
        renderer->finish();
    }
    if (const char* dir = std::getenv("CAUCORA_DRAW_SCREENS")) {
        renderer->readPixels()->saveToFile(std::string(dir) + "/" + name + ".png", true);
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> frames, plains;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        director->mainLoop(kFrame);
        renderer->finish();
        const auto t1 = Clock::now();
        plain.drawFrame();
        const auto t2 = Clock::now();
        const double frameSeconds = std::chrono::duration<double>(t1 - t0).count();
        frames.push_back(frameSeconds);
        plains.push_back(std::chrono::duration<double>(t2 - t1).count());
        state.SetIterationTime(frameSeconds);
    }
    const double frameMedian = median(frames), plainMedian = median(plains);
    state.counters["frame_median_ms"] = frameMedian * 1e3;
    state.counters["plain_median_ms"] = plainMedian * 1e3;
    state.counters["ratio"] = plainMedian > 0 ? frameMedian / plainMedian : 0;
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawCalls());
    state.counters["texture_switches"] = static_cast<double>(renderer->getTextureSwitches());
    state.counters["quads"] = static_cast<double>(renderer->getQuadCount());
    state.counters["placeholders"] = static_cast<double>(renderer->getPlaceholdersDrawn());

    director->attachRenderer(nullptr);
    screen.close();  // textures go while the context is current
    renderer.reset();
}

void BM_FrameMap(benchmark::State& state) { BM_Frame<MapScreen>(state, "map"); }
void BM_FrameGamesList(benchmark::State& state) { BM_Frame<GamesListScreen>(state, "games_list"); }
void BM_FrameQuestion(benchmark::State& state) { BM_Frame<QuestionScreen>(state, "question"); }
BENCHMARK(BM_FrameMap)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameGamesList)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameQuestion)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
