#include "DeviceScreens.hpp"

#include "LayoutCheck.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TextureCache.hpp"

namespace layout_tests {

void ScreenLayoutFixture::SetUp() {
    LobbyFixture::SetUp();
    engine::Director::getInstance()->getOpenGLView()->setFrameSize(GetParam().frame.width, GetParam().frame.height);
    caucora::Utility::isIPad = caucora::Utility::isIphone = caucora::Utility::isIphone5 = false;
    caucora::Utility::setResources();
    // The sheets of the other device class were loaded from its folders: load them again.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    for (const char* sheet : {"CommomAll", "MenuScene", "homescreenindividual", "COMMON_IN_ALL_SCENE"}) {
        caucora::Utility::loadSpriteCache(sheet);
    }
}

void ScreenLayoutFixture::expectCleanLayout(const std::string& screenName) {
    const auto problems = caucora::desktop::checkLayout(runningScene());
    EXPECT_TRUE(problems.empty()) << screenName << " on " << GetParam().name << ":\n"
                                  << caucora::desktop::describe(problems);
}

std::string deviceScreenName(const testing::TestParamInfo<DeviceScreen>& info) { return info.param.name; }

}  // namespace layout_tests
