/*
 * Shows how a game ended, then moves on to the games list after a fixed number of one-second
 * ticks. A Full Primary win is drawn from local data and starts counting on entry. Super Tuesday
 * asks the server for the result in init, and its map, scores and countdown wait for the reply,
 * which is held if it comes before the screen is built. resultWait_ ties this together: it allows
 * a new request when the network returns and lets just one reply be drawn. A failed request leaves
 * for the games list at once.
 */
#include "game/GameWonLayer.hpp"

#include <rapidjson/document.h>

#include <algorithm>

#include "app/Config.hpp"
#include "app/HostMessage.hpp"
#include "app/NativeBridge.hpp"
#include "app/SoundManager.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Actions.hpp"
#include "engine/Animate.hpp"
#include "engine/Animation.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "lobby/MenuScene.hpp"
#include "net/JsonRead.hpp"
#include "net/ServerListener.hpp"
#include "net/SharedNode.hpp"

namespace caucora {
namespace {

constexpr engine::Color4B kBackgroundColour{154, 154, 154, 255};
constexpr engine::Color4B kPanelColour{191, 191, 191, 255};
constexpr engine::Color4B kTitleBarColour{222, 12, 0, 255};
constexpr float kTitleBarHeightShare = 0.085f;
constexpr int kTitleBarZOrder = 50;
// The map and state pictures join the panel later, when the reply is drawn, so the confetti needs
// a higher order to stay above them.
constexpr int kSuperTuesdayConfettiZOrder = 10;
constexpr float kRaysTurnDegrees = 10.0f;
// Ten degrees each half second make a full turn in 18 seconds.
constexpr float kRaysTurnSeconds = 0.5f;
constexpr int kConfettiFrameEnd = 15;  // frames 1 to 14
// Fourteen frames at this delay make a loop of 1.75 seconds.
constexpr float kConfettiFrameSeconds = 0.125f;

std::string nominationMessage() {
    return Utility::isRepublicanApp()
               ? "You have won the Republican Nomination. Good luck in the general election!"
               : "You have won the Democratic Nomination. Good luck in the general election!";
}

void showGamesList() { engine::Director::getInstance()->replaceScene(MenuScene::create(kMenuScreenGamesList)); }

}  // namespace

GameWonLayer* GameWonLayer::create(const engine::ValueMap& parameters, GameMode mode) {
    return engine::createAutoreleased<GameWonLayer>(parameters, mode);
}

bool GameWonLayer::init(const engine::ValueMap& parameters, GameMode mode) {
    if (!engine::Layer::init()) return false;
    parameters_ = parameters;
    mode_ = mode;
    secondsShown_ = 0;
    // Full Primary reaches this screen as a win, so only Super Tuesday looks at the parameters.
    won_ = true;
    if (mode_ == kGameModeSuperTuesday) {
        const auto outcome = parameters_.find("winOrLoose");
        // A missing outcome counts as a loss.
        won_ = outcome != parameters_.end() && outcome->second.asBool();
        // Sent before the screen is entered, so the reply may arrive while there is still no
        // panel; serverResponseComplete covers that case.
        requestResult();
    }
    return true;
}

// Runs from init and again from the network listener. If the network is still down on a later
// event, the state stays WaitingForNetwork and the next event tries once more; once it is
// OnItsWay, further events send nothing.
void GameWonLayer::requestResult() {
    // The channel drops what is sent offline, without a word.
    resultWait_ =
        SharedNode::getInstance()->getNetworkStatus() ? ResultWait::OnItsWay : ResultWait::WaitingForNetwork;
    const auto gameId = parameters_.find("Game_ID");
    engine::ValueMap values;
    values["User_ID"] = User::shared()->getUserID();
    values["Game_ID"] = gameId == parameters_.end() ? std::string() : gameId->second.asString();
    requestForGameAndListen(values, "", kRequestGetMyResult);
}

// Gives null when the picture is not to be had, and callers then simply leave it out.
engine::Sprite* GameWonLayer::createSprite(const std::string& imageName, int tag, engine::Vec2 position) {
    engine::Sprite* sprite = Utility::getSpriteFromCache(imageName);
    if (!sprite) return nullptr;
    sprite->setTag(tag);
    sprite->setPosition(position);
    return sprite;
}

// The count is an exclusive end: 15 adds the frames numbered 1 to 14.
engine::Animation* GameWonLayer::animationWithFrame(const std::string& prefix, int count, float delay) {
    engine::Animation* animation = engine::Animation::create();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (int i = 1; i < count; ++i) {
        animation->addSpriteFrame(frames->getSpriteFrameByName(engine::formatString("%s%d.png", prefix.c_str(), i)));
    }
    animation->setDelayPerUnit(delay);
    return animation;
}

void GameWonLayer::onEnter() {
    engine::Layer::onEnter();
    // Registered on each entry, ahead of the test for an already built screen, because onExit
    // removes it each time.
    networkListener_ = getEventDispatcher()->addCustomEventListener(
        SharedNode::kNetworkStatusEvent, [this](engine::EventCustom*) {
            if (resultWait_ == ResultWait::WaitingForNetwork) requestResult();
        });
    // On a later entry the nodes are still there, so nothing is built twice.
    if (background_) return;

    const engine::Size visible = Utility::getVisibleSize();
    background_ = engine::LayerColor::create(kBackgroundColour, visible.width, visible.height);
    background_->setPosition(0, 0);
    addChild(background_);

    if (engine::Sprite* rays = engine::Sprite::create("wonWon.png")) {
        rays->setPosition(visible.width / 2, visible.height / 2);
        rays->runAction(engine::RepeatForever::create(engine::RotateBy::create(kRaysTurnSeconds, kRaysTurnDegrees)));
        background_->addChild(rays);
    }

    confettiPrefix_ = Utility::isRepublicanApp() ? "Confetti_RP" : "Confetti_DP";
    // Has to exist before either result is drawn, since addConfetti plays it.
    confetti_ = animationWithFrame(confettiPrefix_, kConfettiFrameEnd, kConfettiFrameSeconds);

    const float barHeight = kTitleBarHeightShare * visible.height;
    engine::LayerColor* bar = engine::LayerColor::create(kTitleBarColour, visible.width, barHeight);
    bar->setPosition(0, visible.height - barHeight);
    title_ = engine::Label::createWithTTF("", "Lato-Black.ttf", 50);
    if (title_) {
        title_->setPosition(visible.width / 2, barHeight / 2);
        bar->addChild(title_);
    }
    background_->addChild(bar, kTitleBarZOrder);

    const float panelHeight = visible.height / 2;
    contentPanel_ = engine::LayerColor::create(kPanelColour, visible.width, panelHeight);
    // The panel hangs a quarter of a bar height below the title bar. At a visible height of 1000
    // the bar is 85 high and starts at 915, and the panel, 500 high, starts at 393.75.
    contentPanel_->setPosition(0, bar->getPositionY() - (0.25f * barHeight + panelHeight));
    background_->addChild(contentPanel_);

    if (mode_ == kGameModeFullPrimary) {
        if (title_) title_->setString("Congratulations");
        createFullPrimaryResult();
        // Nothing is awaited from the server in this mode, so the countdown can start right away.
        schedule([this](float dt) { countBegan(dt); }, 1.0f, kTickKey);
        return;
    }
    if (title_) title_->setString(won_ ? "Congratulations" : "You Lost");
    createSuperTuesdayResult();
    // Comes after createSuperTuesdayResult, because the scores are written onto the score board
    // made there.
    if (heldResult_) {
        const std::string result = std::move(*heldResult_);
        // Emptied before drawing, so the same reply is not drawn again.
        heldResult_.reset();
        drawResult(result);
    }
}

void GameWonLayer::onExit() {
    if (networkListener_) {
        getEventDispatcher()->removeEventListener(networkListener_);
        networkListener_ = nullptr;
    }
    // Ends the countdown as well when the screen is left early; otherwise a later tick could still
    // switch scenes.
    unschedule(kTickKey);
    stopListening();
    SoundManager::stopMusic();
    engine::Layer::onExit();
}

// The line is centred across the screen but left at height 0. Callers set its height afterwards,
// since they need its measured size for that.
engine::Label* GameWonLayer::addLine(const std::string& text, LineKind kind) {
    const float width = background_->getContentSize().width;
    engine::Label* line = kind == LineKind::Headline
                              ? engine::Label::createWithTTF(text, "Lato-Black.ttf", 70)
                              : engine::Label::createWithTTF(text, "Lato-Black.ttf", 30,
                                                             engine::Size{0.7f * width, 0},
                                                             engine::TextHAlignment::CENTER);
    if (!line) return nullptr;
    line->setPosition(width / 2, 0);
    background_->addChild(line);
    return line;
}

void GameWonLayer::addConfetti(int zOrder) {
    // The first frame serves as the sprite's picture, so something is shown even if the animation
    // cannot be made.
    engine::Sprite* confetti = Utility::getSpriteFromCache(confettiPrefix_ + "1.png");
    if (!confetti) return;
    const engine::Size panelSize = contentPanel_->getContentSize();
    confetti->setPosition(panelSize.width / 2, panelSize.height / 2);
    if (engine::Animate* play = engine::Animate::create(confetti_.get())) {
        confetti->runAction(engine::RepeatForever::create(play));
    }
    contentPanel_->addChild(confetti, zOrder);
}

void GameWonLayer::createFullPrimaryResult() {
    const engine::Size panelSize = contentPanel_->getContentSize();
    if (engine::Sprite* logo = createSprite("wonLogo.png", engine::Node::INVALID_TAG,
                                            {panelSize.width / 2, panelSize.height / 2})) {
        contentPanel_->addChild(logo);
    }
    // Added after the logo at the same level, so it is drawn over it.
    addConfetti(0);

    engine::Label* headline = addLine("Congratulations", LineKind::Headline);
    if (headline) {
        const float height = headline->getContentSize().height;
        // The centre lies 0.6 of the text height below the panel, which leaves a gap of a tenth of
        // that height.
        headline->setPositionY(contentPanel_->getPositionY() - 0.6f * height);
        if (engine::Label* message = addLine(nominationMessage(), LineKind::Message)) {
            // With a headline 80 high and a message 60 high, the message's centre is 90 below the
            // headline's, so the gap between them is 20.
            message->setPositionY(headline->getPositionY() -
                                  (0.75f * height + message->getContentSize().height / 2));
        }
    }
    SoundManager::playMusic(kMusic);
}

void GameWonLayer::createSuperTuesdayResult() {
    scoreBoard_ = createSprite("scoreBack.png", engine::Node::INVALID_TAG, {});
    if (scoreBoard_) {
        // Leaves a tenth of the board's height free below it.
        scoreBoard_->setPosition(background_->getContentSize().width / 2, 0.6f * scoreBoard_->getContentSize().height);
        background_->addChild(scoreBoard_);
    }

    engine::Label* headline = addLine(won_ ? "Congratulations" : "Nice try,", LineKind::Headline);
    if (!headline) return;
    const float headlineHeight = headline->getContentSize().height;
    headline->setPositionY(contentPanel_->getPositionY() - 0.6f * headlineHeight);

    engine::Label* second = addLine(won_ ? "on winning Super Tuesday!" : "but you have been defeated.", LineKind::Message);
    if (won_) SoundManager::playMusic(kMusic);
    if (!second) return;
    const float secondHeight = second->getContentSize().height;
    // Half the line's own height is part of the distance, so a message that wraps onto more lines
    // grows downwards and not into the headline.
    second->setPositionY(headline->getPositionY() - (0.75f * headlineHeight + secondHeight / 2));

    // After a win this line is empty and only the loss shows a third text.
    if (engine::Label* third = addLine(won_ ? "" : "Good luck next time.", LineKind::Message)) {
        third->setPositionY(second->getPositionY() - (0.6f * secondHeight + third->getContentSize().height / 2));
    }
    if (won_) addConfetti(kSuperTuesdayConfettiZOrder);
}

// A time of 125 gives "02:05" and a negative one "00:00". Minutes are not turned into hours, so
// 3600 gives "60:00". A score is printed as it is, negative or not.
std::string GameWonLayer::scoreCellText(int value, bool isTime) {
    if (!isTime) return std::to_string(value);
    const int seconds = std::max(value, 0);
    return engine::formatString("%02d:%02d", seconds / 60, seconds % 60);
}

void GameWonLayer::addScoreToScoreBack(float column, float row, int value, engine::Sprite* parent, bool isTime) {
    if (!parent) return;
    engine::Label* cell = engine::Label::createWithTTF(scoreCellText(value, isTime), "Lato-Black.ttf", 30);
    if (!cell) return;
    const engine::Size size = parent->getContentSize();
    // Column and row are counted in thirds of the board from its lower left, with .5 for the
    // middle of a cell. On a board of 300 by 150, column 2.5 and row 0.5 give the point (250, 25).
    cell->setPosition(column * size.width / 3, row * size.height / 3);
    parent->addChild(cell);
}

void GameWonLayer::serverResponseComplete(const std::string& json, std::string /*successText*/, int tag) {
    // Replies to other requests are ignored, and so is a second result, which would put its
    // numbers on top of the first.
    if (tag != kRequestGetMyResult || resultWait_ == ResultWait::Arrived) return;
    // Also keeps the network listener from asking again, as it acts only in the WaitingForNetwork
    // state.
    resultWait_ = ResultWait::Arrived;
    if (!contentPanel_) {
        // The panel the result is drawn into exists once the screen is entered.
        heldResult_ = json;
        return;
    }
    drawResult(json);
}

void GameWonLayer::drawResult(const std::string& json) {
    engine::log("%s", json.c_str());
    const engine::Size panelSize = contentPanel_->getContentSize();
    const engine::Vec2 centre{panelSize.width / 2, panelSize.height / 2};
    // Goes in first, so the state pictures added below lie on top of it.
    if (engine::Sprite* map = createSprite("DefaultMap.png", engine::Node::INVALID_TAG, centre)) {
        contentPanel_->addChild(map);
    }

    rapidjson::Document document;
    // Stays null when the reply cannot be read or has no such array. The plain map is then shown
    // without scores, and the countdown still runs.
    const rapidjson::Value* states = nullptr;
    if (ServerListener::readReply(json, document)) {
        states = json::findArray(document, "all_states_record");
    } else {
        engine::log("Game result is not a JSON object");
    }
    if (states) {
        int index = 0;
        for (const auto& state : states->GetArray()) {
            // Counted before the type test, so a tag is the entry's place in the array: if the
            // second of three entries is skipped, the tags are 0 and 2.
            const int tag = index++;
            if (!state.IsObject()) continue;
            // The totals are taken from the first entry alone; writing them for each state would
            // stack labels in the same cells. The player's row is above the opponent's, with score
            // and then time from left to right.
            if (tag == 0) {
                addScoreToScoreBack(1.5f, 1.5f, json::readInt(state, "user_scor_state"), scoreBoard_, false);
                addScoreToScoreBack(2.5f, 1.5f, json::readInt(state, "user_time"), scoreBoard_, true);
                addScoreToScoreBack(1.5f, 0.5f, json::readInt(state, "oponent_score_state"), scoreBoard_, false);
                addScoreToScoreBack(2.5f, 0.5f, json::readInt(state, "oponent_time"), scoreBoard_, true);
            }
            const std::string stateId = json::readString(state, "state_id");
            // A state_id of "7" picks "state7.png" and "7txt.png". Both sit at the map's centre,
            // with no offset for the single state.
            if (engine::Sprite* overlay = createSprite("state" + stateId + ".png", tag, centre)) {
                // The tint multiplies the picture's colours, so black turns the state into a dark
                // shape on the map.
                overlay->setColor(engine::Color3B{0, 0, 0});
                contentPanel_->addChild(overlay);
            }
            if (engine::Sprite* text = createSprite(stateId + "txt.png", tag, centre)) {
                contentPanel_->addChild(text);
            }
        }
    }
    // Started only now, so the time spent waiting for the server is not taken from the time the
    // result is shown.
    schedule([this](float dt) { countBegan(dt); }, 1.0f, kTickKey);
}

void GameWonLayer::countBegan(float /*dt*/) {
    ++secondsShown_;
    // Tested for equality, so what follows happens on one tick only, even if another were to come.
    if (secondsShown_ != kSecondsToShow) return;
    SoundManager::stopMusic();
    unschedule(kTickKey);
    // Holds for a win in either mode; a lost Super Tuesday posts nothing.
    if (won_) {
        NativeBridge::shared()->sendMessage(
            "facebookPost", HostParams{{"appName", "Caucora Democratic Primary"},
                                       {"postMessage", "I have won the Democratic Nomination in Caucora"},
                                       {"appLink", config::kStorePageLink},
                                       {"appIcon", config::serverBaseUrl() + "/assets/app_logo/Democratic.png"}});
    }
    showGamesList();
}

void GameWonLayer::serverListenerResponseFaliure() {
    engine::messageBox("Something Went Wrong With Network ", "TRY AGAIN");
    // Without a reply the countdown never starts in Super Tuesday, so the screen has to be left
    // from here.
    showGamesList();
}

// Leaves in the same way as a network failure, but without a message.
void GameWonLayer::serverResponseError(int /*tag*/, std::string /*successText*/) { showGamesList(); }

}  // namespace caucora
