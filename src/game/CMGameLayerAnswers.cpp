// The question layer: picks, the Super Tuesday run from question to question, and the
// effects of the SuperPacks on the question.

#include "app/SoundManager.hpp"
#include "app/Utility.hpp"
#include "data/CMSql.hpp"
#include "data/QuestionStartKeys.hpp"
#include "data/SuperTuesdayTable.hpp"
#include "engine/Actions.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "game/CMGameLayer.hpp"
#include "game/CMHudGameLayer.hpp"
#include "game/TurnRules.hpp"
#include "net/SharedNode.hpp"

namespace caucora {
namespace {

// Delayed steps after a pick or a skip; stopped when the clock ends the game first.

engine::Action* after(float seconds, std::function<void()> step, int tag) {
    auto* action = engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(step)));
    action->setTag(tag);
    return action;
}

}  // namespace

void CMGameLayer::goToTaskToDo(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    const int tag = node->getTag();
    if (tag >= 1 && tag <= 4) {
        if (answerMenu_) answerMenu_->setEnabled(false);
        if (hud_) hud_->setMenuPowerWorking(false);
        showAnswer(tag);
        return;
    }
    if (tag != kDeclineItemTag && tag != kMoreTimeItemTag) return;
    Utility::playButtonSound();
    unschedule(kPopUpTickKey);
    if (tag == kDeclineItemTag) {
        answerWrong_ = true;
        checkWhoWin();
        removeTimeUpPopUp();
        return;
    }
    Utility::timeForAnswer += kMoreTimeSeconds;
    if (hud_) {
        hud_->setTime(Utility::timeForAnswer);
        hud_->setMenuPowerWorking(false);
    }
    removeTimeUpPopUp();
    startTick();
    if (answerMenu_) answerMenu_->setEnabled(true);
    const PowerUpInfo* moreTime = powerUpInfo(kPowerMoreTime);
    SharedNode::getInstance()->updateUserItemsLeft(moreTime->serverItem, 1, 0);
    Utility::updatePowerUps(moreTime->countKey, -1);
    if (hud_) hud_->updatePowerLabel(kPowerMoreTime, moreTime->countKey);
}

void CMGameLayer::showAnswer(int choice) {
    if (!question_) return;
    const bool correct = question_->isCorrect(choice);
    lastAnswerCorrect_ = correct;

    if (doubleCheckActive_ && !correct) {
        // Double check's second chance: the question stays open, the clock keeps running.
        showChoiceLook(choice, "WrongAnswer.png");
        doubleCheckActive_ = false;
        if (answerMenu_) answerMenu_->setEnabled(true);
        if (hud_) hud_->setMenuPowerTouchEnabled(true);
        return;
    }

    if (hud_) hud_->resetAllEffectsOnPower();
    if (correct) {
        SoundManager::playSound("Correct.mp3", 1.0f);
        showChoiceLook(choice, "CorrectAnswer.png");
    } else {
        SoundManager::playSound("Incorrect.mp3", 1.0f);
        showChoiceLook(choice, "WrongAnswer.png");
        showChoiceLook(question_->getAnswer(), "CorrectAnswer.png");
    }

    if (gameMode_ == kGameModeFullPrimary) {
        answerWrong_ = !correct;
        stopTick();
        runAction(after(1.0f, [this] { checkWhoWin(); }, kAfterPickActionTag));
        return;
    }
    answerPending_ = true;
    auto* feedback = engine::Sequence::create(
        {engine::DelayTime::create(1.5f), engine::CallFunc::create([this] { playOut(); }),
         engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { nextQuestionForSuperTuesday(); })});
    feedback->setTag(kAfterPickActionTag);
    runAction(feedback);
}

void CMGameLayer::nextQuestionForSuperTuesday() {
    recordPendingSuperTuesdayAnswer();
    if (questionNumber_ < maximumQuestion_) {
        ++questionNumber_;
        if (hud_) hud_->setQuestionLeft(questionNumber_, maximumQuestion_);
        if (!getQuestionFromDatabase(superTuesdayCategoryText())) return;
        setToNormal();
        playIn();
        return;
    }
    stopTick();
    checkWhoWin();
}

void CMGameLayer::recordPendingSuperTuesdayAnswer() {
    if (!answerPending_) return;
    answerPending_ = false;
    SuperTuesdayTable::addAnswer(*CMSql::shared(), superTuesdayCategory(questionNumber_), lastAnswerCorrect_);
}

// ---- SuperPacks ----

void CMGameLayer::applySuperPack(PowerUps power) {
    switch (power) {
        case kPowerDeleteTwo: deleteTwoChoice(); break;
        case kPowerMoreTime: addMoreTimeForQuestion(); break;
        case kPowerDoubleCheck: doubleCheckActive_ = true; break;
        case kPowerSkip: skipCurrentQuestion(); break;
    }
}

void CMGameLayer::skipCurrentQuestion() {
    Utility::timeForAnswer += kSkipSeconds;  // the time the change takes
    playOut();
    runAction(after(1.0f, [this] { skipSequence(); }, kAfterSkipActionTag));
}

void CMGameLayer::skipSequence() {
    const std::string category = gameMode_ == kGameModeFullPrimary ? textParam(params::kQuestionCategory)
                                                                   : superTuesdayCategoryText();
    if (!getQuestionFromDatabase(category)) return;
    setToNormal();
    playIn();
}

void CMGameLayer::addMoreTimeForQuestion() {
    Utility::timeForAnswer += kMoreTimeSeconds;
    if (hud_) hud_->setTime(Utility::timeForAnswer);
}

void CMGameLayer::deleteTwoChoice() {
    if (!question_) return;
    std::vector<int> wrong;
    for (int choice = 1; choice <= 4; ++choice) {
        if (!question_->isCorrect(choice)) wrong.push_back(choice);
    }
    // Uniform draws among the wrong choices not yet tried, until two are gone.
    int removed = 0;
    while (removed < 2 && !wrong.empty()) {
        const auto at = static_cast<std::size_t>(Utility::randomIntBetween(0, static_cast<int>(wrong.size())));
        const int choice = wrong[at];
        wrong.erase(wrong.begin() + static_cast<std::ptrdiff_t>(at));
        if (removeChoice(choice)) ++removed;
    }
}

bool CMGameLayer::removeChoice(int choice) {
    engine::MenuItemSprite* item = getChoice(choice);
    if (!item || !item->isEnabled()) return false;
    item->setEnabled(false);
    item->setVisible(false);
    return true;
}

}  // namespace caucora
