#pragma once
// The question layer of the question screen: the question card, the four choices, the
// answer clock, the SuperPack effects on the question, and the end of the question or game
// with its report to the server.
//
// Full Primary: one question of the category the spinner chose, against a clock of
// "MAXIMUMTIME" seconds; the end (a pick, time up, the time-up pop-up declined or expired)
// is scored and reported, and the reply decides the next screen. Super Tuesday: one visit
// runs the whole game, "MAXIMUMQUESTION" questions in categories 1, 2, 3, 4, 5, 1 … against
// one clock for the game; the answers go into the scratch table and the game is reported
// once, at the last answer or when the clock runs out.
//
// The seconds left live in Utility::timeForAnswer, so that going to the background can save
// them and coming back can restore them; the tick reads them every second. "INGAMESCENE" is
// true from initialisation until the end report is answered or the screen is left; when it
// is already true at initialisation the app was terminated during a question, and the layer
// reports that interrupted visit instead of playing (the question counts as wrong in Full
// Primary; in Super Tuesday the answers given so far count).
//
// The HUD is not owned: both layers belong to the question scene, which gives this layer its
// HUD before adding it.

#include <array>
#include <string>
#include <vector>

#include "app/CMSceneParent.hpp"
#include "data/CMQuestion.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Value.hpp"
#include "game/GameMode.hpp"
#include "game/PowerUps.hpp"
#include "menus/TutorialDelegate.hpp"
#include "net/ServerDelegate.hpp"

namespace engine {
class EventListenerCustom;
class Label;
class LayerColor;
class Menu;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace engine

namespace caucora {

class CMHudGameLayer;

class CMGameLayer : public CMLayerParent,
                    public ServerDelegate,
                    public TutorialDelegate,
                    public SuperPackTarget {
public:
    static constexpr int kAnswerMenuTag = 100;
    static constexpr int kTextLabelTag = 500;  // inside the question card and each choice
    static constexpr int kTimeUpPopUpTag = 9011;
    static constexpr int kTimeUpTimerTag = 9012;
    static constexpr int kTimeUpCountdownTag = 9013;
    static constexpr int kDeclineItemTag = 9009;
    static constexpr int kMoreTimeItemTag = 9010;
    static constexpr int kTutorialTag = kTutorialOverlayTag;
    static constexpr int kPopUpCountdownStart = 10;
    static constexpr int kMoreTimeSeconds = 30;
    static constexpr int kSkipSeconds = 3;

    static CMGameLayer* create(const engine::ValueMap& parameters);
    virtual bool init(const engine::ValueMap& parameters);
    void onEnter() override;
    void onExit() override;

    void setHudLayer(CMHudGameLayer* hud) { hud_ = hud; }
    CMHudGameLayer* getHudLayer() const { return hud_; }

    // ---- the question ----
    // Picks and shows the next question of the category ("1" … "5"); false when the store
    // has none (the screen then tells the player and returns to the games list).
    bool getQuestionFromDatabase(const std::string& category);
    void setQuestionAndChoiceData(const std::string& question, const std::string& choice1, const std::string& choice2,
                                  const std::string& choice3, const std::string& choice4);
    // 1 "Foreign Policy" … 5 "US History" into the top bar; other numbers change nothing.
    void setCategoryNameToHudLayer(int category);
    void addQuestionToLayer();
    void playIn();
    void playOut();
    void setToNormal();

    // ---- picks and SuperPacks ----
    // The four choices (tags 1–4) and the time-up pop-up's buttons (9009, 9010).
    void goToTaskToDo(engine::Ref* sender);
    void showAnswer(int choice);
    void nextQuestionForSuperTuesday();
    void skipCurrentQuestion();
    void skipSequence();
    void addMoreTimeForQuestion();
    void deleteTwoChoice();
    // Disables and hides choice n if it is still enabled; true when it did.
    bool removeChoice(int choice);
    void applySuperPack(PowerUps power) override;

    // ---- the clock ----
    void countBegan(float dt);
    void checkTimeUp();
    void checkTimeDoneForTimerPopUp(float dt);

    // ---- the end of a question or game ----
    void checkWhoWin();
    void showResult();
    void serverResponseComplete(const std::string& json, std::string successText, int tag) override;
    void serverListenerResponseFaliure() override;
    void serverResponseError(int tag, std::string successText) override;

    void didFinishTutorial() override;
    // The network came back: a report the offline channel dropped is sent again.
    void networkActivated();

    // ---- state, for the scene and for tests ----
    const engine::ValueMap& getParameters() const { return parameters_; }
    GameMode getGameMode() const { return gameMode_; }
    bool isResumedAfterTermination() const { return resumedAfterTermination_; }
    bool isAnswerWrong() const { return answerWrong_; }
    bool isStateCompleted() const { return stateCompleted_; }
    bool isGameFinished() const { return gameFinished_; }
    bool isLastAnswerCorrect() const { return lastAnswerCorrect_; }
    bool isDoubleCheckActive() const { return doubleCheckActive_; }
    int getQuestionNumber() const { return questionNumber_; }
    int getTickCount() const { return tickCount_; }
    int getPopUpCountdown() const { return popUpCountdown_; }
    const std::string& getCorrectCount() const { return correctCount_; }
    int getTimeUsed() const { return timeUsed_; }
    bool isTickRunning() const;
    bool isPopUpTickRunning() const;
    CMQuestion* getCurrentQuestion() const { return question_.get(); }
    engine::Sprite* getQuestionSprite() const { return questionSprite_; }
    engine::MenuItemSprite* getChoice(int choice) const;
    engine::Menu* getAnswerMenu() const { return answerMenu_; }
    // Where the question card rests once it has played in (its centre's y).
    float getQuestionRestingY() const { return questionRestingY_; }
    // The time-up pop-up in the running scene, or nullptr.
    engine::Node* getTimeUpPopUp() const;

private:
    static constexpr const char* kTickKey = "countBegan";
    static constexpr const char* kPopUpTickKey = "checkTimeDoneForTimerPopUp";
    // Delayed steps after a pick or a skip.
    static constexpr int kAfterPickActionTag = 8001;
    static constexpr int kAfterSkipActionTag = 8002;

    const engine::Value& param(const char* key) const;
    int intParam(const char* key) const { return param(key).asInt(); }
    std::string textParam(const char* key) const { return param(key).asString(); }
    std::string superTuesdayCategoryText() const;

    void startTick();
    void stopTick();
    void showTutorial();
    void showTimeUpPopUp();
    void removeTimeUpPopUp();
    void endQuestionAsWrong();
    void recordPendingSuperTuesdayAnswer();
    void showChoiceLook(int choice, const char* picture);
    void leaveForMissingQuestions();

    // Turn end.
    void reportFullPrimary();
    void reportSuperTuesday();
    void reportInterruptedVisit();
    void sendReport(const engine::ValueMap& report);
    void replyToReport();
    void decideSuperTuesday(int resultBit, int opponentScore, int opponentTime, const std::string& gameId,
                            GameMode mode);
    void goToGamesList();

    engine::ValueMap parameters_;
    GameMode gameMode_ = kGameModeFullPrimary;
    int maximumTime_ = 0;
    int maximumQuestion_ = 0;
    int questionNumber_ = 1;
    int tickCount_ = 0;
    int popUpCountdown_ = kPopUpCountdownStart;
    bool resumedAfterTermination_ = false;
    bool stateCompleted_ = false;
    bool gameFinished_ = false;
    bool answerWrong_ = false;
    bool lastAnswerCorrect_ = false;
    bool doubleCheckActive_ = false;
    // Super Tuesday: picked, but not yet written to the scratch table.
    bool answerPending_ = false;
    std::string correctCount_;
    int timeUsed_ = 0;

    // The last end report, and whether the channel was offline when it went (it then never
    // left: the channel drops requests while offline).
    engine::ValueMap lastReport_;
    bool reportMade_ = false;
    bool reportDropped_ = false;
    bool leaving_ = false;
    bool built_ = false;

    CMHudGameLayer* hud_ = nullptr;                           // not owned; a sibling in the scene
    engine::EventListenerCustom* networkListener_ = nullptr;  // kept by the dispatcher
    engine::RefPtr<CMQuestion> question_;
    // Children of this layer (through the white layer), which owns them.
    engine::LayerColor* whiteLayer_ = nullptr;
    engine::Sprite* questionSprite_ = nullptr;
    engine::Menu* answerMenu_ = nullptr;
    std::array<engine::MenuItemSprite*, 4> choices_{};
    std::array<engine::Sprite*, 4> choiceLooks_{};
    float centreX_ = 0;
    float questionRestingY_ = 0;
};

}  // namespace caucora
