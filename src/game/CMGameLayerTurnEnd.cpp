// The question layer: the end of a question (Full Primary) or game (Super Tuesday), the
// report to the server, the interrupted-visit report, and the screen that follows.

#include <rapidjson/document.h>

#include <algorithm>
#include <climits>

#include "app/User.hpp"
#include "app/Utility.hpp"
#include "data/CMCurrentGameData.hpp"
#include "data/CMSql.hpp"
#include "data/QuestionStartKeys.hpp"
#include "data/SavedLastStateGame.hpp"
#include "data/SuperTuesdayTable.hpp"
#include "engine/Director.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Sprite.hpp"
#include "game/AnswerClock.hpp"
#include "game/CMGameLayer.hpp"
#include "game/CMHudGameLayer.hpp"
#include "game/GameWonScene.hpp"
#include "game/MapScene.hpp"
#include "game/PendingReport.hpp"
#include "game/StateCompletitionScene.hpp"
#include "game/TurnRules.hpp"
#include "lobby/MenuScene.hpp"
#include "net/IdempotencyKey.hpp"
#include "net/JsonRead.hpp"
#include "net/ServerListener.hpp"
#include "net/SharedNode.hpp"

namespace caucora {
namespace {

// The per-category statistic of a Full Primary report, which has none.
constexpr const char* kNoStatistic = "[{}]";

std::string decimal(int value) { return engine::formatString("%i", value); }

// Figures the server sent plus delegates earned, held within int whatever the server sent.
int addDelegates(int figure, int earned) {
    // The sum is made in long long, so it cannot overflow before it is clamped: INT_MAX plus 5
    // gives INT_MAX.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(figure) + earned, INT_MIN, INT_MAX));
}

}  // namespace

void CMGameLayer::checkWhoWin() {
    // Several paths can end the same question: a delayed step, the clock, or the pop-up. The first
    // one moves the phase on through sendReport, and later calls stop here.
    if (!isQuestionOpen()) return;  // reported already
    if (gameMode_ == kGameModeFullPrimary) {
        reportFullPrimary();
    } else {
        reportSuperTuesday();
    }
}

// Scores the answer, adds it to the visit's totals, tests for the end of the game and sends the
// result. outcome_ must be complete before sendReport, which stores a copy of it for a resend
// after a restart.
void CMGameLayer::reportFullPrimary() {
    engine::ValueMap report;
    report["Game_ID"] = visit_.gameId;
    report["User_ID"] = User::shared()->getUserID();
    report["CURRENT_STATE"] = CMCurrentGameData::shared()->getCurrentState();
    report["CATEGORYID"] = decimal(visit_.questionCategory);
    report["game_mode"] = "1";
    report["game_time"] = "0";
    report["correct_incorrect_stat"] = kNoStatistic;

    const bool right = !outcome_.answerWrong;
    const StateAnswerScore score = scoreStateAnswer(right, visit_.delegateRequiredToWon, visit_.delegatePerQuestion);
    report["AnsRightOrWrong"] = right ? "1" : "0";
    // The server gets what this answer earned, not the new total.
    report["UPDATE_SCORE"] = decimal(score.earned);
    outcome_.stateCompleted = score.stateCompleted;
    // The totals rise before the game-over test, so the delegates of this very answer can finish
    // the game: with 100 so far and 5 earned, the test sees 105.
    visit_.userTotalScore = addDelegates(visit_.userTotalScore, score.earned);
    visit_.userCurrentStateScore = addDelegates(visit_.userCurrentStateScore, score.earned);
    // The total is stored as text and the state score as a number. resendPendingReport writes them
    // the same way, so readers find the same types on both paths.
    parameters_[params::kUserTotalScore] = decimal(visit_.userTotalScore);
    parameters_[params::kUserCurrentStateScore] = visit_.userCurrentStateScore;
    // This is written before the game-over branch, which may still set stateCompleted. A game that
    // ends without this state being completed therefore reports "0" here and "1" for
    // ALL_STATE_COMPLETED.
    report["GAME_COMPLETED"] = outcome_.stateCompleted ? "1" : "0";

    if (!isFullPrimaryGameOver(visit_.userTotalScore, visit_.totalScoreToWin, visit_.gameFinish)) {
        report["ALL_STATE_COMPLETED"] = "0";
        outcome_.gameFinished = false;
    } else {
        report["ALL_STATE_COMPLETED"] = "1";
        outcome_.stateCompleted = true;
        outcome_.gameFinished = true;
    }
    sendReport(report);
}

void CMGameLayer::reportSuperTuesday() {
    CMSql& store = *CMSql::shared();
    // The count comes from the scratch table, so the last pick must have been recorded before this
    // runs; nextQuestionForSuperTuesday and endQuestionAsWrong both see to that.
    correctCount_ = SuperTuesdayTable::totalCorrect(store);
    timeUsed_ = secondsUsed(maximumTime_, Utility::timeForAnswer);

    engine::ValueMap report;
    report["Game_ID"] = visit_.gameId;
    report["User_ID"] = User::shared()->getUserID();
    report["game_mode"] = "2";
    report["game_time"] = decimal(timeUsed_);
    report["UPDATE_SCORE"] = correctCount_;
    report["result_bit"] = decimal(visit_.resultBit);
    // These three are fixed for Super Tuesday. How the player did is carried by the score, the
    // time and the statistic.
    report["ALL_STATE_COMPLETED"] = "1";
    report["GAME_COMPLETED"] = "1";
    report["AnsRightOrWrong"] = "1";
    report["correct_incorrect_stat"] = superTuesdayStatistic(SuperTuesdayTable::perCategory(store));
    sendReport(report);
}

void CMGameLayer::showSavedQuestion() {
    SavedLastStateGame* saved = SavedLastStateGame::getInstance();
    setQuestionAndChoiceData(saved->getQuestion(), saved->getChoice1(), saved->getChoice2(), saved->getChoice3(),
                             saved->getChoice4());
    // The card is set straight to its resting place without playing in, and the SuperPacks and
    // choices are switched off: the question is there to be seen, not answered.
    if (questionSprite_) questionSprite_->setPositionY(questionRestingY_);
    if (hud_) hud_->setMenuPowerWorking(false);
    if (answerMenu_) answerMenu_->setEnabled(false);
}

// Builds the report from the saved visit where the live state no longer holds the facts, such as
// the seconds left at exit. It goes through sendReport like any other, so loss and retry work the
// same way.
void CMGameLayer::reportInterruptedVisit() {
    SavedLastStateGame* saved = SavedLastStateGame::getInstance();
    showSavedQuestion();

    engine::ValueMap report;
    report["Game_ID"] = visit_.gameId;
    report["User_ID"] = User::shared()->getUserID();
    report["game_mode"] = decimal(saved->getGameMode());
    // The saved game mode decides here, and any value other than Super Tuesday is reported as Full
    // Primary.
    if (saved->getGameMode() != kGameModeSuperTuesday) {
        if (hud_) hud_->setVisibleQuestionLabel(false);
        report["CATEGORYID"] = visit_.questionCategoryText;
        report["GAME_COMPLETED"] = "0";
        report["UPDATE_SCORE"] = "0";
        report["AnsRightOrWrong"] = "0";
        report["game_time"] = "0";
        report["result_bit"] = "0";
        // The same empty statistic as every Full Primary report: the member goes into the
        // body unquoted, so it must be JSON.
        report["correct_incorrect_stat"] = kNoStatistic;
        report["ALL_STATE_COMPLETED"] = saved->getSavedGameCompletion() == "true" ? "1" : "0";
        // The other two flags become false, so in Full Primary replyToReport passes over the
        // game-won and state screens and goes to the games list.
        outcome_ = TurnOutcome{.answerWrong = true};  // the interrupted question counts as wrong
    } else {
        if (hud_) hud_->setQuestionLeft(0, 0);
        CMSql& store = *CMSql::shared();
        correctCount_ = SuperTuesdayTable::totalCorrect(store);
        timeUsed_ = secondsUsed(saved->getTimeMaximumForGame(), saved->getTimeWhenExit());
        report["CATEGORYID"] = "";
        report["game_time"] = decimal(timeUsed_);
        report["UPDATE_SCORE"] = correctCount_;
        report["result_bit"] = decimal(saved->getResultBit());
        report["ALL_STATE_COMPLETED"] = "1";
        report["GAME_COMPLETED"] = "1";
        report["AnsRightOrWrong"] = "1";
        report["correct_incorrect_stat"] = superTuesdayStatistic(SuperTuesdayTable::perCategory(store));
    }
    sendReport(report);
}

// Restores what the first attempt had decided, so that the reply leads to the same screen as it
// would have then. Nothing is scored again.
void CMGameLayer::resendPendingReport(const PendingReport& pending) {
    showSavedQuestion();
    outcome_ = TurnOutcome{pending.answerWrong, pending.stateCompleted, pending.gameFinished};
    // The stored totals already include the answer's delegates, so they are assigned, not added;
    // adding would count them twice.
    visit_.userTotalScore = pending.userTotalScore;
    visit_.userCurrentStateScore = pending.userCurrentStateScore;
    parameters_[params::kUserTotalScore] = decimal(visit_.userTotalScore);
    parameters_[params::kUserCurrentStateScore] = visit_.userCurrentStateScore;
    correctCount_ = pending.correctCount;
    timeUsed_ = pending.timeUsed;
    sendReport(pending.report);
}

// Every report goes through here, first attempts and resends alike. The order matters: the phase
// moves, the key is fixed, the report is stored, and only then is it sent, so a termination during
// the wait still leaves a copy to resend.
void CMGameLayer::sendReport(const engine::ValueMap& report) {
    if (!moveTo(QuestionPhase::Reporting)) return;
    // On a retry, report refers to lastReport_ itself. Clearing lastReport_ before this assignment
    // would empty both.
    lastReport_ = report;
    // One key for the visit's report, kept with the saved visit: sent again (a retry, the
    // network back, or after a restart), it is the same request and the server applies it once.
    SavedLastStateGame* saved = SavedLastStateGame::getInstance();
    std::string key = saved->getReportKey();
    // Only a missing or malformed key is replaced. A valid one is kept, since a new key would make
    // a resend look like a different request.
    if (!isIdempotencyKey(key)) {
        key = newIdempotencyKey();
        saved->setReportKey(key);
    }
    lastReport_[kIdempotencyKeyValue] = key;
    PendingReport pending;
    pending.gameId = visit_.gameId;
    pending.report = lastReport_;
    pending.answerWrong = outcome_.answerWrong;
    pending.stateCompleted = outcome_.stateCompleted;
    pending.gameFinished = outcome_.gameFinished;
    pending.userTotalScore = visit_.userTotalScore;
    pending.userCurrentStateScore = visit_.userCurrentStateScore;
    pending.correctCount = correctCount_;
    pending.timeUsed = timeUsed_;
    pending.store();
    if (!SharedNode::getInstance()->getNetworkStatus()) {
        // The channel drops requests while offline: the report waits for the network.
        reportLost();
        return;
    }
    // This tag marks the end report of both modes, whether the answer was right or wrong, and
    // serverResponseComplete recognises the reply by it.
    requestForGameAndListen(lastReport_, "", kRequestTurnChangeAfterWrongAnswer);
}

void CMGameLayer::reportLost() {
    // Only a report being sent can be lost, so a second failure for the same attempt is refused
    // here. The phase changes even when no pop-up can be shown, and retryReport then still accepts
    // a later call.
    if (!moveTo(QuestionPhase::ReportFailed)) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || getReportRetryPopUp()) return;
    if (ReportRetryPopUp* popUp = ReportRetryPopUp::create([this] { retryReport(); })) {
        scene->addChild(popUp, ReportRetryPopUp::kZOrder, ReportRetryPopUp::kTag);
    }
}

void CMGameLayer::retryReport() {
    if (phase_ != QuestionPhase::ReportFailed) return;
    // The old pop-up has to go before sending. If the network is still down, sendReport calls
    // reportLost at once, and that puts up no new pop-up while one is present.
    if (ReportRetryPopUp* popUp = getReportRetryPopUp()) popUp->removeFromParent();
    sendReport(lastReport_);
}

ReportRetryPopUp* CMGameLayer::getReportRetryPopUp() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<ReportRetryPopUp*>(scene->getChildByTag(ReportRetryPopUp::kTag)) : nullptr;
}

// ---- replies ----

void CMGameLayer::serverResponseComplete(const std::string& json, std::string successText, int tag) {
    (void)successText;
    if (tag == kRequestPlayYourGame) {
        // The reply counts only while the visit waits for it; one that comes after the screen has
        // begun to leave is dropped.
        if (phase_ != QuestionPhase::Continuing) return;
        // The map data is put in place before the map scene is created.
        Utility::setMapData(json);
        leaveFor(MapScene::create());
        return;
    }
    // Once a reply has been handled the phase is no longer Reporting, so a repeated or late one
    // cannot choose a second screen.
    if (tag != kRequestTurnChangeAfterWrongAnswer || phase_ != QuestionPhase::Reporting) return;
    rapidjson::Document reply;
    if (!ServerListener::readReply(json, reply)) {
        // Whether the server has the report is unknown: the same report goes again.
        engine::log("Parser Error");
        reportLost();
        return;
    }
    // Both marks of an open visit are cleared before the next screen is chosen. If they stayed, a
    // later start would take this visit for an interrupted one and report it again.
    Utility::setOnGameScene(false);  // the visit is over
    PendingReport::clear();
    replyToReport();
}

void CMGameLayer::replyToReport() {
    if (gameMode_ == kGameModeFullPrimary) {
        // A finished game also has stateCompleted set, so this test must come first; otherwise the
        // state screen would open instead of the end of the game.
        if (outcome_.gameFinished) {
            if (opensGameWonScreen(visit_.userTotalScore, visit_.totalScoreToWin, visit_.opponentTotalScore)) {
                leaveFor(GameWonScene::create({}, kGameModeFullPrimary));
            } else {
                goToGamesList();
            }
        } else if (outcome_.stateCompleted) {
            showResult();
        } else if (outcome_.answerWrong) {
            goToGamesList();  // the opponent has the turn now
        } else {
            // After a right answer in a state still open, the player keeps the turn. The layer
            // stays in place and asks for the map data, and the map opens when that reply arrives.
            moveTo(QuestionPhase::Continuing);
            engine::ValueMap values;
            values["User_ID"] = User::shared()->getUserID();
            values["Game_ID"] = visit_.gameId;
            values["game_mode"] = decimal(gameMode_);
            requestForGameAndListen(values, "", kRequestPlayYourGame);
        }
        return;
    }
    // A visit played to its end uses the figures read at init. A resumed one takes them from the
    // saved visit, where the interrupted game left them.
    if (!resumedAfterTermination_) {
        decideSuperTuesday(visit_.resultBit, visit_.opponentTotalScore, visit_.opponentTotalTime, visit_.gameId,
                           kGameModeSuperTuesday);
        return;
    }
    const SavedLastStateGame* saved = SavedLastStateGame::getInstance();
    decideSuperTuesday(saved->getResultBit(), saved->getOponentTotalScore(), saved->getOponentTime(),
                       saved->getGameId(), saved->getGameMode() == kGameModeFullPrimary ? kGameModeFullPrimary
                                                                                       : kGameModeSuperTuesday);
}

void CMGameLayer::decideSuperTuesday(int resultBit, int opponentScore, int opponentTime, const std::string& gameId,
                                     GameMode mode) {
    if (resultBit == 0) {
        goToGamesList();  // the opponent has not played yet
        return;
    }
    // correctCount_ is kept as text because the report sends it that way, so it is turned into a
    // number for the comparison with the opponent.
    const bool won = wonSuperTuesday(engine::leadingInt(correctCount_), timeUsed_, opponentScore, opponentTime);
    engine::ValueMap outcome;
    outcome["winOrLoose"] = won ? "true" : "false";
    outcome["Game_ID"] = gameId;
    leaveFor(GameWonScene::create(outcome, mode));
}

// The two waits end differently. A lost report has to be kept and sent again, while a failed map
// request loses nothing, so the player can simply leave. In other phases a failure is ignored.
void CMGameLayer::serverListenerResponseFaliure() {
    if (phase_ == QuestionPhase::Reporting) {
        engine::messageBox("Something Went Wrong With Network ", "TRY AGAIN");
        reportLost();
    } else if (phase_ == QuestionPhase::Continuing) {
        // The server has the report; the games list opens the game again.
        engine::messageBox("Something Went Wrong With Network ", "TRY AGAIN");
        goToGamesList();
    }
}

void CMGameLayer::serverResponseError(int tag, std::string successText) {
    (void)tag;
    (void)successText;
    if (phase_ == QuestionPhase::Reporting) PendingReport::clear();  // refused: the visit is over all the same
    // The clearing above has to come before this, because goToGamesList changes the phase that it
    // tests.
    if (phase_ == QuestionPhase::Reporting || phase_ == QuestionPhase::Continuing) goToGamesList();
}

void CMGameLayer::showResult() {
    engine::ValueMap result;
    result["USER_NAME"] = visit_.userName;
    result["USER_SCORE"] = decimal(visit_.userCurrentStateScore);
    result["USER_CANDIDATE_ID"] = visit_.userCandidate;
    result["OPONENT_NAME"] = visit_.opponentName;
    result["OPONENT_SCORE"] = visit_.opponentCurrentStateScore;
    result["OPONENT_CANDIDATE_ID"] = visit_.opponentCandidate;
    result["CURRENT_STATE_NAME"] = visit_.stateName;
    result["CURRENT_STATE_ID"] = visit_.stateId;
    result["STATE_ABREVATION"] = visit_.stateAbbreviation;
    // The count was read at init, before this state was won, so the state just completed is added:
    // 3 becomes "4".
    result["statesWon"] = decimal(visit_.statesWon + 1);
    result["game_mode"] = static_cast<int>(gameMode_);
    result["TURNCHANGE"] = outcome_.answerWrong ? "true" : "false";
    result["Game_ID"] = visit_.gameId;
    leaveFor(StateCompletitionScene::create(result));
}

void CMGameLayer::leaveFor(engine::Scene* next) {
    // Every change of screen in this file passes through here. The move to Leaving is the gate: if
    // it is refused, the scene is not replaced.
    if (!moveTo(QuestionPhase::Leaving)) return;
    engine::Director::getInstance()->replaceScene(next);
}

void CMGameLayer::goToGamesList() { leaveFor(MenuScene::create(kMenuScreenGamesList)); }

}  // namespace caucora
