// The question layer: building, entry, layout and the question's animations.
// Picks and SuperPacks: CMGameLayerAnswers.cpp; the clock: CMGameLayerClock.cpp; the end of
// a question or game: CMGameLayerTurnEnd.cpp.

#include "game/CMGameLayer.hpp"

#include <optional>

#include "app/NativeBridge.hpp"
#include "app/Utility.hpp"
#include "data/CMSql.hpp"
#include "data/QuestionPick.hpp"
#include "data/QuestionStartKeys.hpp"
#include "data/SavedLastStateGame.hpp"
#include "data/SuperTuesdayTable.hpp"
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "game/CMHudGameLayer.hpp"
#include "game/PendingReport.hpp"
#include "game/Pictures.hpp"
#include "game/TurnRules.hpp"
#include "lobby/MenuScene.hpp"
#include "menus/TutorialLayer.hpp"
#include "net/SharedNode.hpp"

namespace caucora {
namespace {

// Shared by the question card and the answer menu, which keeps both above the logo on the white
// layer.
constexpr int kQuestionZOrder = 5;

// The times and counts in these texts are fixed wording, not taken from the visit's maximumTime or
// maximumQuestion, so a change to those has to be repeated here.
const std::vector<std::string> kFullPrimaryTutorial{
    "30 second timer at upper right corner. Choose one of 4 answers.",
    "Use SuperPacks to stay in the race. Remove 2 wrong answers with 50/50 button. Add 30 seconds with watch "
    "button. Double your guesses with double check button. Move on to a new question with the Skip button.",
    "Caucora donates $100 Campaign Cash. Use the Fundraising screen to add more.",
};
const std::vector<std::string> kSuperTuesdayTutorial{
    "Answer 25 questions in 12 minutes (5 from each category).",
    "Use SuperPacks to stay in the race. Remove 2 wrong answers with 50/50 button. Add 30 seconds with watch "
    "button. Double your guesses with double check button. Move on the a new question with the Skip button.",
    "Caucora donates $100 Campaign Cash. Use the Fundraising screen to add more.",
};

// Numbers outside 1 to 5 give nullptr, which setCategoryNameToHudLayer takes as "leave the name on
// the HUD as it is".
const char* categoryName(int category) {
    switch (category) {
        case 1: return "Foreign Policy";
        case 2: return "Geography";
        case 3: return "State Trivia";
        case 4: return "Candidates";
        case 5: return "US History";
        default: return nullptr;
    }
}

// A picture, or a stand-in of the given size when it is missing, so the layout holds.
engine::Node* pictureOr(const std::string& name, const engine::Size& fallback) {
    if (engine::Sprite* sprite = pictures::create(name)) return sprite;
    engine::Node* node = engine::Node::create();
    node->setContentSize(fallback);
    node->setAnchorPoint({0.5f, 0.5f});
    return node;
}

}  // namespace

CMGameLayer* CMGameLayer::create(const engine::ValueMap& parameters) {
    return engine::createAutoreleased<CMGameLayer>(parameters);
}

// Reads the visit and settles whether it is a new one or one cut off by a termination. Nothing is
// drawn yet: onEnter builds the screen and acts on resumedAfterTermination_.
bool CMGameLayer::init(const engine::ValueMap& parameters) {
    if (!CMLayerParent::init()) return false;
    parameters_ = parameters;
    visit_ = QuestionVisit::read(parameters_);
    gameMode_ = visit_.gameMode;
    maximumTime_ = visit_.maximumTime;
    maximumQuestion_ = visit_.maximumQuestion;
    popUpCountdown_ = kPopUpCountdownStart;
    tickCount_ = 0;
    questionNumber_ = 1;
    timeUsed_ = 0;
    correctCount_.clear();

    if (Utility::getOnGameScene()) {
        // The flag outlived the previous visit: the app was terminated during a question.
        resumedAfterTermination_ = true;
        // A resumed visit gets no answer time; onEnter reports the old question instead of asking
        // a new one.
        Utility::timeForAnswer = 0;
    } else {
        // Written for a new visit only, so a resumed one does not replace the state saved before
        // the termination.
        SavedLastStateGame::getInstance()->setLastState(parameters_);
        // Cleared again in onExit. Finding it already set in init therefore means that the last
        // visit never reached its onExit.
        Utility::setOnGameScene(true);
        Utility::timeForAnswer = maximumTime_;
    }
    return true;
}

// Checks each step against isAllowedMove. A refused move is logged and leaves phase_ unchanged, so
// a caller that depends on the new phase has to look at the result.
bool CMGameLayer::moveTo(QuestionPhase next) {
    if (!isAllowedMove(phase_, next)) {
        engine::log("Question screen: no move from %s to %s", questionPhaseName(phase_), questionPhaseName(next));
        return false;
    }
    phase_ = next;
    return true;
}

bool CMGameLayer::isQuestionOpen() const {
    return phase_ == QuestionPhase::Asking || phase_ == QuestionPhase::Feedback || phase_ == QuestionPhase::TimeUpOffer;
}

// As text, because getQuestionFromDatabase takes the category in that form for both game modes.
std::string CMGameLayer::superTuesdayCategoryText() const {
    return std::to_string(superTuesdayCategory(questionNumber_));
}

// ---- entry and exit ----

void CMGameLayer::onEnter() {
    CMLayerParent::onEnter();
    // Registered before the phase check below because onExit removes it each time; a layer that is
    // entered again needs it back even though its question is already built.
    networkListener_ = getEventDispatcher()->addCustomEventListener(
        SharedNode::kNetworkStatusEvent, [this](engine::EventCustom*) { networkActivated(); });
    if (phase_ != QuestionPhase::Building) return;  // entered again after a move: the question is on screen

    const engine::Size visible = Utility::getVisibleSize();
    const engine::Vec2 origin = Utility::getOrigin();
    whiteLayer_ = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), visible.width, visible.height);
    whiteLayer_->setPosition(origin);
    addChild(whiteLayer_);
    if (engine::Sprite* logo = engine::Sprite::create("LOGO.png")) {
        logo->setPosition(visible.width / 2, visible.height / 2);
        logo->setOpacity(150);
        whiteLayer_->addChild(logo);
    }

    // Shows what init left in timeForAnswer: the full time for a new visit, 0 for a resumed one.
    if (hud_) hud_->setTime(Utility::timeForAnswer);
    // Has to come before the first pick, which writes its texts into the labels built here, and
    // before the loop over choices_ further down.
    addQuestionToLayer();
    CMSql::shared()->makeConnection();

    if (resumedAfterTermination_) {
        // A report that went before the termination goes again as it was; otherwise the
        // question on screen then is reported as interrupted.
        if (std::optional<PendingReport> pending = PendingReport::load(visit_.gameId)) {
            resendPendingReport(*pending);
        } else {
            reportInterruptedVisit();
        }
        // No question is picked and no tick is started on this path; the visit goes on from the
        // report.
        return;
    }
    moveTo(QuestionPhase::Asking);
    if (gameMode_ == kGameModeFullPrimary) {
        if (hud_) hud_->setVisibleQuestionLabel(false);
        // A false result means that leaveForMissingQuestions has already begun to leave, so
        // neither the animation nor the tutorial nor the clock may start.
        if (!getQuestionFromDatabase(visit_.questionCategoryText)) return;
    } else {
        Utility::incrementSuperTuesdayPlayedCount();
        if (hud_) {
            hud_->setVisibleQuestionLabel(true);
            hud_->setQuestionLeft(questionNumber_, maximumQuestion_);
        }
        // Empties the table before the first question, so that the tallies do not include answers
        // from an earlier game.
        SuperTuesdayTable::startGame(*CMSql::shared());
        if (!getQuestionFromDatabase(superTuesdayCategoryText())) return;
    }
    // playIn scales the choices up to 1, so they have to start from 0 to grow into view. The card
    // needs no such step: it was built half a screen too high.
    for (engine::MenuItemSprite* choice : choices_) choice->setScale(0);
    playIn();

    const bool firstTime = gameMode_ == kGameModeFullPrimary ? Utility::getFirstTimeOnGameSceneForFullPrimary()
                                                             : Utility::getFirstTimeOnGameSceneForSuperTuesday();
    // With a tutorial the clock waits: didFinishTutorial starts it once the player is through, so
    // reading costs no answer time.
    if (firstTime) {
        showTutorial();
    } else {
        startTick();
    }
}

void CMGameLayer::onExit() {
    if (networkListener_) {
        // The listener's callback captures this layer, so it must not outlive the layer's time on
        // screen.
        getEventDispatcher()->removeEventListener(networkListener_);
        networkListener_ = nullptr;
    }
    stopTick();
    unschedule(kPopUpTickKey);
    // Marks an orderly end. Left set, it would send the next visit down the resumed path in init,
    // and keepAnswerClockWhileAway would go on saving a clock with no question on screen.
    Utility::setOnGameScene(false);
    NativeBridge::shared()->removeGroup("CMGameLayer");
    stopListening();
    CMLayerParent::onExit();
}

void CMGameLayer::showTutorial() {
    const bool fullPrimary = gameMode_ == kGameModeFullPrimary;
    TutorialLayer* tutorial = TutorialLayer::create(fullPrimary ? kFullPrimaryTutorial : kSuperTuesdayTutorial);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Without a tutorial or a scene to hold it, no didFinishTutorial would ever come, so the clock
    // starts at once. The first-time flag stays set and the tutorial is tried again on the next
    // visit.
    if (!tutorial || !scene) {
        startTick();
        return;
    }
    tutorial->setTutorialDelegate(this);
    scene->addChild(tutorial, TutorialLayer::kZOrder);
    if (fullPrimary) {
        Utility::setFirstTimeOnGameSceneForFullPrimary(false);
    } else {
        Utility::setFirstTimeOnGameSceneForSuperTuesday(false);
    }
}

// Takes the tutorial off the running scene, where showTutorial put it, and starts the clock that
// onEnter held back.
void CMGameLayer::didFinishTutorial() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        scene->removeChildByTag(kTutorialTag);
    }
    startTick();
}

// ---- the question ----

bool CMGameLayer::getQuestionFromDatabase(const std::string& category) {
    // An empty result leaves question_ and the texts on screen untouched and ends the visit; the
    // caller learns of it through the false return.
    engine::RefPtr<CMQuestion> picked = pickQuestion(*CMSql::shared(), category);
    if (!picked) {
        leaveForMissingQuestions();
        return false;
    }
    question_ = picked;
    setQuestionAndChoiceData(picked->getQuestion(), picked->getChoice1(), picked->getChoice2(),
                             picked->getChoice3(), picked->getChoice4());
    // The text becomes a number again for the name lookup: "3" gives 3, shown as State Trivia.
    setCategoryNameToHudLayer(engine::leadingInt(category));
    if (hud_) hud_->resetAllEffectsOnPower();
    // Super Tuesday's effects fall on ticks 10, 15, 20 and so on of a question, so the count has
    // to begin again with each one.
    tickCount_ = 0;
    // Double check is armed for one question only.
    doubleCheckActive_ = false;

    SavedLastStateGame* saved = SavedLastStateGame::getInstance();
    // The saved copy is what Utility::reportQuestionToServer mails, so it has to follow each pick.
    saved->setQuestion(picked->getQuestion());
    saved->setChoice1(picked->getChoice1());
    saved->setChoice2(picked->getChoice2());
    saved->setChoice3(picked->getChoice3());
    saved->setChoice4(picked->getChoice4());
    return true;
}

void CMGameLayer::leaveForMissingQuestions() {
    // Once the screen is leaving, a further call does nothing, so the message is not shown twice.
    if (phase_ == QuestionPhase::Leaving) return;
    // The clock, the choices and the SuperPacks are stopped before the message, so that none of
    // them can act on a question that does not exist.
    stopTick();
    if (answerMenu_) answerMenu_->setEnabled(false);
    if (hud_) hud_->setMenuPowerWorking(false);
    engine::messageBox("There are no questions for this category on this device yet. Please try again later.",
                       "No Questions");
    goToGamesList();
}

void CMGameLayer::setQuestionAndChoiceData(const std::string& question, const std::string& choice1,
                                           const std::string& choice2, const std::string& choice3,
                                           const std::string& choice4) {
    // The label is found by its tag under the holder. A missing holder or label is passed over, so
    // the other texts are still set.
    const auto put = [](engine::Node* holder, const std::string& text) {
        if (!holder) return;
        if (auto* label = dynamic_cast<engine::Label*>(holder->getChildByTag(kTextLabelTag))) label->setString(text);
    };
    put(questionSprite_, question);
    const std::array<const std::string*, 4> texts{&choice1, &choice2, &choice3, &choice4};
    for (std::size_t i = 0; i < choices_.size(); ++i) put(choices_[i], *texts[i]);
}

void CMGameLayer::setCategoryNameToHudLayer(int category) {
    const char* name = categoryName(category);
    if (name && hud_) hud_->setCategoryName(name);
}

void CMGameLayer::addQuestionToLayer() {
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Vec2 origin = Utility::getOrigin();
    centreX_ = visible.width / 2;  // in the white layer, which covers the visible area

    // Question card: resting 0.6 of its height below the top bar, built half a screen higher.
    engine::Node* card = pictureOr("QuestionBG.png", {0.9f * visible.width, 0.2f * visible.height});
    questionSprite_ = dynamic_cast<engine::Sprite*>(card);
    const engine::Size cardSize = card->getContentSize();
    const float topBarBottom = hud_ ? hud_->topBarBottom() : origin.y + 0.915f * visible.height;
    // HUD heights include the origin, while the card lives in the white layer, so the origin is
    // taken off. With no HUD, a visible height of 1000, origin 0 and a card 200 high, the bar ends
    // at 915 and the card rests at 915 - 120 = 795, built at 1295.
    questionRestingY_ = topBarBottom - origin.y - 0.6f * cardSize.height;
    card->setPosition(centreX_, questionRestingY_ + visible.height / 2);
    if (engine::Label* text = engine::Label::createWithTTF(engine::TTFConfig{"OpenSans-Regular.ttf", 35}, "",
                                                           engine::TextHAlignment::CENTER, 0.8f * cardSize.width)) {
        text->setPosition(cardSize.width / 2, cardSize.height / 2);
        card->addChild(text, 0, kTextLabelTag);
    }
    whiteLayer_->addChild(card, kQuestionZOrder);

    // Choices 4 … 1 from the bottom up, starting just above the Campaign Cash bar.
    const float cashBarTop = (hud_ ? hud_->cashBarTop() : origin.y + 0.14f * visible.height) - origin.y;
    std::vector<engine::MenuItem*> items;
    for (int number = 1; number <= 4; ++number) {
        engine::Node* normal = pictureOr("NormalQuestion.png", {0.875f * visible.width, 0.077f * visible.height});
        engine::Node* pressed = pictureOr("NormalQuestion.png", normal->getContentSize());
        auto* item = engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref* sender) { goToTaskToDo(sender); });
        const engine::Size size = item->getContentSize();
        const float choice4Y = cashBarTop + 0.55f * size.height;
        // A step of 1.3 heights leaves a gap of 0.3 between choices. With the cash bar's top at
        // 140 and items 100 high, choice 4 sits at 195 and choice 1 at 195 + 390 = 585.
        item->setPosition(centreX_, choice4Y + static_cast<float>(4 - number) * 1.3f * size.height);
        // The tag is the choice's number, 1 to 4, while its place in choices_ and choiceLooks_ is
        // one less.
        item->setTag(number);
        if (engine::Label* text = engine::Label::createWithTTF(engine::TTFConfig{"OpenSans-Regular.ttf", 30}, "",
                                                               engine::TextHAlignment::CENTER, 0.9f * size.width)) {
            text->setLineBreakWithoutSpace(false);
            text->setPosition(size.width / 2, size.height / 2);
            item->addChild(text, 1, kTextLabelTag);
        }
        choices_[static_cast<std::size_t>(number - 1)] = item;
        // Kept so that showChoiceLook and setToNormal can change the picture without rebuilding
        // the item.
        choiceLooks_[static_cast<std::size_t>(number - 1)] = dynamic_cast<engine::Sprite*>(normal);
        items.push_back(item);
    }
    answerMenu_ = engine::Menu::createWithArray(items);
    // Puts the menu's origin on the white layer's, so the item positions worked out above hold as
    // they are.
    answerMenu_->setPosition(0, 0);
    whiteLayer_->addChild(answerMenu_, kQuestionZOrder, kAnswerMenuTag);
}

engine::MenuItemSprite* CMGameLayer::getChoice(int choice) const {
    // Choices count from 1: 3 reads index 2, and 0 or 5 gives nullptr instead of reaching outside
    // the array.
    if (choice < 1 || choice > 4) return nullptr;
    return choices_[static_cast<std::size_t>(choice - 1)];
}

void CMGameLayer::showChoiceLook(int choice, const char* picture) {
    if (choice < 1 || choice > 4) return;
    pictures::show(choiceLooks_[static_cast<std::size_t>(choice - 1)], picture);
}

// ---- animations ----

void CMGameLayer::playIn() {
    const engine::Size visible = Utility::getVisibleSize();
    if (questionSprite_) {
        // A relative move, so it ends at questionRestingY_ only if the card starts exactly half a
        // screen above it, as addQuestionToLayer builds it and playOut leaves it.
        questionSprite_->runAction(
            engine::EaseBounceOut::create(engine::MoveBy::create(1.0f, {0, -visible.height / 2})));
    }
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        // The choices settle one after another, after 2.0, 2.2, 2.4 and 2.6 seconds.
        const float duration = 2.0f + 0.2f * static_cast<float>(i);
        choices_[i]->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(duration, 1.0f)));
    }
}

void CMGameLayer::playOut() {
    const engine::Size visible = Utility::getVisibleSize();
    if (questionSprite_) {
        // The same distance as in playIn, the other way; changing one without the other would make
        // the card drift with each question.
        questionSprite_->runAction(engine::EaseBounceOut::create(engine::MoveBy::create(0.8f, {0, visible.height / 2})));
    }
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        // Choices 1 and 3 leave to the right, 2 and 4 to the left.
        const float direction = i % 2 == 0 ? 1.0f : -1.0f;
        choices_[i]->runAction(engine::MoveBy::create(0.2f, {direction * visible.width, 0}));
    }
}

// Readies the choices for the next playIn: centred, at scale 0, with the normal look. The card is
// not touched, as playOut has already taken it back to its starting height.
void CMGameLayer::setToNormal() {
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        engine::MenuItemSprite* choice = choices_[i];
        // Comes first, because a move or scale still running would go on changing the position and
        // scale set below.
        choice->stopAllActions();
        choice->setPositionX(centreX_);
        choice->setScale(0);
        // Visibility and the enabled state are restored for each choice, so nothing hidden or
        // disabled during one question carries over to the next.
        choice->setVisible(true);
        choice->setEnabled(true);
        pictures::show(choiceLooks_[i], "NormalQuestion.png");
    }
    if (answerMenu_) answerMenu_->setEnabled(true);
    if (hud_) hud_->setMenuPowerWorking(true);
}

// ---- the network ----

void CMGameLayer::networkActivated() {
    // A failed report is tried again as soon as the network event arrives. Phases other than the
    // two named here ignore the event.
    if (phase_ == QuestionPhase::ReportFailed) {
        retryReport();
    } else if (phase_ == QuestionPhase::Asking) {
        // A pick on show or the time-up offer ends the question itself.
        checkTimeUp();
    }
}

}  // namespace caucora
