// Entering the question screen, as the map does: the scene is made (which picks the question
// and saves the visit in the stored settings), replaces the running one, and the next frame
// shows it. Timed from the scene's creation to the end of that frame, with the real assets,
// a real question file and real stored settings in a temporary folder (the disk as it is), a
// logged-in player and the tutorials seen. Counters: median, p90, p99 and max of the entries.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/User.hpp"
#include "app/Utility.hpp"
#include "data/CMSql.hpp"
#include "data/QuestionStartKeys.hpp"
#include "engine/AutoreleasePool.hpp"
#include "engine/Director.hpp"
#include "testing/FakeHttpTransport.hpp"
#include "engine/FileUtils.hpp"
#include "engine/GLView.hpp"
#include "engine/HttpClient.hpp"
#include "engine/Log.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/UserDefault.hpp"
#include "game/CMGameScene.hpp"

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

class Workspace {
public:
    Workspace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "caucora-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern + "/";
        engine::setLogSink([](const std::string&) {});
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(dir_);
        files->setResourceRoot(std::string(CAUCORA_SOURCE_DIR) + "/assets/");
        engine::HttpClient::destroyInstance();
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
        caucora::CMSql& store = *caucora::CMSql::shared();
        store.makeConnection();
        store.createDefaultTable();
        for (int i = 0; i < 2000; ++i) {
            const std::string id = std::to_string(i);
            store.executeQuery("INSERT INTO question (idx,ques,choice1,choice2,choice3,choice4,ans,category,flag) "
                               "VALUES (?,?,?,?,?,?,?,?,0)",
                               {id, "Which of these belongs to question " + id + "?", "a " + id, "b " + id,
                                "c " + id, "d " + id, 2LL, static_cast<long long>(i % 5 + 1)});
        }
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        engine::Director::getInstance()->mainLoop(1.0f / 60);
    }
    ~Workspace() {
        engine::HttpClient::destroyInstance();
        engine::Director::destroyInstance();
        caucora::CMSql::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::AutoreleasePool::shared().clear();
        std::filesystem::remove_all(dir_);
        engine::setLogSink({});
    }

private:
    std::string dir_;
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
