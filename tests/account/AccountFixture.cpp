/*
 * Prepares the resources the account screens need and gives tests ways to inspect and drive them.
 * SetUp runs the server fixture first and then loads the sprite sheets. The scene helpers ask the
 * director, the label helpers walk a node tree, and the store helpers put files or user details in
 * place before a screen is opened.
 */
#include "AccountFixture.hpp"

#include <fstream>

#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/EditBox.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/Scene.hpp"
#include "engine/TransitionScene.hpp"
#include "engine/Utf8.hpp"

namespace testing_support {

void AccountFixture::SetUp() {
    ServerFixture::SetUp();
    // The root is set before the resources are configured and the sheets loaded, since the sheets
    // are looked up among those assets.
    engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
    caucora::Utility::setResources();
    for (const char* sheet : {"COMMON_IN_ALL_SCENE", "signup", "homescreenindividual", "COMMON_MAP_SCENE",
                              "ABREVATIONIMAGES", "STATESIMAGES", "CommomAll", "MenuScene"}) {
        caucora::Utility::loadSpriteCache(sheet);
    }
}

engine::Scene* AccountFixture::runningScene() const { return engine::Director::getInstance()->getRunningScene(); }
engine::Scene* AccountFixture::nextScene() const { return engine::Director::getInstance()->getNextScene(); }

engine::Scene* AccountFixture::shownScene() const {
    engine::Scene* scene = nextScene() ? nextScene() : runningScene();
    // During a transition the director holds the wrapper scene, so the incoming scene is taken out
    // of it for the caller's type checks.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) return transition->getInScene();
    return scene;
}

// A failed ASSERT leaves only this helper, not the calling test. Empty text inserts nothing but
// still begins and, if asked, ends editing, which is how a test submits an empty box.
void AccountFixture::typeInto(engine::EditBox* box, const std::string& text, bool endEditing) {
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->beginEditing());
    // Each code point is encoded again on its own, so an accented letter arrives as one key and
    // not as separate bytes.
    for (char32_t c : engine::decodeUtf8(text)) box->insertText(engine::encodeUtf8(std::u32string(1, c)));
    if (endEditing) box->endEditing();
}

std::vector<engine::Label*> AccountFixture::labelsWithText(engine::Node* root, const std::string& text) {
    std::vector<engine::Label*> found;
    if (!root) return found;
    // The match is exact and a node comes before its children; a matching label's own children are
    // searched too.
    if (auto* label = dynamic_cast<engine::Label*>(root); label && label->getString() == text) found.push_back(label);
    for (engine::Node* child : root->getChildren()) {
        auto more = labelsWithText(child, text);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

std::vector<std::string> AccountFixture::allTexts(engine::Node* root) {
    std::vector<std::string> texts;
    if (!root) return texts;
    root->visit([&texts](engine::Node* node) {
        if (auto* label = dynamic_cast<engine::Label*>(node)) texts.push_back(label->getString());
    });
    return texts;
}

void AccountFixture::storePicture(const std::string& name) const {
    // The temporary stream closes at the end of this statement, so the file is written out before
    // the method returns.
    std::ofstream(writableDir() + name + ".png", std::ios::binary) << pngBytes();
}

void AccountFixture::storeLoggedInPlayer(bool withFacebook) {
    // The Facebook id and flag change together: "777" with true, or an empty id with false. The
    // user id 42 is the one the password tests expect in their requests.
    caucora::User::shared()->setUserDetails(caucora::kLoggedIn, "42", "player@example.org", withFacebook ? "777" : "",
                                            withFacebook, "3", "2", "Pat", "Doe", "30", "Democrat", "Female", "pat",
                                            "Ohio", "USA", "Columbus", "Candidate Three");
}

}  // namespace testing_support
