#pragma once
// Games as the players see them: creating one (a friend, a player waiting for an opponent, or
// a bot), opening it, reporting a question or a Super Tuesday run, conceding, a rematch, the
// games list and the statistics. Every change is stored in one write transaction together
// with the bots' answers to it, so a reply always shows the game after them. In a store of its
// own a report is judged before its write, under the game's lock, so that the writer only
// stores it; in a store shared with other processes it is judged inside its write, under the
// game's row lock, and no game is kept in memory.
//
// Random opponents: whoever asks for one is matched with another player who asked for the same
// mode within the match window and has not been matched since; when there is none, the game
// is against a bot and the asking player waits in the pool for the next request. A window of
// 0 seconds matches nobody: every random opponent is a bot.

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Bots.hpp"
#include "Content.hpp"
#include "Database.hpp"
#include "Game.hpp"
#include "GameStore.hpp"
#include "GamesListCache.hpp"
#include "Users.hpp"

namespace caucora::server {

// Coins a player earns for winning a game.
constexpr std::int64_t kCoinsForWin = 10;

// A game with both players' records (left empty where a reply needs no names) and the seat of
// the player who asked.
struct GameView {
    Game game;
    std::array<User, 2> players;
    int seat = 0;
};

// A Super Tuesday run's answers in one category, as the report counts them.
struct CategoryTally {
    int category = 0;  // 1 to kCategoryCount
    int asked = 0;
    int right = 0;     // at most `asked`
};

// What the turn-end report says, read from its body.
struct TurnReport {
    std::int64_t gameId = 0;
    std::optional<GameMode> mode;  // absent when the body left it empty
    bool right = false;            // Full Primary
    int category = 0;              // Full Primary, 0 when not given
    std::string stateId;           // Full Primary, empty when not given
    int score = 0;                 // Super Tuesday: right answers
    int secondsUsed = 0;           // Super Tuesday
    std::vector<CategoryTally> byCategory;  // Super Tuesday; each category at most once
};

class Games {
public:
    // `lists` is told of every committed change of a game; it outlives this.
    Games(Database& db, const Content& content, const Calendar& calendar, BotBrain& bots,
          std::vector<std::int64_t> botIds, std::int64_t matchWindowSeconds, GamesListCache& lists);

    GameView create(std::int64_t userId, std::int64_t candidateId, const std::string& friendFacebookId, GameMode mode);
    GameView open(std::int64_t userId, std::int64_t gameId);
    // What a caller writes with a report. `replyFor` makes the reply from the game as it will
    // be committed; where the game is judged before the write, it runs before it too, on the
    // request's thread rather than the one writer's. `store` runs inside the report's own
    // write with that reply, so that what it stores commits with the report or not at all.
    struct ReportWrite {
        std::function<std::string(const GameView&)> replyFor;
        std::function<void(Connection&, const std::string& reply)> store;
    };
    // The game after the report and the bots' answers; `players` is left empty.
    GameView report(std::int64_t userId, const TurnReport& report, const ReportWrite& alsoWrite = {});
    void concede(std::int64_t userId, std::int64_t gameId);
    GameView rematch(std::int64_t userId, std::int64_t gameId);
    std::vector<GameSummary> list(std::int64_t userId);
    // The games list reply of `userId` as `write` makes it from the rows, or as kept from the
    // last time when none of what it shows has changed since (see GamesListCache).
    using ListWriter = std::function<std::string(const std::vector<GameSummary>&)>;
    std::string listReply(std::int64_t userId, const ListWriter& write);
    std::vector<CategoryCount> categoryStats(std::int64_t userId);
    std::vector<CandidateCount> candidateStats(std::int64_t userId);

private:
    // What judging a report decided besides the game itself.
    struct Judged {
        std::int64_t badgeFor = 0;  // the player whose turn it now is, when a badge is due
        bool finished = false;      // the report (or the bots after it) ended the game
    };
    // Applies the report to the game it was judged on, with the bots' answers after it.
    Judged judge(GameView& view, const TurnReport& report);
    // The report path when other processes change games too: judged under the game's row lock.
    GameView reportInSharedStore(std::int64_t userId, const TurnReport& report, const ReportWrite& alsoWrite);
    // The states of a game as set up, which never change: kept even with a shared store.
    StateSetups knownSetup(std::int64_t gameId);
    void rememberSetup(const Game& game);
    GameView start(Connection& c, const User& me, const User& opponent, int myCandidate, int opponentCandidate,
                   GameMode mode);
    std::optional<User> waitingPlayer(Connection& c, const User& me, GameMode mode);
    int candidateFor(const User& opponent, int avoid);
    void letBotsPlay(Connection& c, Game& game);
    // The bots' moves alone; true when they ended the game (finish() is then due).
    bool botsPlay(Game& game);
    void finish(Connection& c, const Game& game);
    void addToBadge(Connection& c, std::int64_t userId);
    // The game for one of its players, with both players' records / without them.
    GameView load(Connection& c, std::int64_t userId, std::int64_t gameId);
    GameView loadGameOnly(Connection& c, std::int64_t userId, std::int64_t gameId);
    // The game as last committed, outside any write; only under the game's lock.
    GameView loadCommitted(std::int64_t userId, std::int64_t gameId);
    static GameView seated(Game game, std::int64_t userId);
    // Refuses a bot's id: bots are nobody's account, so no request acts in their name.
    void requirePerson(std::int64_t userId) const;
    // Writes the game and, once that is committed, keeps it in the cache.
    void save(Connection& c, Game& game);
    // Keeps a committed game in the cache and drops its players' lists.
    void remember(const Game& game);
    void remember(std::shared_ptr<const Game> game);
    std::optional<Game> cached(std::int64_t gameId);
    // Every change of an existing game holds its lock from reading the game until the change
    // is committed, so that changes judged outside the writer never overwrite each other.
    std::mutex& lockOf(std::int64_t gameId);

    Database& db_;
    const Content& content_;
    const Calendar& calendar_;
    BotBrain& bots_;
    std::vector<std::int64_t> botIds_;
    std::unordered_map<std::int64_t, double> botAccuracy_;  // bot user id -> accuracy
    std::int64_t matchWindowSeconds_;
    // Off when other processes change the same games: a kept copy could be stale.
    const bool cacheGames_;
    GamesListCache& lists_;

    // Committed games, so that a report does not read every state row back each time.
    std::mutex cacheMutex_;
    std::unordered_map<std::int64_t, std::shared_ptr<const Game>> cache_;
    std::unordered_map<std::int64_t, StateSetups> setups_;  // game id -> its states' setup

    std::array<std::mutex, 1024> gameLocks_;  // by game id; two games may share one
};

}  // namespace caucora::server
