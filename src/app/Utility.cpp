// Utility: stored flags, wallet, time, chance, resources. The sprite helpers live in
// UtilitySprites.cpp; the game-data helpers beside the game model.
#include "app/Utility.hpp"

#include <algorithm>
#include <climits>
#include <ctime>

#include "app/ScreenSeam.hpp"
#include "app/SoundManager.hpp"
#include "app/StoredKeys.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/GLView.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Node.hpp"
#include "engine/UserDefault.hpp"

namespace caucora {

bool Utility::isAndroid = false;
bool Utility::isIPad = false;
bool Utility::isIphone = false;
bool Utility::isIphone5 = false;
int Utility::timeForAnswer = 0;
// GameApplication passes this to the first scene, so it has to be set before launch to have an
// effect there.
int Utility::touch3d = 0;

namespace {

// Looked up on each call and not kept, so no pointer is left over when the process state is reset.
engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

// The flags that setAllUserDefaultToFalseOfTutorial sets again. A new tutorial flag needs an entry
// here besides its accessors below, or that reset passes it by.
const char* const kTutorialFlags[] = {
    keys::kCreatingGameFirstTime,
    keys::kHowToDeleteShown,
    keys::kFirstTimeOnChallangeScene,
    keys::kFirstTimeOnHomeScreen,
    keys::kFirstTimeOnMapScreenForFullPrimary,
    keys::kFirstTimeOnMapScreenForSuperTuesday,
    keys::kFirstTimeOnGameSceneForFullPrimary,
    keys::kFirstTimeOnGameSceneForSuperTuesday,
};

}  // namespace

// Clears only the statics in memory; the stored settings are not touched here.
void Utility::resetStaticState() {
    isAndroid = isIPad = isIphone = isIphone5 = false;
    timeForAnswer = 0;
    touch3d = 0;
}

// Picks the device class from the frame's height divided by its width, then sets the design size
// and the search paths to match. Each branch sets its own device flag and leaves the other two
// alone, so the flags must be clear beforehand, as they are at process start or after
// resetStaticState.
void Utility::setResources() {
    isAndroid = true;
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    // With no view the tallest layout is assumed: 1136 / 640 is 1.775, which takes the last
    // branch.
    const engine::Size frame = view ? view->getFrameSize() : engine::Size{640, 1136};
    // Single precision throughout: a frame of exactly 1.42 or 1.65 (e.g. 100 x 142) must land
    // on the upper class, which comparing the float ratio with a double threshold would miss.
    const float ratio = frame.width > 0 ? frame.height / frame.width : 0.0f;

    // The edition's own folder heads the list, so a search in list order finds its files before
    // common ones of the same name.
    const std::string root = isRepublicanApp() ? "Republican_Resources" : "Democratic_Resources";
    std::vector<std::string> paths{root};
    engine::Size design;
    // For example, 768 x 1024 gives 1.33 and lands here, 640 x 960 gives 1.5 and takes the second
    // branch, and 640 x 1136 takes the third. A frame of zero width has ratio 0 and lands here
    // too.
    if (ratio < 1.42f) {
        isIPad = true;
        paths.insert(paths.end(), {"Common_Resources/iPad", "Common_Resources/iPadBg", root + "/iPadBg"});
        design = {768, 1024};
    } else if (ratio < 1.65f) {
        isIphone = true;
        paths.insert(paths.end(), {"Common_Resources/iPhoneHD", "Common_Resources/iPhoneHDBg", root + "/iPhoneHDBg"});
        design = {640, 960};
    } else {
        isIphone5 = true;
        paths.insert(paths.end(), {"Common_Resources/iPhone", "Common_Resources/iPhone5sBg", root + "/iPhone5sBg"});
        design = {640, 1136};
    }
    // EXACT_FIT stretches the design over the whole frame, so the two axes may scale a little
    // differently: 750 x 1334 scales a 640 x 1136 design by about 1.172 across and 1.174 down.
    if (view) view->setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::EXACT_FIT);
    paths.insert(paths.end(), {"Resources", "Common_Resources/Common", "Common_Resources/bigstatesImages", "Sounds", "Font"});
    engine::FileUtils::getInstance()->setSearchPaths(paths);
}

// ---- wallet and SuperPacks ----

int Utility::getCoins() { return store().getIntegerForKey(keys::kCoinsWallet, 0); }
void Utility::setCoins(int coins) { store().setIntegerForKey(keys::kCoinsWallet, coins); }
int Utility::getPower(const std::string& key) { return store().getIntegerForKey(key, 0); }
void Utility::updatePowerUps(const std::string& key, int delta) {
    // Summed wide and held at the int limits: a count at the limit stays there, it never wraps.
    const long long sum = static_cast<long long>(getPower(key)) + delta;
    // For example, 2147483647 plus 5 is stored as 2147483647. Zero is no limit here: a count of 1
    // with a delta of -2 is stored as -1, so a caller must check the count before spending.
    store().setIntegerForKey(key, static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
}
// Replaces the count where updatePowerUps adds to it, and stores a negative value as 0.
void Utility::checkAndSavePowers(const std::string& key, int value) { store().setIntegerForKey(key, value < 0 ? 0 : value); }

// Overwrites all five counts. A name absent from the record counts as 0 and does not keep the old
// value, so a partial record clears the rest.
void Utility::addPowerUpsFirstTime(const engine::ValueMap& userRecord) {
    auto field = [&](const char* name) {
        auto it = userRecord.find(name);
        return it == userRecord.end() ? 0 : it->second.asInt();
    };
    store().setIntegerForKey(keys::kCoinsWallet, field("coins"));
    store().setIntegerForKey(keys::kDeleteTwo, field("fifty_fifty"));
    store().setIntegerForKey(keys::kPickTwo, field("pick_two"));
    store().setIntegerForKey(keys::kSkipAnswer, field("skip_ques"));
    store().setIntegerForKey(keys::kMoreTime, field("add_time"));
}

// Stores true, which means not yet shown, so every tutorial in the list is due again.
void Utility::setAllUserDefaultToFalseOfTutorial() {
    for (const char* flag : kTutorialFlags) store().setBoolForKey(flag, true);
}

// ---- flags and counters ----

bool Utility::getOnGameScene() { return store().getBoolForKey(keys::kInGameScene, false); }
void Utility::setOnGameScene(bool onGameScene) { store().setBoolForKey(keys::kInGameScene, onGameScene); }
// Defaults to true, unlike the two flags beside it, so the pop-up stays on offer until false is
// stored.
bool Utility::getVotingPopUpShowInFuture() { return store().getBoolForKey(keys::kForVoting, true); }
void Utility::setVotingPopUpShowInFuture(bool offerAgain) { store().setBoolForKey(keys::kForVoting, offerAgain); }
bool Utility::getPasswordSaved() { return store().getBoolForKey(keys::kPasswordSaved, false); }
void Utility::setPasswordSaved(bool saved) { store().setBoolForKey(keys::kPasswordSaved, saved); }
int Utility::getStateWonForPopUp() { return store().getIntegerForKey(keys::kGamesWonForPopUp, 0); }
void Utility::setStateWonForPopUp(int count) { store().setIntegerForKey(keys::kGamesWonForPopUp, count); }
// The count is kept in the settings, so it carries over a restart and grows until
// resetStateWonForPopUp.
void Utility::incrementStateWonForPopUp() { setStateWonForPopUp(getStateWonForPopUp() + 1); }
void Utility::resetStateWonForPopUp() { setStateWonForPopUp(0); }
int Utility::getSuperTuesdayPlayedCount() { return store().getIntegerForKey(keys::kSuperTuesdayPlayedCount, 0); }
void Utility::setSuperTuesdayPlayedCount(int count) { store().setIntegerForKey(keys::kSuperTuesdayPlayedCount, count); }
void Utility::incrementSuperTuesdayPlayedCount() { setSuperTuesdayPlayedCount(getSuperTuesdayPlayedCount() + 1); }
void Utility::resetSuperTuesdayPlayedCount() { setSuperTuesdayPlayedCount(0); }

// ---- tutorial flags ----

#define CAUCORA_TUTORIAL_FLAG(Name, key)                                               \
    bool Utility::get##Name() { return store().getBoolForKey(key, true); }              \
    void Utility::set##Name(bool notYetShown) { store().setBoolForKey(key, notYetShown); }
// Each line makes a getter and a setter over one stored key. The getter defaults to true, so on a
// new install every tutorial is still due. This holds even where the name reads the other way:
// getHowToDeleteShown returns true while it has not been shown.
CAUCORA_TUTORIAL_FLAG(CreatingGameFirstTime, keys::kCreatingGameFirstTime)
CAUCORA_TUTORIAL_FLAG(HowToDeleteShown, keys::kHowToDeleteShown)
CAUCORA_TUTORIAL_FLAG(FirstTimeOnChallangeScene, keys::kFirstTimeOnChallangeScene)
CAUCORA_TUTORIAL_FLAG(FirstTimeOnHomeScreen, keys::kFirstTimeOnHomeScreen)
CAUCORA_TUTORIAL_FLAG(FirstTimeOnMapScreenForFullPrimary, keys::kFirstTimeOnMapScreenForFullPrimary)
CAUCORA_TUTORIAL_FLAG(FirstTimeOnMapScreenForSuperTuesday, keys::kFirstTimeOnMapScreenForSuperTuesday)
CAUCORA_TUTORIAL_FLAG(FirstTimeOnGameSceneForFullPrimary, keys::kFirstTimeOnGameSceneForFullPrimary)
CAUCORA_TUTORIAL_FLAG(FirstTimeOnGameSceneForSuperTuesday, keys::kFirstTimeOnGameSceneForSuperTuesday)
#undef CAUCORA_TUTORIAL_FLAG

// ---- time and chance ----

std::string Utility::getCurrentTime() { return engine::formatString("%ld", static_cast<long>(std::time(nullptr))); }

// The lower bound a can be drawn and the upper bound b cannot: (1, 4) gives 1, 2 or 3.
int Utility::randomIntBetween(int a, int b) {
    // Also keeps the remainder below from dividing by zero when the bounds are equal.
    if (b <= a) {
        engine::log("randomIntBetween(%d, %d): empty range", a, b);
        return a;
    }
    // The remainder runs from 0 to b - a - 1. With bounds 3 and 8, a draw of 12 gives 12 % 5 = 2
    // and so returns 5. The difference b - a must itself fit in an int.
    return a + engine::randomNonNegative() % (b - a);
}

// ---- sound, files, screen ----

void Utility::playButtonSound() { SoundManager::playSound("Buttons_Music.mp3", 1.0f); }

std::string Utility::getDefaultPathToSavePic() { return engine::FileUtils::getInstance()->getWritablePath(); }

// Measured in design units and not in frame pixels, so setResources has to run first for layouts
// to come out right.
engine::Size Utility::getVisibleSize() { return engine::Director::getInstance()->getVisibleSize(); }
engine::Vec2 Utility::getOrigin() { return engine::Director::getInstance()->getVisibleOrigin(); }

// Makes no new node: it enlarges the given one in place and returns it, and a null comes back as
// null. The scale is set and not multiplied, so a second call still leaves 1.1.
engine::Node* Utility::createSelectedLayer(engine::Node* layer) {
    if (layer) layer->setScale(1.1f);
    return layer;
}

// The pop-up itself belongs to the screens; the seam puts it on the scene on screen.
void Utility::addWatingScreen() { screens().showWaitingPopUp(); }
// Like its counterpart above, it has no effect until a seam is installed.
void Utility::removeWatingScreen() { screens().hideWaitingPopUp(); }

}  // namespace caucora
