// The robot in the lobby: the tab bar, the games list and the create-game screen.

#include <chrono>
#include <string>
#include <vector>

#include "NodeSearch.hpp"
#include "Robot.hpp"
#include "Touching.hpp"
#include "engine/MenuItem.hpp"
#include "engine/Scene.hpp"
#include "engine/TableView.hpp"
#include "lobby/CMChallengeLayer.hpp"
#include "lobby/HomeMenuLayer.hpp"
#include "lobby/MenuScene.hpp"
#include "lobby/MenuScreen.hpp"
#include "lobby/UIMenuLayer.hpp"

namespace caucora::desktop {
namespace {

// Tags the lobby screens fix.
constexpr int kScreenLayerTag = MenuScene::kScreenLayerTag;
constexpr int kHeaderTag = HomeMenuLayer::kHeaderTag;
constexpr int kCreateGameMenuTag = HomeMenuLayer::kCreateGameMenuTag;
constexpr int kCreateGameTag = HomeMenuLayer::kCreateGameTag;
constexpr int kRowContentTag = HomeMenuLayer::kRowContentTag;
constexpr int kGamesTabTag = UIMenuLayer::kGamesTabTag;
constexpr int kStatisticsTabTag = UIMenuLayer::kStatisticsTabTag;
constexpr int kRandomTag = CMChallengeLayer::kRandomTag;
constexpr int kPlayNowTag = CMChallengeLayer::kPlayNowTag;
constexpr int kCloseTag = CMChallengeLayer::kCloseTag;
constexpr int kFullPrimaryTag = CMChallengeLayer::kFullPrimaryTag;
constexpr int kSuperTuesdayTag = CMChallengeLayer::kSuperTuesdayTag;

// How long (real time: the opponent plays on the server) a game may stay on "Their Turn"
// before the robot looks at the list again.
constexpr std::chrono::seconds kReloadAfter{3};
// Looks at a list that does not show a game the robot asked for before it asks again.
constexpr int kLooksBeforeCreatingAgain = 3;
// How long the create-game screen may wait for its new game's map before the robot closes
// it and looks for the game in the list.
constexpr std::chrono::seconds kCreateGameWait{6};

// One game row of the list as it is shown.
struct ListedGame {
    std::string section;  // "Your Turn", "Their Turn" or "Games Completed"
    int mode = 1;
    engine::Node* row = nullptr;
    std::string scores;   // "You:n Opponent:m"
};

bool isSectionTitle(const std::string& text) {
    return text == "Your Turn" || text == "Their Turn" || text == "Games Completed";
}

// The rows in sight, in display order; each game takes the section of the title above it.
std::vector<ListedGame> listedGames(engine::Node* screen) {
    std::vector<ListedGame> games;
    auto* table = findFirstOfType<engine::TableView>(screen);
    if (!table) return games;
    std::string section;
    for (int index = 0; index < table->getNumberOfCells(); ++index) {
        engine::TableViewCell* cell = table->cellAtIndex(index);
        engine::Node* content = cell ? cell->getChildByTag(kRowContentTag) : nullptr;
        if (!content) continue;
        const std::vector<std::string> texts = labelTexts(content);
        if (texts.size() == 1 && isSectionTitle(texts.front())) {
            section = texts.front();
            continue;
        }
        ListedGame game;
        game.section = section;
        game.row = content;
        std::string you, opponent;
        for (const std::string& text : texts) {
            if (text == "SUPER TUESDAY") game.mode = 2;
            if (text.rfind("You:", 0) == 0) you = text;
            if (text.rfind("Opponent:", 0) == 0) opponent = text;
        }
        game.scores = you + " " + opponent;
        games.push_back(game);
    }
    return games;
}

}  // namespace

void Robot::onMenu(engine::Scene* scene) {
    auto* menu = static_cast<MenuScene*>(scene);
    if (menu->getCurrentScreen() == kMenuScreenGamesList) return onGamesList(scene);
    // Any other lobby screen: back to the games through the tab bar.
    if (tapNode(findItem(menu->getTabBar(), kGamesTabTag))) {
        acted();
        return;
    }
    fail("lobby screen " + std::to_string(menu->getCurrentScreen()) + " without a games tab");
}

void Robot::onGamesList(engine::Scene* scene) {
    auto* menu = static_cast<MenuScene*>(scene);
    engine::Node* screen = menu->getChildByTag(kScreenLayerTag);
    if (!screen) return;
    if (screen != visit_.listLayer) {
        visit_.listLayer = screen;
        visit_.listShownAt = std::chrono::steady_clock::now();
        visit_.reported = false;
    }
    const std::vector<ListedGame> games = listedGames(screen);
    const int mode = goalMode();

    int completed = 0;
    const ListedGame* yourTurn = nullptr;
    const ListedGame* theirTurn = nullptr;
    const ListedGame* lastCompleted = nullptr;
    for (const ListedGame& game : games) {
        if (game.mode != mode) continue;
        if (game.section == "Games Completed") {
            ++completed;
            if (!lastCompleted) lastCompleted = &game;
        } else if (game.section == "Your Turn" && !yourTurn) {
            yourTurn = &game;
        } else if (game.section == "Their Turn" && !theirTurn) {
            theirTurn = &game;
        }
    }
    // What was completed before the goal's game was asked for does not count for it.
    if (!gameCreated_) completedBaseline_ = completed;

    if (!visit_.reported) {
        visit_.reported = true;
        say("robot: games list: " + std::to_string(games.size()) + " games");
    }
    if (gameCreated_ && completed > completedBaseline_) {
        // A Full Primary game that ends without the game-won screen was lost.
        return gameOver(shownOutcome_ == 1,
                        "listed as completed, " + (lastCompleted ? lastCompleted->scores : std::string()));
    }
    if (gameCreated_ && yourTurn) {
        emptyLooks_ = 0;
        if (tapNode(yourTurn->row)) {
            say("robot: opening the game (" + yourTurn->scores + ")");
            acted();
        }
        return;
    }
    if (gameCreated_) {
        // The opponent is playing, or the list has not caught up (a reply lost on the way):
        // look again a little later. Another tab and back rebuilds the list (the lobby comes
        // back to the games by itself, see onMenu).
        if (std::chrono::steady_clock::now() - visit_.listShownAt < kReloadAfter) return;
        if (theirTurn) {
            emptyLooks_ = 0;
        } else if (++emptyLooks_ > kLooksBeforeCreatingAgain) {
            // Never listed: the creation did not reach the server.
            say("robot: the new game is not listed, creating it again");
            gameCreated_ = false;
            emptyLooks_ = 0;
            return;
        }
        if (tapNode(findItem(menu->getTabBar(), kStatisticsTabTag))) {
            say(theirTurn ? "robot: opponent's turn (" + theirTurn->scores + "), looking again"
                          : std::string("robot: the game is not listed yet, looking again"));
            acted();
        }
        return;
    }
    if (tapNode(findItem(findByTagPath(screen, {kHeaderTag, kCreateGameMenuTag}), kCreateGameTag))) {
        say("robot: create game");
        acted();
    }
}

void Robot::onRoundOver(engine::Scene* scene) {
    auto* menu = dynamic_cast<MenuScene*>(scene);
    if (!menu) return;  // the last game's screens lead back to the lobby by themselves
    if (menu->getCurrentScreen() != kMenuScreenStatistics) {
        if (tapNode(findItem(menu->getTabBar(), kStatisticsTabTag))) acted();
        return;
    }
    // The table exists once the server's statistics are in; without them, back to the games
    // and here again asks for them anew.
    auto* table = findFirstOfType<engine::TableView>(menu->getChildByTag(kScreenLayerTag));
    if (!table) {
        if (std::chrono::steady_clock::now() - visit_.arrivedAt < kReloadAfter) return;
        if (tapNode(findItem(menu->getTabBar(), kGamesTabTag))) {
            say("robot: no statistics yet, looking again");
            visit_.arrivedAt = std::chrono::steady_clock::now();
            acted();
        }
        return;
    }
    for (int index = 0; index < table->getNumberOfCells(); ++index) {
        std::string row;
        for (const std::string& text : labelTexts(table->cellAtIndex(index))) row += (row.empty() ? "" : " ") + text;
        if (!row.empty()) statistics_.push_back(row);
    }
    std::string line = "robot: statistics:";
    for (const std::string& row : statistics_) line += " [" + row + "]";
    say(line);
    finish();
}

void Robot::onCreateGame(engine::Scene* scene) {
    const int mode = goalMode();
    switch (visit_.step) {
        case 0:
            if (!tapNode(findItem(scene, mode == 1 ? kFullPrimaryTag : kSuperTuesdayTag))) return;
            say(std::string("robot: mode ") + (mode == 1 ? "Full Primary" : "Super Tuesday"));
            break;
        case 1:
            if (!tapNode(findItem(scene, kRandomTag))) return;
            say("robot: random opponent");
            break;
        case 2:
            if (!tapNode(findItem(scene, kPlayNowTag))) return;
            say("robot: play now");
            gameCreated_ = true;
            currentGame();
            break;
        default:
            // Waiting for the new game's map. A creation whose reply was lost never opens it:
            // back to the list, which shows whether the game exists.
            if (std::chrono::steady_clock::now() - visit_.arrivedAt < kCreateGameWait) return;
            if (tapNode(findItem(scene, kCloseTag))) {
                say("robot: no new game, back to the list");
                acted();
            }
            return;
    }
    ++visit_.step;
    acted();
}

}  // namespace caucora::desktop
