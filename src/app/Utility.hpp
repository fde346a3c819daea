#pragma once
// Static helpers shared by every screen: the wallet and SuperPack counts, the stored flags,
// tutorial flags and counters, time, random numbers, sprite helpers, the button sound, and
// the device class chosen at launch.

#include <string>

#include "engine/Geometry.hpp"
#include "engine/Value.hpp"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace caucora {

class Utility {
public:
    // ---- device class and resources (chosen once at launch) ----
    static bool isAndroid;
    static bool isIPad;
    static bool isIphone;
    static bool isIphone5;
    // Seconds left on the answer clock of the question on screen.
    static int timeForAnswer;
    // Quick-action code handed to the splash scene; nothing sets it, so 0.
    static int touch3d;

    // This build is the Democratic-primary edition.
    static constexpr bool isRepublicanApp() { return false; }
    // Device-class flags, design resolution and search paths from the view's aspect ratio.
    static void setResources();
    // Clears the static members above (tests start from a fresh process state).
    static void resetStaticState();

    // ---- wallet and SuperPacks ----
    static int getCoins();
    static void setCoins(int coins);
    static int getPower(const std::string& key);
    // Stores value + delta (no lower bound; callers never go below 0).
    static void updatePowerUps(const std::string& key, int delta);
    // Stores value, negative values as 0.
    static void checkAndSavePowers(const std::string& key, int value);
    // Seeds the wallet and the four SuperPacks from a server user record ("coins",
    // "fifty_fifty", "pick_two", "skip_ques", "add_time"; integer values of their text).
    static void addPowerUpsFirstTime(const engine::ValueMap& userRecord);
    // Sets every tutorial flag to true so that each tutorial shows again.
    static void setAllUserDefaultToFalseOfTutorial();

    // ---- flags and counters ----
    static bool getOnGameScene();
    static void setOnGameScene(bool onGameScene);
    static bool getVotingPopUpShowInFuture();
    static void setVotingPopUpShowInFuture(bool offerAgain);
    static bool getPasswordSaved();
    static void setPasswordSaved(bool saved);
    // States completed since the voting pop-up was last offered ("GAMESWONForPopUp").
    static int getStateWonForPopUp();
    static void setStateWonForPopUp(int count);
    static void incrementStateWonForPopUp();
    static void resetStateWonForPopUp();
    static int getSuperTuesdayPlayedCount();
    static void setSuperTuesdayPlayedCount(int count);
    static void incrementSuperTuesdayPlayedCount();
    static void resetSuperTuesdayPlayedCount();

    // ---- one-time tutorial flags (true: not yet shown) ----
    static bool getCreatingGameFirstTime();
    static void setCreatingGameFirstTime(bool notYetShown);
    static bool getHowToDeleteShown();
    static void setHowToDeleteShown(bool notYetShown);
    static bool getFirstTimeOnChallangeScene();
    static void setFirstTimeOnChallangeScene(bool notYetShown);
    static bool getFirstTimeOnHomeScreen();
    static void setFirstTimeOnHomeScreen(bool notYetShown);
    static bool getFirstTimeOnMapScreenForFullPrimary();
    static void setFirstTimeOnMapScreenForFullPrimary(bool notYetShown);
    static bool getFirstTimeOnMapScreenForSuperTuesday();
    static void setFirstTimeOnMapScreenForSuperTuesday(bool notYetShown);
    static bool getFirstTimeOnGameSceneForFullPrimary();
    static void setFirstTimeOnGameSceneForFullPrimary(bool notYetShown);
    static bool getFirstTimeOnGameSceneForSuperTuesday();
    static void setFirstTimeOnGameSceneForSuperTuesday(bool notYetShown);

    // ---- time and chance ----
    // Whole seconds since the epoch, in decimal.
    static std::string getCurrentTime();
    // a + (r mod (b - a)) with r a non-negative draw of the shared generator; needs b > a.
    static int randomIntBetween(int a, int b);

    // ---- sound ----
    static void playButtonSound();

    // ---- overlays ----
    // Adds the waiting pop-up (kWaitingPopUpTag) to the scene on screen unless it has one.
    static void addWatingScreen();
    static void removeWatingScreen();

    // ---- files and sprites ----
    // The writable directory, with its trailing separator.
    static std::string getDefaultPathToSavePic();
    // The picture name + ".png" from the writable directory, or the "Profile.png" frame
    // sized 250 x 250 when that file does not exist.
    static engine::Sprite* getCandidateImageFromFile(const std::string& name);
    static void loadSpriteCache(const std::string& base);
    static void removeSpriteCache(const std::string& base);
    static engine::Sprite* getSpriteFromCache(const std::string& frameName);
    static engine::Size getVisibleSize();
    static engine::Vec2 getOrigin();
    // Highlight of a pressed item: scale 1.1.
    static engine::Node* createSelectedLayer(engine::Node* layer);
    static engine::Sprite* createSelectedSprite(engine::Sprite* sprite);

    // ---- the current game and the saved visit (local game data) ----
    // Loads a server reply that carries a game into CMCurrentGameData.
    static void setMapData(const std::string& replyJson);
    // Mails the question last shown to the support address through the host.
    static void reportQuestionToServer();
};

}  // namespace caucora
