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
// Where the visit stands is one QuestionPhase (QuestionPhase.hpp), changed only through
// `moveTo`, which refuses the moves the phase does not allow. The end report's wait always
// ends: a reply moves on to the next screen (an error reply to the games list); a failed
// exchange, a reply that is no JSON, or a report the offline channel dropped puts up the
// retry pop-up (ReportRetryPopUp.hpp), which sends the same report again when tapped or when
// the network comes back. The visit never leaves with its report unanswered, so a right
// answer is not lost to a lost reply; and a report still unanswered when the app is
// terminated is kept (PendingReport.hpp) and sent again, as it was, by the resumed visit.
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
#include "game/QuestionPhase.hpp"
#include "game/QuestionVisit.hpp"
#include "game/ReportRetryPopUp.hpp"
#include "game/TimeUpPopUp.hpp"
#include "menus/TutorialDelegate.hpp"
#include "net/ServerDelegate.hpp"

namespace engine {
class EventListenerCustom;
class Scene;
class Label;
class LayerColor;
class Menu;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace engine

namespace caucora {

class CMHudGameLayer;
struct PendingReport;

class CMGameLayer : public CMLayerParent,
                    public ServerDelegate,
                    public TutorialDelegate,
                    public SuperPackTarget {
public:
    static constexpr int kAnswerMenuTag = 100;
    static constexpr int kTextLabelTag = 500;  // inside the question card and each choice
    static constexpr int kTimeUpPopUpTag = TimeUpPopUp::kTag;
    static constexpr int kTimeUpTimerTag = TimeUpPopUp::kTimerTag;
    static constexpr int kTimeUpCountdownTag = TimeUpPopUp::kCountdownTag;
    static constexpr int kDeclineItemTag = TimeUpPopUp::kDeclineItemTag;
    static constexpr int kMoreTimeItemTag = TimeUpPopUp::kMoreTimeItemTag;
    static constexpr int kReportRetryPopUpTag = ReportRetryPopUp::kTag;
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
    // The network came back: a lost report is sent again; an open question whose clock
    // reached 0 meanwhile ends.
    void networkActivated();
    // Sends the lost report again (the retry pop-up's button); nothing unless one was lost.
    void retryReport();

    // ---- state, for the scene and for tests ----
    const engine::ValueMap& getParameters() const { return parameters_; }
    const QuestionVisit& getVisit() const { return visit_; }
    QuestionPhase getPhase() const { return phase_; }
    GameMode getGameMode() const { return gameMode_; }
    bool isResumedAfterTermination() const { return resumedAfterTermination_; }
    bool isAnswerWrong() const { return outcome_.answerWrong; }
    bool isStateCompleted() const { return outcome_.stateCompleted; }
    bool isGameFinished() const { return outcome_.gameFinished; }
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
    TimeUpPopUp* getTimeUpPopUp() const;
    // The retry pop-up of a lost report in the running scene, or nullptr.
    ReportRetryPopUp* getReportRetryPopUp() const;

private:
    static constexpr const char* kTickKey = "countBegan";
    static constexpr const char* kPopUpTickKey = "checkTimeDoneForTimerPopUp";
    // Delayed steps after a pick or a skip.
    static constexpr int kAfterPickActionTag = 8001;
    static constexpr int kAfterSkipActionTag = 8002;

    std::string superTuesdayCategoryText() const;

    // The one place the phase changes: false (and a log line) for a move it does not allow.
    bool moveTo(QuestionPhase next);
    // A question is on screen and not yet reported: asking, a pick on show, or the offer.
    bool isQuestionOpen() const;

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
    void showSavedQuestion();
    void reportInterruptedVisit();
    void resendPendingReport(const PendingReport& pending);
    void sendReport(const engine::ValueMap& report);
    void reportLost();
    void replyToReport();
    void decideSuperTuesday(int resultBit, int opponentScore, int opponentTime, const std::string& gameId,
                            GameMode mode);
    void leaveFor(engine::Scene* next);
    void goToGamesList();

    // What the end of the question or game decided (the flags of the turn rules).
    struct TurnOutcome {
        bool answerWrong = false;     // wrong pick, clock out, offer declined or expired
        bool stateCompleted = false;  // Full Primary: this answer took the state's last delegates
        bool gameFinished = false;    // Full Primary: the game is over
    };

    // Read once at init; only the player's delegates change, at the end of a right answer.
    QuestionVisit visit_;
    // The start parameters, with this visit's delegates added; handed on as they are.
    engine::ValueMap parameters_;
    QuestionPhase phase_ = QuestionPhase::Building;
    // Found at init: "INGAMESCENE" outlived the previous visit.
    bool resumedAfterTermination_ = false;
    TurnOutcome outcome_;

    GameMode gameMode_ = kGameModeFullPrimary;  // = visit_.gameMode
    int maximumTime_ = 0;                       // = visit_.maximumTime
    int maximumQuestion_ = 0;                   // = visit_.maximumQuestion
    int questionNumber_ = 1;
    int tickCount_ = 0;
    int popUpCountdown_ = kPopUpCountdownStart;
    // The current question's: the last pick was right; double check is armed.
    bool lastAnswerCorrect_ = false;
    bool doubleCheckActive_ = false;
    std::string correctCount_;
    int timeUsed_ = 0;

    // The end report as last sent, to be sent again as it is when it was lost.
    engine::ValueMap lastReport_;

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
