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
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(figure) + earned, INT_MIN, INT_MAX));
}

}  // namespace

void CMGameLayer::checkWhoWin() {
    if (gameMode_ == kGameModeFullPrimary) {
        reportFullPrimary();
    } else {
        reportSuperTuesday();
    }
}

void CMGameLayer::reportFullPrimary() {
    engine::ValueMap report;
    report["Game_ID"] = textParam(params::kGameId);
    report["User_ID"] = User::shared()->getUserID();
    report["CURRENT_STATE"] = CMCurrentGameData::shared()->getCurrentState();
    report["CATEGORYID"] = decimal(intParam(params::kQuestionCategory));
    report["game_mode"] = "1";
    report["game_time"] = "0";
    report["correct_incorrect_stat"] = kNoStatistic;

    const bool right = !answerWrong_;
    const StateAnswerScore score =
        scoreStateAnswer(right, intParam(params::kDelegateRequiredToWon), intParam(params::kDelegatePerQuestion));
    report["AnsRightOrWrong"] = right ? "1" : "0";
    report["UPDATE_SCORE"] = decimal(score.earned);
    stateCompleted_ = score.stateCompleted;
    const int userTotal = addDelegates(intParam(params::kUserTotalScore), score.earned);
    parameters_[params::kUserTotalScore] = decimal(userTotal);
    parameters_[params::kUserCurrentStateScore] = addDelegates(intParam(params::kUserCurrentStateScore), score.earned);
    report["GAME_COMPLETED"] = stateCompleted_ ? "1" : "0";

    if (!isFullPrimaryGameOver(userTotal, intParam(params::kTotalScoreToWin), param(params::kGameFinish).asBool())) {
        report["ALL_STATE_COMPLETED"] = "0";
        gameFinished_ = false;
    } else {
        report["ALL_STATE_COMPLETED"] = "1";
        stateCompleted_ = true;
        gameFinished_ = true;
    }
    sendReport(report);
}

void CMGameLayer::reportSuperTuesday() {
    CMSql& store = *CMSql::shared();
    correctCount_ = SuperTuesdayTable::totalCorrect(store);
    timeUsed_ = secondsUsed(maximumTime_, Utility::timeForAnswer);

    engine::ValueMap report;
    report["Game_ID"] = textParam(params::kGameId);
    report["User_ID"] = User::shared()->getUserID();
    report["game_mode"] = "2";
    report["game_time"] = decimal(timeUsed_);
    report["UPDATE_SCORE"] = correctCount_;
    report["result_bit"] = textParam(params::kResultBit);
    report["ALL_STATE_COMPLETED"] = "1";
    report["GAME_COMPLETED"] = "1";
    report["AnsRightOrWrong"] = "1";
    report["correct_incorrect_stat"] = superTuesdayStatistic(SuperTuesdayTable::perCategory(store));
    sendReport(report);
}

void CMGameLayer::reportInterruptedVisit() {
    SavedLastStateGame* saved = SavedLastStateGame::getInstance();
    setQuestionAndChoiceData(saved->getQuestion(), saved->getChoice1(), saved->getChoice2(), saved->getChoice3(),
                             saved->getChoice4());
    if (questionSprite_) questionSprite_->setPositionY(questionRestingY_);
    if (hud_) hud_->setMenuPowerWorking(false);
    if (answerMenu_) answerMenu_->setEnabled(false);

    engine::ValueMap report;
    report["Game_ID"] = textParam(params::kGameId);
    report["User_ID"] = User::shared()->getUserID();
    report["game_mode"] = decimal(saved->getGameMode());
    if (saved->getGameMode() != kGameModeSuperTuesday) {
        if (hud_) hud_->setVisibleQuestionLabel(false);
        report["CATEGORYID"] = textParam(params::kQuestionCategory);
        report["GAME_COMPLETED"] = "0";
        report["UPDATE_SCORE"] = "0";
        report["AnsRightOrWrong"] = "0";
        report["game_time"] = "0";
        report["result_bit"] = "0";
        // The same empty statistic as every Full Primary report: the member goes into the
        // body unquoted, so it must be JSON.
        report["correct_incorrect_stat"] = kNoStatistic;
        report["ALL_STATE_COMPLETED"] = saved->getSavedGameCompletion() == "true" ? "1" : "0";
        stateCompleted_ = false;
        answerWrong_ = true;  // the interrupted question counts as wrong
        gameFinished_ = false;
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

void CMGameLayer::sendReport(const engine::ValueMap& report) {
    lastReport_ = report;
    // One key for the visit's report, kept with the saved visit: sent again (network back,
    // or after a restart), it is the same request and the server applies it once.
    SavedLastStateGame* saved = SavedLastStateGame::getInstance();
    std::string key = saved->getReportKey();
    if (!isIdempotencyKey(key)) {
        key = newIdempotencyKey();
        saved->setReportKey(key);
    }
    lastReport_[kIdempotencyKeyValue] = key;
    reportMade_ = true;
    // The channel drops requests while offline; such a report goes again when the network
    // is back (networkActivated).
    reportDropped_ = !SharedNode::getInstance()->getNetworkStatus();
    requestForGameAndListen(lastReport_, "", kRequestTurnChangeAfterWrongAnswer);
}

// ---- replies ----

void CMGameLayer::serverResponseComplete(const std::string& json, std::string successText, int tag) {
    (void)successText;
    if (tag == kRequestPlayYourGame) {
        Utility::setMapData(json);
        engine::Director::getInstance()->replaceScene(MapScene::create());
        return;
    }
    if (tag != kRequestTurnChangeAfterWrongAnswer) return;
    rapidjson::Document reply;
    if (!ServerListener::readReply(json, reply)) {
        engine::log("Parser Error");
        return;
    }
    Utility::setOnGameScene(false);  // the visit is over
    replyToReport();
}

void CMGameLayer::replyToReport() {
    if (gameMode_ == kGameModeFullPrimary) {
        if (gameFinished_) {
            if (opensGameWonScreen(intParam(params::kUserTotalScore), intParam(params::kTotalScoreToWin),
                                   intParam(params::kOponentTotalScore))) {
                engine::Director::getInstance()->replaceScene(GameWonScene::create({}, kGameModeFullPrimary));
            } else {
                goToGamesList();
            }
        } else if (stateCompleted_) {
            showResult();
        } else if (answerWrong_) {
            goToGamesList();  // the opponent has the turn now
        } else {
            engine::ValueMap values;
            values["User_ID"] = User::shared()->getUserID();
            values["Game_ID"] = textParam(params::kGameId);
            values["game_mode"] = decimal(gameMode_);
            requestForGameAndListen(values, "", kRequestPlayYourGame);
        }
        return;
    }
    if (!resumedAfterTermination_) {
        decideSuperTuesday(intParam(params::kResultBit), intParam(params::kOponentTotalScore),
                           intParam(params::kOponentTotalTime), textParam(params::kGameId), kGameModeSuperTuesday);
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
    const bool won = wonSuperTuesday(engine::leadingInt(correctCount_), timeUsed_, opponentScore, opponentTime);
    engine::ValueMap outcome;
    outcome["winOrLoose"] = won ? "true" : "false";
    outcome["Game_ID"] = gameId;
    engine::Director::getInstance()->replaceScene(GameWonScene::create(outcome, mode));
}

void CMGameLayer::serverListenerResponseFaliure() {
    engine::messageBox("Something Went Wrong With Network ", "TRY AGAIN");
    goToGamesList();
}

void CMGameLayer::serverResponseError(int tag, std::string successText) {
    (void)tag;
    (void)successText;
    goToGamesList();
}

void CMGameLayer::showResult() {
    engine::ValueMap result;
    result["USER_NAME"] = textParam(params::kUserName);
    result["USER_SCORE"] = textParam(params::kUserCurrentStateScore);
    result["USER_CANDIDATE_ID"] = textParam(params::kUserCandidate);
    result["OPONENT_NAME"] = textParam(params::kOponentName);
    result["OPONENT_SCORE"] = textParam(params::kOpenentCurrentStateScore);
    result["OPONENT_CANDIDATE_ID"] = textParam(params::kOponentCandidate);
    result["CURRENT_STATE_NAME"] = textParam(params::kStatgeName);
    result["CURRENT_STATE_ID"] = textParam(params::kCurrentStateId);
    result["STATE_ABREVATION"] = textParam(params::kStateAbrevation);
    result["statesWon"] = decimal(intParam(params::kStatesWon) + 1);
    result["game_mode"] = static_cast<int>(gameMode_);
    result["TURNCHANGE"] = answerWrong_ ? "true" : "false";
    result["Game_ID"] = textParam(params::kGameId);
    engine::Director::getInstance()->replaceScene(StateCompletitionScene::create(result));
}

void CMGameLayer::goToGamesList() {
    engine::Director::getInstance()->replaceScene(MenuScene::create(kMenuScreenGamesList));
}

}  // namespace caucora
