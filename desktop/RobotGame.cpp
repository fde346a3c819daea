// The robot in a game: the map (spin, or start the Super Tuesday run), the question screen,
// the state-completion screen and the game-won screen.

#include <array>
#include <cmath>
#include <random>
#include <string>

#include "NodeSearch.hpp"
#include "Robot.hpp"
#include "Touching.hpp"
#include "data/AllStatesRecord.hpp"
#include "data/CMCurrentGameData.hpp"
#include "data/CMSql.hpp"
#include "engine/Label.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItem.hpp"
#include "engine/Scene.hpp"
#include "game/CMGameLayer.hpp"
#include "game/CMHudGameLayer.hpp"
#include "game/MapLayer.hpp"
#include "game/StateCompletitionLayer.hpp"

namespace caucora::desktop {
namespace {

// Tags the game screens fix.
constexpr int kSpinButtonTag = MapLayer::kTagSpinButton;
constexpr int kStartNowTag = MapLayer::kTagStartNow;
constexpr int kAnswerMenuTag = CMGameLayer::kAnswerMenuTag;
constexpr int kTextLabelTag = CMGameLayer::kTextLabelTag;
constexpr int kDeclineMoreTimeTag = CMGameLayer::kDeclineItemTag;
constexpr int kHudTopBarTag = CMHudGameLayer::kTopBarTag;
constexpr int kCategoryLabelTag = CMHudGameLayer::kCategoryLabelTag;
constexpr int kQuestionCounterTag = CMHudGameLayer::kQuestionCounterTag;
constexpr int kContinueTag = StateCompletitionLayer::kContinueTag;

// A null holder, a missing child or a child that is not a label all give an empty string, which
// questionText reads as "not the card".
std::string textOf(engine::Node* holder) {
    auto* label = holder ? dynamic_cast<engine::Label*>(holder->getChildByTag(kTextLabelTag)) : nullptr;
    return label ? label->getString() : std::string();
}

// The question card is the answer menu's sibling that carries a text label.
std::string questionText(engine::Node* answerMenu) {
    engine::Node* layer = answerMenu->getParent();
    if (!layer) return {};
    for (engine::Node* child : layer->getChildren()) {
        if (child == answerMenu) continue;
        const std::string text = textOf(child);
        if (!text.empty()) return text;
    }
    return {};
}

// A choice can be touched once it has grown to its full size and stopped moving.
bool settled(const engine::MenuItem* item) {
    // The scale may be off by less than 0.01, so 0.995 passes and 0.98 does not. The check for
    // running actions is needed as well, because an animation can pass through full size while
    // still moving.
    return item && item->isVisibleOnScreen() && item->isEnabled() && std::fabs(item->getScaleX() - 1.0f) < 0.01f &&
           item->getNumberOfRunningActions() == 0;
}

// Searches the whole subtree through findByTag, where textOf asks its holder for the child
// directly.
std::string labelText(engine::Node* root, int tag) {
    auto* label = dynamic_cast<engine::Label*>(findByTag(root, tag));
    return label ? label->getString() : std::string();
}

// The choice (1 to 4) that the question store gives as right for the question, 0 when the
// store does not have it.
int rightChoice(const std::string& question, const std::array<std::string, 4>& shown) {
    const std::vector<SqlRow> rows = CMSql::shared()->queryRows(
        "SELECT ans, choice1, choice2, choice3, choice4 FROM question WHERE ques = ? LIMIT 1", {question});
    // The columns can be null, so the first is tested before it is dereferenced.
    if (rows.empty() || rows.front().size() < 5 || !rows.front()[0]) return 0;
    const int ans = std::atoi(rows.front()[0]->c_str());
    // Column 0 holds ans, so choice n sits in column n and ans can index the row directly. The
    // range test has to come first to keep that index inside the five columns.
    if (ans < 1 || ans > 4 || !rows.front()[static_cast<std::size_t>(ans)]) return 0;
    const std::string& right = *rows.front()[static_cast<std::size_t>(ans)];
    // The match is by text, so the order on screen may differ from the store's. If ans is 3 and
    // the text of choice3 is shown first, the result is 1. A text that matches none of the four
    // gives 0, just like an unknown question.
    for (int choice = 1; choice <= 4; ++choice) {
        if (shown[static_cast<std::size_t>(choice - 1)] == right) return choice;
    }
    return 0;
}

}  // namespace

void Robot::onMap(engine::Scene* scene) {
    // step calls this on many frames of the same visit; the flag keeps the score line to one.
    if (!visit_.reported) {
        visit_.reported = true;
        CMCurrentGameData* game = CMCurrentGameData::shared();
        std::string line = "robot: map, you " + game->getUserTotalScore() + " - opponent " +
                           game->getOponentTotalScore();
        if (game->getGameMode() == 1) line += " of " + game->getTotalScoreToWin() + " delegates";
        for (const auto& record : game->getStatesRecord()) {
            if (record && record->getStateID() == game->getCurrentState() && game->getGameMode() == 1) {
                line += ", now " + record->getStateName() + " (" + std::to_string(record->getUserScore()) + "-" +
                        std::to_string(record->getOponentScore()) + " of " +
                        std::to_string(record->getStateTotalDelegate()) + ")";
            }
        }
        say(line);
    }
    if (visit_.step > 0) return;  // one spin or start per visit; the screen moves on by itself
    // While the start item exists, the spin button is not tried. In both branches a touch that
    // fails returns before visit_.step is set, so a later frame tries again.
    if (engine::MenuItem* start = findItem(scene, kStartNowTag)) {
        if (!tapNode(start)) return;
        say("robot: start now");
    } else {
        if (!tapNode(findItem(scene, kSpinButtonTag))) return;
        say("robot: spin");
    }
    visit_.step = 1;
    acted();
}

void Robot::onQuestion(engine::Scene* scene) {
    // Comes first because an open offer of more time stops the answering: as long as the item is
    // there, the method returns without looking at the choices, even if the touch failed.
    if (engine::MenuItem* decline = findItem(scene, kDeclineMoreTimeTag)) {
        if (tapNode(decline)) {
            say("robot: time up, no more time");
            acted();
        }
        return;
    }
    auto* menu = dynamic_cast<engine::Menu*>(findByTag(scene, kAnswerMenuTag));
    if (!menu) return;
    if (!menu->isEnabled()) {
        // Noted only after an answer, so a menu that is still disabled before the first question
        // does not count.
        if (visit_.answered) visit_.menuDisabledSinceAnswer = true;
        return;
    }
    // After a pick the menu is disabled until the next question is shown (Super Tuesday).
    if (visit_.answered && !visit_.menuDisabledSinceAnswer) return;

    std::array<engine::MenuItem*, 4> items{};
    std::array<std::string, 4> choices;
    for (int choice = 1; choice <= 4; ++choice) {
        engine::MenuItem* item = findItem(menu, choice);
        // One unsettled choice puts off the whole question; nothing has been recorded or drawn
        // from the generator yet.
        if (!settled(item)) return;
        items[static_cast<std::size_t>(choice - 1)] = item;
        choices[static_cast<std::size_t>(choice - 1)] = textOf(item);
    }
    const std::string question = questionText(menu);
    if (question.empty()) return;

    const int right = rightChoice(question, choices);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    // The chance is drawn only when the store knows the answer, so the sequence of random numbers
    // for a seed also depends on the store's contents.
    const bool knows = right > 0 && chance(random_) < options_.knowledge;
    // The remainder is 0 to 3, shifted to 1 to 4. A guess can hit the right choice too: with
    // knowledge 0.75 and every question in the store, about 0.75 + 0.25 / 4 = 0.81 of the answers
    // are right.
    const int pick = knows ? right : 1 + static_cast<int>(random_() % 4);
    // The touch comes before the counting, so one that fails leaves the record alone and a later
    // frame picks afresh.
    if (!tapNode(items[static_cast<std::size_t>(pick - 1)])) return;

    GameRecord& game = currentGame();
    ++game.questions;
    // pick is at least 1, so a question missing from the store, with right at 0, is not counted as
    // right.
    if (pick == right) ++game.rightAnswers;
    engine::Node* hud = findByTag(scene, kHudTopBarTag);
    const std::string counter = labelText(hud, kQuestionCounterTag);
    const auto* counterLabel = dynamic_cast<engine::Label*>(findByTag(hud, kQuestionCounterTag));
    std::string line = "robot: question";
    if (counterLabel && counterLabel->isVisibleOnScreen()) line += " " + counter;
    line += " [" + labelText(hud, kCategoryLabelTag) + "] " + question + " -> " +
            choices[static_cast<std::size_t>(pick - 1)] + (knows ? " (known)" : " (guessed)") +
            (right == 0 ? ", not in the store" : pick == right ? ", right" : ", wrong");
    say(line);
    visit_.answered = true;
    // Super Tuesday shows several questions in one scene, so the flag is cleared to wait for the
    // menu to go off and on again after this pick.
    visit_.menuDisabledSinceAnswer = false;
    acted();
}

void Robot::onStateCompleted(engine::Scene* scene) {
    if (!visit_.reported) {
        visit_.reported = true;
        // Inside the reported guard so that a visit of many frames adds one state.
        ++currentGame().statesDecided;
        std::string line = "robot: state decided:";
        for (const std::string& text : labelTexts(scene)) {
            // The names and the two players' delegates; the long sentence is left out.
            if (!text.empty() && text.size() < 40 && text != "Continue") line += " " + text;
        }
        say(line);
    }
    if (visit_.step > 0) return;
    if (!tapNode(findItem(scene, kContinueTag))) return;
    say("robot: continue");
    visit_.step = 1;
    acted();
}

void Robot::onGameWon(engine::Scene* scene) {
    // The screen leaves for the games list by itself; the round goes on from there.
    if (visit_.reported) return;
    // Until one of the two texts shows there is no verdict, and the method tries again on a later
    // frame.
    if (!showsText(scene, "Congratulations") && !showsText(scene, "You Lost")) return;
    visit_.reported = true;
    // Only the verdict is kept here; the game's record is not closed. shownOutcome_ lies outside
    // visit_, so it outlives the change of scene, and saveState carries it over a restart.
    shownOutcome_ = showsText(scene, "You Lost") ? 0 : 1;
    say(std::string("robot: game-won screen: ") + (shownOutcome_ == 1 ? "Congratulations" : "You Lost"));
    acted();
}

}  // namespace caucora::desktop
