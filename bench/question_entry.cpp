// Entering the question screen, as the map does: the scene is made (which picks the question
// and saves the visit in the stored settings), replaces the running one, and the next frame
// shows it. Timed from the scene's creation to the end of that frame, with the real assets,
// a real question file and real stored settings in a temporary folder (the disk as it is), a
// logged-in player and the tutorials seen. Counters: median, p90, p99 and max of the entries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/User.hpp"
#include "app/Utility.hpp"
#include "data/CMSql.hpp"
#include "data/QuestionStartKeys.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/GLView.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "game/CMGameScene.hpp"
#include "support/BenchWorkspace.hpp"
#include "testing/FakeHttpTransport.hpp"

namespace {

namespace params = caucora::params;

engine::ValueMap fullPrimaryVisit() {
    return {
        {params::kGameId, "77"}, {params::kGameMode, 1}, {params::kMaximumTime, 30},
        {params::kMaximumQuestion, 0}, {params::kQuestionCategory, "3"}, {params::kCategoryName, "State Trivia"},
        {params::kDelegatePerQuestion, 5}, {params::kDelegateRequiredToWon, 10}, {params::kUserCurrentStateScore, 2},
        {params::kOpenentCurrentStateScore, 1}, {params::kUserTotalScore, "100"}, {params::kOponentTotalScore, "90"},
        {params::kTotalScoreToWin, "538"}, {params::kUserTotalTime, 0}, {params::kOponentTotalTime, 0},
        {params::kGameFinish, "false"}, {params::kResultBit, 0}, {params::kCurrentStateId, "12"},
        {params::kStateAbrevation, "CA"}, {params::kStatgeName, "California"}, {params::kUserName, "me"},
        {params::kOponentName, "them"}, {params::kUserCandidate, "3"}, {params::kOponentCandidate, "4"},
        {params::kStatesWon, "3"},
    };
}

// The question screen's world: the real assets and sheets, a logged-in player who has seen
// the tutorials, 2,000 stored questions, and an empty scene running.
class Workspace {
public:
    Workspace() {
        engine::FileUtils::getInstance()->setResourceRoot(std::string(CAUCORA_SOURCE_DIR) + "/assets/");
        engine::FakeHttpTransport::install();
        auto* view = engine::GLView::createWithRect("bench", engine::Rect{0, 0, 640, 1136});
        view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::EXACT_FIT);
        engine::Director::getInstance()->setOpenGLView(view);
        caucora::Utility::setResources();
        for (const char* sheet : {"COMMON_MAP_SCENE.plist", "CommomAll.plist", "COMMON_IN_ALL_SCENE.plist"}) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        }
        caucora::User::shared()->setUserID("42");
        caucora::Utility::setFirstTimeOnGameSceneForFullPrimary(false);
        caucora::Utility::setFirstTimeOnGameSceneForSuperTuesday(false);
        bench_support::fillQuestionStore(*caucora::CMSql::shared(), 2000);
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        engine::Director::getInstance()->mainLoop(1.0f / 60);
    }

private:
    bench_support::BenchWorkspace process_;  // set up first, reset last
};

void BM_EnterTheQuestionScreen(benchmark::State& state) {
    Workspace workspace;
    engine::Director* director = engine::Director::getInstance();
    const engine::ValueMap visit = fullPrimaryVisit();
    std::vector<double> millis;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        director->replaceScene(caucora::CMGameScene::create(visit));
        director->mainLoop(1.0f / 60);
        const auto end = std::chrono::steady_clock::now();
        millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        state.PauseTiming();
        // Back to an empty scene, outside the measured entry.
        caucora::Utility::setOnGameScene(false);
        director->replaceScene(engine::Scene::create());
        director->mainLoop(1.0f / 60);
        state.ResumeTiming();
    }
    std::sort(millis.begin(), millis.end());
    const auto at = [&](double q) { return millis[std::min(millis.size() - 1, static_cast<std::size_t>(q * millis.size()))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = millis.back();
}
BENCHMARK(BM_EnterTheQuestionScreen)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
