/*
 * Shows the outcome of a decided state and leads the player onwards. The layer keeps a copy of its
 * parameters, and init makes just the background; the first onEnter fills it from top to bottom,
 * each part being placed from the edge of the one above. "Continue" then either goes straight to
 * the games list or sends a request whose outcome arrives through the three server callbacks. Each
 * of those that acts replaces the running scene, and onExit stops listening so that a late reply
 * finds no screen.
 */
#include "game/StateCompletitionLayer.hpp"


#include "account/PopUpLayer.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Sprite.hpp"
#include "game/MapScene.hpp"
#include "game/MapPlayerCard.hpp"
#include "lobby/MenuScene.hpp"
#include "net/ServerListener.hpp"

namespace caucora {
namespace {

constexpr engine::Color4B kTitleBarColour{222, 12, 0, 255};
constexpr engine::Color4B kSentenceColour{52, 61, 68, 255};
constexpr engine::Color3B kUserCardTint{4, 47, 66};
constexpr engine::Color3B kOpponentCardTint{214, 13, 5};
constexpr float kTitleBarHeightShare = 0.085f;
// The voting offer comes on every third screen.
constexpr int kScreensBetweenVotingOffers = 2;

void showGamesList() { engine::Director::getInstance()->replaceScene(MenuScene::create(kMenuScreenGamesList)); }

}  // namespace

StateCompletitionLayer* StateCompletitionLayer::create(const engine::ValueMap& parameters) {
    return engine::createAutoreleased<StateCompletitionLayer>(parameters);
}

bool StateCompletitionLayer::init(const engine::ValueMap& parameters) {
    if (!engine::Layer::init()) return false;
    parameters_ = parameters;
    const engine::Size visible = Utility::getVisibleSize();
    background_ = engine::LayerColor::create(engine::Color4B{154, 154, 154, 255}, visible.width, visible.height);
    if (!background_) return false;
    addChild(background_);
    return true;
}

// Reads an absent key as an empty text, so a gap in the parameters leaves a blank on the screen
// instead of stopping it from being built.
std::string StateCompletitionLayer::parameter(const char* key) const {
    const auto found = parameters_.find(key);
    return found == parameters_.end() ? std::string() : found->second.asString();
}

// The label comes back without a parent, so the caller has to add it to a node. It is nullptr when
// the font cannot be used.
engine::Label* StateCompletitionLayer::createLabel(const std::string& text, const std::string& fontFile,
                                                   int fontSize, int tag, engine::Vec2 position) {
    engine::Label* label = engine::Label::createWithTTF(text, fontFile, static_cast<float>(fontSize));
    if (!label) return nullptr;
    label->setTag(tag);
    label->setPosition(position);
    return label;
}

void StateCompletitionLayer::onEnter() {
    engine::Layer::onEnter();
    // A layer can be entered more than once. Building again would double all the nodes and also
    // count the same screen twice towards the voting offer.
    if (built_) return;
    built_ = true;

    const engine::Size visible = Utility::getVisibleSize();
    const float barHeight = kTitleBarHeightShare * visible.height;
    engine::LayerColor* bar = engine::LayerColor::create(kTitleBarColour, visible.width, barHeight);
    // A colour layer is placed by its lower left corner. With a height of 1000 the bar is 85 high
    // and starts at 915, so it ends exactly at the top.
    bar->setPosition(0, background_->getContentSize().height - barHeight);
    if (engine::Label* title = createLabel(parameter("CURRENT_STATE_NAME"), "Lato-Bold.ttf", 50,
                                           engine::Node::INVALID_TAG, {visible.width / 2, barHeight / 2})) {
        bar->addChild(title);
    }
    background_->addChild(bar);

    engine::Sprite* panel = Utility::getSpriteFromCache("CharacterBackGroung.png");
    // Stands in for the panel's lower edge when the panel's picture cannot be loaded: halfway up
    // to the title bar.
    float cardsY = bar->getPositionY() / 2;
    float panelX = visible.width / 2;
    float panelHalfWidth = 0;
    if (panel) {
        const engine::Size panelSize = panel->getContentSize();
        // Leaves a gap of a fifth of the bar's height. With the bar at 915 and 85 high, a panel
        // 300 high is centred at 915 - (17 + 150) = 748, so its top is at 898.
        panel->setPosition(panelX, bar->getPositionY() - (0.2f * barHeight + panelSize.height / 2));
        createStateInfo(panel);
        background_->addChild(panel);
        panelHalfWidth = panelSize.width / 2;
        cardsY = panel->getPositionY() - panelSize.height / 2;
    }

    engine::Sprite* userCard = createPlayerInfo("Score.png", parameter("USER_CANDIDATE_ID"), parameter("USER_NAME"),
                                                parameter("USER_SCORE"), true);
    engine::Sprite* opponentCard =
        createPlayerInfo("Score.png", parameter("OPONENT_CANDIDATE_ID"), parameter("OPONENT_NAME"),
                         parameter("OPONENT_SCORE"), false);
    float continueTop = cardsY;
    if (userCard) {
        const engine::Size cardSize = userCard->getContentSize();
        // Lines the card's left edge up with the panel's: for a panel 600 wide centred at 320 and
        // a card 200 wide, x is 320 - (300 - 100) = 120 and both edges are at 20. Vertically, half
        // a card's height stays free below the panel. The opponent's card mirrors this on the
        // right.
        userCard->setPosition(panelX - (panelHalfWidth - cardSize.width / 2), cardsY - cardSize.height);
        background_->addChild(userCard);
    }
    if (opponentCard) {
        const engine::Size cardSize = opponentCard->getContentSize();
        opponentCard->setPosition(panelX + (panelHalfWidth - cardSize.width / 2), cardsY - cardSize.height);
        background_->addChild(opponentCard);
        // One card is enough to find the lower edge, as both use the same picture and the same
        // height on screen.
        continueTop = opponentCard->getPositionY() - cardSize.height / 2;
    }

    if (engine::MenuItemSprite* button = creatingMenuSpriteWithLabel("Continue", "Unselected.png", kContinueTag)) {
        // The centre lies 1.25 button heights under the cards, which leaves three quarters of a
        // height free between them.
        button->setPosition(panelX, continueTop - 1.25f * button->getContentSize().height);
        engine::Menu* menu = engine::Menu::createWithItem(button);
        menu->setPosition(0, 0);
        background_->addChild(menu);
    }

    // Comes last so that the pop-up, a later child than the background, is drawn above everything
    // built so far.
    offerVoting();
}

void StateCompletitionLayer::onExit() {
    // A reply that comes after the screen has gone has nobody to show it to.
    stopListening();
    engine::Layer::onExit();
}

// The count goes up on each screen that is built: 1 and 2 stop at the comparison, 3 passes it and
// starts the count afresh. The reset comes before the player's choice is checked, so the count
// also restarts for someone who has declined the offer.
void StateCompletitionLayer::offerVoting() {
    Utility::incrementStateWonForPopUp();
    if (Utility::getStateWonForPopUp() <= kScreensBetweenVotingOffers) return;
    Utility::resetStateWonForPopUp();
    if (!Utility::getVotingPopUpShowInFuture()) return;
    if (PopUpLayer* offer = PopUpLayer::create(kPopUpVoting)) addChild(offer);
}

void StateCompletitionLayer::createStateInfo(engine::Sprite* panel) {
    if (!panel) return;
    const engine::Size panelSize = panel->getContentSize();
    engine::Label* sentence =
        engine::Label::createWithTTF("Polls Have Closed For This State, The Results Are As Follows", "Lato-Bold.ttf", 30,
                                     engine::Size{0.85f * panelSize.width, 0}, engine::TextHAlignment::CENTER);
    float sentenceHeight = 0;
    if (sentence) {
        sentence->setTextColor(kSentenceColour);
        sentenceHeight = sentence->getContentSize().height;
        sentence->setPosition(panelSize.width / 2, 0.55f * sentenceHeight);
        panel->addChild(sentence);
    }
    if (engine::Sprite* picture = engine::Sprite::create("big" + parameter("CURRENT_STATE_ID") + ".png")) {
        // Raised above the panel's middle by the sentence's height to make room for it; without a
        // sentence the picture is centred.
        picture->setPosition(panelSize.width / 2, panelSize.height / 2 + sentenceHeight);
        panel->addChild(picture);
    }
}

engine::Sprite* StateCompletitionLayer::createPlayerInfo(const std::string& cardImage, const std::string& candidateId,
                                                         const std::string& name, const std::string& score,
                                                         bool isThisPlayer) {
    engine::Sprite* card = Utility::getSpriteFromCache(cardImage);
    if (!card) return nullptr;
    // Both players share one card picture, and the tint alone tells the two cards apart.
    card->setColor(isThisPlayer ? kUserCardTint : kOpponentCardTint);
    decoratePlayerCard(*card, true, candidateId, true, name, score);
    return card;
}

engine::MenuItemSprite* StateCompletitionLayer::creatingMenuSpriteWithLabel(const std::string& text,
                                                                            const std::string& imageName, int tag) {
    // Normal and pressed looks are separate sprites of the same picture. The caption is added to
    // the item itself, so it moves with the button.
    engine::Sprite* normal = Utility::getSpriteFromCache(imageName);
    engine::Sprite* pressed = Utility::getSpriteFromCache(imageName);
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref* sender) { goToTaskToDo(sender); });
    if (!item) return nullptr;
    item->setTag(tag);
    const engine::Size size = item->getContentSize();
    if (engine::Label* label = createLabel(text, "Lato-Black.ttf", 30, engine::Node::INVALID_TAG,
                                           {size.width / 2, size.height / 2})) {
        item->addChild(label);
    }
    return item;
}

// Decides by the sender's tag; a sender that is no node gets INVALID_TAG. The sound plays for any
// sender, but only "Continue" goes further.
void StateCompletitionLayer::goToTaskToDo(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    const int tag = button ? button->getTag() : engine::Node::INVALID_TAG;
    Utility::playButtonSound();
    if (tag != kContinueTag) return;

    const auto turnChange = parameters_.find("TURNCHANGE");
    // An absent "TURNCHANGE" counts as false, so the game is then requested from the server.
    if (turnChange != parameters_.end() && turnChange->second.asBool()) {
        showGamesList();
        return;
    }
    engine::ValueMap values;
    values["User_ID"] = User::shared()->getUserID();
    values["Game_ID"] = parameter("Game_ID");
    values["game_mode"] = parameter("game_mode");
    // The request's tag is what serverResponseComplete checks before it accepts a reply.
    requestForGameAndListen(values, "", kRequestPlayYourGame);
}

void StateCompletitionLayer::serverResponseComplete(const std::string& json, std::string /*successText*/, int tag) {
    if (tag != kRequestPlayYourGame) return;
    // The reply is stored before the map scene is created, so the data is in place from the
    // scene's first step.
    Utility::setMapData(json);
    engine::Director::getInstance()->replaceScene(MapScene::create());
}

void StateCompletitionLayer::serverListenerResponseFaliure() {
    engine::messageBox("Something Went Wrong With Network ", "TRY AGAIN");
    showGamesList();
}

void StateCompletitionLayer::serverResponseError(int /*tag*/, std::string /*successText*/) { showGamesList(); }

}  // namespace caucora
