#pragma once
// Games in the database: one row per game in `games` (with the progress of every state), and
// the game's states as they were set up in `game_states`.
// The per-player statistics (answers by category, games by candidate) are read from here too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Database.hpp"
#include "Game.hpp"

namespace caucora::server {

// Sets game.id.
void insertGame(Connection& c, Game& game);
// ForUpdate: inside a write on a shared store, the game's row stays locked until the commit,
// so that a change judged from what was read cannot be overwritten by another process's.
enum class RowLock { None, ForUpdate };
// `knownSetup`: the game's states as read before (they never change after insertGame), so
// that only the game's row is read.
using StateSetups = std::shared_ptr<const std::vector<StateSetup>>;
std::optional<Game> loadGame(Connection& c, std::int64_t id, RowLock lock = RowLock::None,
                             StateSetups knownSetup = nullptr);
// Writes the game's row; the states' setup never changes after insertGame.
void saveGame(Connection& c, const Game& game);
// The same with the game's progress already encoded, so that a writer need not do it.
void saveGame(Connection& c, const Game& game, std::string_view progress);
// The per-state progress as stored in the game's row.
std::string encodeProgress(const Game& game);

// One row of a player's games list, already from that player's side.
struct GameSummary {
    std::int64_t id = 0;
    GameMode mode = GameMode::FullPrimary;
    bool completed = false;
    bool myTurn = false;
    int level = 1;
    std::string opponentName;
    std::string opponentFacebookId;
    int opponentCandidate = 0;
    int opponentTotal = 0;
    int myTotal = 0;
    std::string stateName;
};

// The player's open games, newest first, then the finished ones, newest first; at most `limit`.
std::vector<GameSummary> listGames(Connection& c, std::int64_t userId, int limit);

// True when the two players have an unfinished game of this mode with each other.
bool haveOpenGame(Connection& c, std::int64_t a, std::int64_t b, GameMode mode);

void countAnswer(Connection& c, std::int64_t userId, int category, int answered, int right);

struct CategoryCount {
    int category = 0;
    std::int64_t answered = 0;
    std::int64_t right = 0;
};
std::vector<CategoryCount> categoryCounts(Connection& c, std::int64_t userId);

struct CandidateCount {
    int candidate = 0;
    std::int64_t games = 0;
    std::int64_t won = 0;
    std::int64_t lost = 0;
};
std::vector<CandidateCount> candidateCounts(Connection& c, std::int64_t userId);

}  // namespace caucora::server
