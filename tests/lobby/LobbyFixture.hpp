#pragma once
// The fixture of the lobby's screen tests: the server fixture with the repository's assets on
// the search paths, the lobby's sprite sheets loaded (as the splash loads them), a logged-in
// player "42" playing candidate 3 who has seen every first-visit hint, and helpers for the games list and the candidate grids.

#include <string>
#include <vector>

#include "engine/Geometry.hpp"
#include "support/ServerFixture.hpp"

namespace engine {
class Node;
class Scene;
class TableView;
}  // namespace engine

namespace testing_support {

class LobbyFixture : public ServerFixture {
protected:
    void SetUp() override;

    // One element of "all_Games".
    static std::string game(const std::string& id, int status, int turn, int mode = 1,
                            const std::string& opponent = "Rival", const std::string& state = "Iowa");
    // A successful getMyGames reply listing `games`.
    static std::string gamesReply(const std::vector<std::string>& games);
    // Answers the pending getMyGames with `reply` and the badge reset that follows it.
    void answerGames(const std::string& reply);

    // `count` candidates "0" … in allCandidates, with ids 1 … count and names "Candidate <id>".
    static void provideCandidates(int count);

    engine::Scene* runningScene() const;
    engine::Scene* nextScene() const;

    // Touch helpers through the dispatcher.
    void press(engine::Vec2 point);
    void move(engine::Vec2 point);
    void release(engine::Vec2 point);
    void swipe(engine::Vec2 from, engine::Vec2 to);
    // The world point at a node's centre.
    static engine::Vec2 centreOf(const engine::Node* node);
    // The first node of `tag` under `root`, depth first (nullptr when there is none).
    static engine::Node* findByTag(engine::Node* root, int tag);
    // The rows of a table and the tags of the pictures in a row's cell.
    static std::vector<int> pictureTags(engine::TableView* table, int row);
};

}  // namespace testing_support
