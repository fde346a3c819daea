/*
 * Sets up what the menu screens need before they are built, and finds the scene the director is
 * showing or about to show.
 */
#include "MenuScreenFixture.hpp"

#include <fstream>

#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/TransitionScene.hpp"

namespace testing_support {

// The order matters: the resource root has to be known before the sprite sheets are loaded from
// it, and the player must be logged in before a test creates its layer.
void MenuScreenFixture::SetUp() {
    ServerFixture::SetUp();
    engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
    caucora::Utility::setResources();
    for (const char* sheet : {"COMMON_IN_ALL_SCENE", "CommomAll", "MenuScene", "homescreenindividual", "signup"})
        caucora::Utility::loadSpriteCache(sheet);
    caucora::User::shared()->setUserDetails(caucora::kLoggedIn, "42", "player@example.org", "", false, "3", "2", "Pat",
                                            "Doe", "30", "Democrat", "Female", "pat", "Ohio", "USA", "Columbus",
                                            "Candidate Three");
}

engine::Scene* MenuScreenFixture::nextScene() const { return engine::Director::getInstance()->getNextScene(); }
engine::Scene* MenuScreenFixture::runningScene() const { return engine::Director::getInstance()->getRunningScene(); }

// A pending scene goes before the running one. If it is a transition, its incoming scene is
// returned; without any scene the result is null.
engine::Scene* MenuScreenFixture::shownScene() const {
    engine::Scene* scene = nextScene() ? nextScene() : runningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) return transition->getInScene();
    return scene;
}

void MenuScreenFixture::storePicture(const std::string& name) const {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // method returns.
    std::ofstream(writableDir() + name + ".png", std::ios::binary) << pngBytes();
}

}  // namespace testing_support
