#pragma once
// The end of a game.
//
// Full Primary (mode 1) is shown only to the winner of the nomination: rays, confetti, the
// rosette, "Congratulations" and the nomination message, with music. Super Tuesday (mode 2)
// is shown to both players: "Congratulations" or "You Lost" with its lines, and — once the
// server's final result (/game/get_my_result, sent when the layer is built) has arrived —
// the contested states in black and a score board with both players' delegates and times.
//
// The screen stays 13 seconds (in mode 2 counted from the result's arrival); then a winner's
// victory post goes to the host ("facebookPost") and the games list follows. A server error
// or network failure leads to the games list at once. A result that arrives before the screen
// has been entered is held and drawn on entry. A result request that the channel dropped
// (offline) goes again when the network comes back, so the screen never waits for nothing.
//
// Parameters read: none in mode 1; "winOrLoose" ("true"/"false") and "Game_ID" in mode 2.

#include <optional>
#include <string>

#include "engine/Geometry.hpp"
#include "engine/Layer.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Value.hpp"
#include "game/GameMode.hpp"
#include "net/ServerDelegate.hpp"

namespace engine {
class Animation;
class EventListenerCustom;
class Label;
class Sprite;
}  // namespace engine

namespace caucora {

class GameWonLayer : public engine::Layer, public ServerDelegate {
public:
    static constexpr int kSecondsToShow = 13;
    static constexpr const char* kMusic = "winningNomination.mp3";
    static constexpr const char* kTickKey = "countBegan";

    static GameWonLayer* create(const engine::ValueMap& parameters, GameMode mode);
    bool init(const engine::ValueMap& parameters, GameMode mode);
    void onEnter() override;
    void onExit() override;

    void createFullPrimaryResult();
    void createSuperTuesdayResult();
    void addScoreToScoreBack(float column, float row, int value, engine::Sprite* parent, bool isTime);
    // Frames "<prefix>1.png" … "<prefix><count − 1>.png", `delay` seconds each.
    engine::Animation* animationWithFrame(const std::string& prefix, int count, float delay);
    engine::Sprite* createSprite(const std::string& imageName, int tag, engine::Vec2 position);
    void countBegan(float dt);

    void serverResponseComplete(const std::string& json, std::string successText, int tag) override;
    void serverListenerResponseFaliure() override;
    void serverResponseError(int tag, std::string successText) override;

    bool hasWon() const { return won_; }
    GameMode getMode() const { return mode_; }
    int getSecondsShown() const { return secondsShown_; }
    engine::LayerColor* getBackground() const { return background_; }
    engine::LayerColor* getContentPanel() const { return contentPanel_; }
    engine::Label* getTitle() const { return title_; }
    engine::Sprite* getScoreBoard() const { return scoreBoard_; }

    // A score-board cell's text: the value in decimal, or a time as "mm:ss" (negative as 0).
    static std::string scoreCellText(int value, bool isTime);

    // Super Tuesday: where the final result stands.
    enum class ResultWait {
        NotNeeded,          // Full Primary shows no result
        OnItsWay,           // asked for; its reply or failure will come
        WaitingForNetwork,  // asked for while offline, so never sent: asked again when back
        Arrived,            // drawn, or held until the screen is entered
    };
    ResultWait getResultWait() const { return resultWait_; }

private:
    void requestResult();
    void drawResult(const std::string& json);
    // A headline ("Lato-Black.ttf" 70) or a message line (size 30, wrapped at 0.7 of the
    // width, centred), centred horizontally on the background; the caller sets its height.
    enum class LineKind { Headline, Message };
    engine::Label* addLine(const std::string& text, LineKind kind);
    void addConfetti(int zOrder);

    engine::ValueMap parameters_;
    GameMode mode_ = kGameModeFullPrimary;
    bool won_ = true;
    int secondsShown_ = 0;
    std::string confettiPrefix_;
    engine::RefPtr<engine::Animation> confetti_;
    std::optional<std::string> heldResult_;  // a result that came before the screen was entered
    ResultWait resultWait_ = ResultWait::NotNeeded;
    engine::EventListenerCustom* networkListener_ = nullptr;  // kept by the dispatcher while entered

    // Nodes of this layer's own tree, built when entered.
    engine::LayerColor* background_ = nullptr;
    engine::LayerColor* contentPanel_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Sprite* scoreBoard_ = nullptr;
};

}  // namespace caucora
