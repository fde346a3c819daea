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
#include "game/AnswerClock.hpp"
#include "game/CMGameLayer.hpp"
#include "game/CMHudGameLayer.hpp"
#include "game/TurnRules.hpp"
#include "net/SharedNode.hpp"

namespace caucora {
namespace {

// Delayed steps after a pick or a skip; stopped when the clock ends the game first.

engine::Action* after(float seconds, std::function<void()> step, int tag) {
    // The tag is how endQuestionAsWrong finds and stops a pending pick step. A skip step is not
    // stopped there; skipSequence checks the phase when it runs instead.
    auto* action = engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(step)));
    action->setTag(tag);
    return action;
}

}  // namespace

// The choices and the pop-up's buttons share this handler and are told apart by tag. Each group
// works in one phase only, so a late or second tap changes nothing.
void CMGameLayer::goToTaskToDo(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    const int tag = node->getTag();
    if (tag >= 1 && tag <= 4) {
        if (phase_ != QuestionPhase::Asking) return;
        // The menu is closed before showAnswer, because showAnswer opens it again when double
        // check grants a second chance. The other order would undo that.
        if (answerMenu_) answerMenu_->setEnabled(false);
        if (hud_) hud_->setMenuPowerWorking(false);
        showAnswer(tag);
        return;
    }
    if (tag != kDeclineItemTag && tag != kMoreTimeItemTag) return;
    if (phase_ != QuestionPhase::TimeUpOffer) return;
    Utility::playButtonSound();
    // The countdown stops before either button is handled, so it cannot expire an offer that has
    // already been answered.
    unschedule(kPopUpTickKey);
    if (tag == kDeclineItemTag) {
        // This must be set before checkWhoWin, which builds the Full Primary report from it.
        outcome_.answerWrong = true;
        checkWhoWin();
        removeTimeUpPopUp();
        return;
    }
    moveTo(QuestionPhase::Asking);
    Utility::timeForAnswer = secondsAfterAdding(Utility::timeForAnswer, kMoreTimeSeconds);
    if (hud_) {
        hud_->setTime(Utility::timeForAnswer);
        hud_->setMenuPowerWorking(false);
    }
    removeTimeUpPopUp();
    startTick();
    if (answerMenu_) answerMenu_->setEnabled(true);
    // The pop-up path books the used pack itself: on the server, in the local count and on the HUD
    // label. addMoreTimeForQuestion only adds the seconds.
    const PowerUpInfo* moreTime = powerUpInfo(kPowerMoreTime);
    SharedNode::getInstance()->updateUserItemsLeft(moreTime->serverItem, 1, 0);
    Utility::updatePowerUps(moreTime->countKey, -1);
    if (hud_) hud_->updatePowerLabel(kPowerMoreTime, moreTime->countKey);
}

void CMGameLayer::showAnswer(int choice) {
    if (!question_) return;
    const bool correct = question_->isCorrect(choice);
    lastAnswerCorrect_ = correct;

    // The phase stays Asking here, which is what lets goToTaskToDo accept the second pick. With
    // answer 3 and a first pick of 1, choice 1 is marked wrong and the flag is used up; the next
    // pick is then final, right or wrong.
    if (doubleCheckActive_ && !correct) {
        // Double check's second chance: the question stays open, the clock keeps running.
        showChoiceLook(choice, "WrongAnswer.png");
        doubleCheckActive_ = false;
        if (answerMenu_) answerMenu_->setEnabled(true);
        if (hud_) hud_->setMenuPowerTouchEnabled(true);
        return;
    }

    // From here goToTaskToDo refuses further picks, and nextQuestionForSuperTuesday, which runs
    // only in Feedback, is able to go on.
    moveTo(QuestionPhase::Feedback);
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
        // The result is fixed now although checkWhoWin runs a second later, and the clock stops so
        // that it cannot run out in between.
        outcome_.answerWrong = !correct;
        stopTick();
        runAction(after(1.0f, [this] { checkWhoWin(); }, kAfterPickActionTag));
        return;
    }
    // Super Tuesday leaves the clock running while the pick is on show. The next question is due
    // 1.5 + 1.0 = 2.5 seconds after the pick, unless the clock reaches its end first.
    auto* feedback = engine::Sequence::create(
        {engine::DelayTime::create(1.5f), engine::CallFunc::create([this] { playOut(); }),
         engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { nextQuestionForSuperTuesday(); })});
    feedback->setTag(kAfterPickActionTag);
    runAction(feedback);
}

void CMGameLayer::nextQuestionForSuperTuesday() {
    if (phase_ != QuestionPhase::Feedback) return;
    // Recording comes first because it needs the Feedback phase and the old questionNumber_, which
    // gives the answer's category. With a maximum of 10, question 9 leads to question 10, and
    // question 10 ends the game.
    recordPendingSuperTuesdayAnswer();
    if (questionNumber_ < maximumQuestion_) {
        moveTo(QuestionPhase::Asking);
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

// Called once per Super Tuesday pick, while it is on show: the phase moves on right after.
void CMGameLayer::recordPendingSuperTuesdayAnswer() {
    if (gameMode_ != kGameModeSuperTuesday || phase_ != QuestionPhase::Feedback) return;
    SuperTuesdayTable::addAnswer(*CMSql::shared(), superTuesdayCategory(questionNumber_), lastAnswerCorrect_);
}

// ---- SuperPacks ----

void CMGameLayer::applySuperPack(PowerUps power) {
    if (phase_ != QuestionPhase::Asking) return;
    switch (power) {
        case kPowerDeleteTwo: deleteTwoChoice(); break;
        case kPowerMoreTime: addMoreTimeForQuestion(); break;
        case kPowerDoubleCheck: doubleCheckActive_ = true; break;
        case kPowerSkip: skipCurrentQuestion(); break;
    }
}

void CMGameLayer::skipCurrentQuestion() {
    // The tick is not stopped during a skip, and the phase stays Asking.
    Utility::timeForAnswer = secondsAfterAdding(Utility::timeForAnswer, kSkipSeconds);  // the time the change takes
    // The leaving choices belong to the question being replaced; setToNormal takes picks again.
    if (answerMenu_) answerMenu_->setEnabled(false);
    playOut();
    runAction(after(1.0f, [this] { skipSequence(); }, kAfterSkipActionTag));
}

void CMGameLayer::skipSequence() {
    if (phase_ != QuestionPhase::Asking) return;  // the clock ended the game during the change
    // A skip keeps the category and does not raise questionNumber_, so a skipped Super Tuesday
    // question does not use up one of the game's questions.
    const std::string category =
        gameMode_ == kGameModeFullPrimary ? visit_.questionCategoryText : superTuesdayCategoryText();
    if (!getQuestionFromDatabase(category)) return;
    setToNormal();
    playIn();
}

void CMGameLayer::addMoreTimeForQuestion() {
    // The running tick reads this same value, so it needs no restart.
    Utility::timeForAnswer = secondsAfterAdding(Utility::timeForAnswer, kMoreTimeSeconds);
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
    // Each pass erases one entry, so the loop ends after at most three. With answer 2 the list is
    // 1, 3, 4. If an earlier pack already removed 1 and 4, those draws do not count, and only 3
    // goes.
    while (removed < 2 && !wrong.empty()) {
        // The index stays valid only if the upper bound is exclusive: with three entries left it
        // has to be 0, 1 or 2.
        const auto at = static_cast<std::size_t>(Utility::randomIntBetween(0, static_cast<int>(wrong.size())));
        const int choice = wrong[at];
        wrong.erase(wrong.begin() + static_cast<std::ptrdiff_t>(at));
        if (removeChoice(choice)) ++removed;
    }
}

bool CMGameLayer::removeChoice(int choice) {
    engine::MenuItemSprite* item = getChoice(choice);
    // Being disabled marks a choice as already gone, so the caller does not count it twice.
    if (!item || !item->isEnabled()) return false;
    item->setEnabled(false);
    item->setVisible(false);
    return true;
}

}  // namespace caucora
