#pragma once
// The result of a Full Primary state that has just been decided: the state's name in a red
// title bar, its big picture under "Polls Have Closed For This State, The Results Are As
// Follows", both players' cards with their delegates in the state, and "Continue".
//
// "Continue" leads to the games list when the turn has passed to the opponent ("TURNCHANGE"
// true); otherwise it asks the server for the game again (/game/playYourGame) and shows the
// map with the next state. A server error or a network failure leads to the games list too.
// Every third such screen offers the voting pop-up, unless the player declined it.
//
// Parameters read: "CURRENT_STATE_NAME", "CURRENT_STATE_ID", "USER_CANDIDATE_ID",
// "USER_NAME", "USER_SCORE", "OPONENT_CANDIDATE_ID", "OPONENT_NAME", "OPONENT_SCORE",
// "TURNCHANGE" ("true"/"false"), "Game_ID", "game_mode".

#include <string>

#include "engine/Geometry.hpp"
#include "engine/Layer.hpp"
#include "engine/Value.hpp"
#include "net/ServerDelegate.hpp"

namespace engine {
class Label;
class MenuItemSprite;
class Sprite;
}  // namespace engine

namespace caucora {

class StateCompletitionLayer : public engine::Layer, public ServerDelegate {
public:
    static constexpr int kContinueTag = 1000;

    static StateCompletitionLayer* create(const engine::ValueMap& parameters);
    bool init(const engine::ValueMap& parameters);
    void onEnter() override;
    void onExit() override;

    void createStateInfo(engine::Sprite* panel);
    engine::Sprite* createPlayerInfo(const std::string& cardImage, const std::string& candidateId,
                                     const std::string& name, const std::string& score, bool isThisPlayer);
    engine::MenuItemSprite* creatingMenuSpriteWithLabel(const std::string& text, const std::string& imageName, int tag);
    engine::Label* createLabel(const std::string& text, const std::string& fontFile, int fontSize, int tag,
                               engine::Vec2 position);
    void goToTaskToDo(engine::Ref* sender);

    void serverResponseComplete(const std::string& json, std::string successText, int tag) override;
    void serverListenerResponseFaliure() override;
    void serverResponseError(int tag, std::string successText) override;

    const engine::ValueMap& getParameters() const { return parameters_; }
    engine::LayerColor* getBackground() const { return background_; }

private:
    std::string parameter(const char* key) const;
    void offerVoting();

    engine::ValueMap parameters_;
    engine::LayerColor* background_ = nullptr;  // first child
    bool built_ = false;
};

}  // namespace caucora
