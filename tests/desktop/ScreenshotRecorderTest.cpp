#include "ScreenshotRecorder.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "account/PopUpLayer.hpp"
#include "app/CMSceneParent.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Scene.hpp"
#include "engine/TransitionScene.hpp"
#include "support/ServerFixture.hpp"

namespace {

using namespace caucora;

class ScreenshotRecorderTest : public testing_support::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
        Utility::setResources();
        // Video stays up for the whole program: shutting it down would unload Mesa's driver,
        // whose own allocations the leak checker could then no longer attribute.
        static const bool videoUp = [] {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            // and so does the GL library (a reference of its own), so that Mesa stays loaded
            return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        }();
        if (!videoUp) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
        std::string error;
        recorder_ = desktop::ScreenshotRecorder::headless(writableDir() + "shots/", engine::Size{640, 1136}, error);
        if (!recorder_) GTEST_SKIP() << error;
        engine::Director::getInstance()->setSceneChangeObserver(
            [this](engine::Scene* scene) { recorder_->sceneChanged(scene); });
    }
    void TearDown() override {
        recorder_.reset();
        ServerFixture::TearDown();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
            recorder_->afterFrame();
        }
    }
    std::vector<std::string> shots() const {
        std::vector<std::string> names;
        if (!std::filesystem::exists(writableDir() + "shots")) return names;
        for (const auto& entry : std::filesystem::directory_iterator(writableDir() + "shots")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<desktop::ScreenshotRecorder> recorder_;
};

TEST_F(ScreenshotRecorderTest, ScreensAreShotSettledOrAsTheyLastWereAndPopUpsOnTheirOwn) {
    constexpr int kSettle = desktop::ScreenshotRecorder::kSettleFrames;
    auto* director = engine::Director::getInstance();
    director->replaceScene(CMSceneParent::create());
    frames(kSettle / 2);
    // Replaced from inside a frame before it settled: shot as it last was.
    director->replaceScene(CMSceneParent::create());
    recorder_->afterFrame();
    EXPECT_EQ(shots().size(), 1u);
    frames(kSettle / 2);
    EXPECT_EQ(shots().size(), 1u) << "a screen still settling is not shot yet";
    // Covered before it settled: shot without the pop-up, then the pop-up once it settled.
    director->getRunningScene()->addChild(PopUpLayer::create(kPopUpVoting), 100);
    frames(1);
    EXPECT_EQ(shots().size(), 2u);
    frames(kSettle + 2);
    frames(kSettle + 2);  // nothing new: nothing more
    const std::vector<std::string> names = shots();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].rfind("001-", 0), 0u) << names[0];
    EXPECT_NE(names[2].find("-popup-voting.png"), std::string::npos) << names[2];
    EXPECT_EQ(names[1].find("-popup-"), std::string::npos) << names[1];
    EXPECT_EQ(recorder_->shotsWritten(), 3);
}

}  // namespace
