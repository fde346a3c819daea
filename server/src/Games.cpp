/*
 * Carries out what players do with their games: finds the user's seat, applies the rules, lets
 * bots move, and stores the result with the badges, coins and counters that follow from it. When
 * no other process writes, games are cached and report judges a copy before it opens the write; on
 * a shared store games are not cached and a report is judged inside the transaction, under the row
 * lock. Reports and concessions of one game are serialised by a mutex from lockOf, and the cache
 * changes only after a commit.
 */
#include "Games.hpp"

#include <algorithm>

#include "Errors.hpp"
#include "GameRules.hpp"

namespace caucora::server {

namespace {
constexpr int kListLimit = 100;
// Opponents looked at in the pool before falling back to a bot.
constexpr int kPoolCandidates = 16;
// Games kept in memory; past this the cache starts again empty.
constexpr size_t kCachedGames = 20000;

}  // namespace

// botAccuracy_ doubles as the list of bots: an id found in it belongs to a bot, which gets no
// badge. The increment is done in SQL, so concurrent ones are not lost.
void Games::addToBadge(Connection& c, std::int64_t userId) {
    if (botAccuracy_.count(userId)) return;
    c.prepare("UPDATE users SET badge = badge + 1 WHERE id = ?1").bind(1, userId).run();
}

Games::Games(Database& db, const Content& content, const Calendar& calendar, BotBrain& bots,
             std::vector<std::int64_t> botIds, std::int64_t matchWindowSeconds, GamesListCache& lists)
    : db_(db),
      content_(content),
      calendar_(calendar),
      bots_(bots),
      botIds_(std::move(botIds)),
      matchWindowSeconds_(matchWindowSeconds),
      cacheGames_(!db.sharedWithOtherProcesses()),
      lists_(lists) {
    // Ids and bots are paired by position, so both lists must have the same order.
    for (size_t i = 0; i < botIds_.size() && i < content_.bots.size(); ++i) {
        botAccuracy_.emplace(botIds_[i], content_.bots[i].accuracy);
    }
}

// Returns a copy, which the caller may change freely. Only the pointer is taken under the mutex;
// it keeps the game alive for the copying even if the cache is cleared meanwhile.
std::optional<Game> Games::cached(std::int64_t gameId) {
    if (!cacheGames_) return std::nullopt;
    std::shared_ptr<const Game> game;
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        auto it = cache_.find(gameId);
        if (it == cache_.end()) return std::nullopt;
        game = it->second;
    }
    return *game;
}

// The cache is updated after the commit, so a transaction that fails leaves it as it was. The
// snapshot is taken now, because game may be changed or gone by then.
void Games::save(Connection& c, Game& game) {
    saveGame(c, game);
    if (cacheGames_ || lists_.enabled()) {
        c.afterCommit([this, committed = std::make_shared<const Game>(game)] { remember(committed); });
    }
}

void Games::remember(const Game& game) { remember(std::make_shared<const Game>(game)); }

void Games::remember(std::shared_ptr<const Game> game) {
    // Runs once the change is committed and before it is answered, so the next list shows it.
    for (std::int64_t player : game->players) lists_.forget(player);
    if (!cacheGames_) return;
    std::lock_guard<std::mutex> lock(cacheMutex_);
    // Emptying it loses no data: a game that is missing here is read from the database again.
    if (cache_.size() >= kCachedGames) cache_.clear();
    const std::int64_t id = game->id;
    cache_.insert_or_assign(id, std::move(game));
}

// Games share a fixed set of mutexes: with 64 of them, games 6 and 70 would use the same one. A
// thread must therefore not take a second one while it holds one. The unsigned cast keeps the
// index from being negative.
std::mutex& Games::lockOf(std::int64_t gameId) {
    return gameLocks_[static_cast<std::uint64_t>(gameId) % gameLocks_.size()];
}

// Call it under the game's lock when the copy is to be judged; otherwise it may be out of date by
// then. A cached game needs no database access.
GameView Games::loadCommitted(std::int64_t userId, std::int64_t gameId) {
    if (auto game = cached(gameId)) return seated(std::move(*game), userId);
    return db_.read([&](Connection& c) { return loadGameOnly(c, userId, gameId); });
}

void Games::requirePerson(std::int64_t userId) const {
    if (botAccuracy_.count(userId)) throw Refusal("No such user");
}

// Turns a user into a seat and refuses outsiders, so code that has a view can index with its seat.
// The players are left unset; load fills them.
GameView Games::seated(Game game, std::int64_t userId) {
    const int seat = game.seatOf(userId);
    if (seat < 0) throw Refusal("You are not playing this game");
    GameView view;
    view.game = std::move(game);
    view.seat = seat;
    return view;
}

GameView Games::loadGameOnly(Connection& c, std::int64_t userId, std::int64_t gameId) {
    auto game = cached(gameId);
    if (!game) game = loadGame(c, gameId);
    if (!game) throw Refusal("No such game");
    return seated(std::move(*game), userId);
}

GameView Games::load(Connection& c, std::int64_t userId, std::int64_t gameId) {
    GameView view = loadGameOnly(c, userId, gameId);
    const auto& game = view.game;
    auto first = findUser(c, game.players[0]);
    auto second = findUser(c, game.players[1]);
    if (!first || !second) throw Refusal("No such game");
    view.players[0] = std::move(*first);
    view.players[1] = std::move(*second);
    return view;
}

// A person with a running candidate keeps it, even if it equals avoid. Otherwise one is picked
// from the running ones without avoid: from 1, 2 and 3 with avoid 2, the pick is 1 or 3. If none
// remains, avoid itself is returned.
int Games::candidateFor(const User& opponent, int avoid) {
    if (!opponent.isBot() && content_.isRunning(opponent.candidateId)) return opponent.candidateId;
    std::vector<int> running;
    for (const Candidate& c : content_.candidates) {
        if (!c.withdrawn && c.id != avoid) running.push_back(c.id);
    }
    if (running.empty()) return avoid;
    return running[bots_.pick(running.size())];
}

std::optional<User> Games::waitingPlayer(Connection& c, const User& me, GameMode mode) {
    if (matchWindowSeconds_ <= 0) return std::nullopt;
    Statement& s = c.prepare(
        "SELECT user_id FROM match_pool WHERE mode = ?1 AND user_id <> ?2 AND since >= ?3 ORDER BY since LIMIT ?4");
    // With a window of 600 seconds, entries older than ten minutes are passed over; those waiting
    // longest come first.
    s.bind(1, static_cast<int>(mode)).bind(2, me.id).bind(3, nowSeconds() - matchWindowSeconds_).bind(4, kPoolCandidates);
    std::vector<std::int64_t> waiting;
    while (s.step()) waiting.push_back(s.integer(0));
    for (std::int64_t id : waiting) {
        if (haveOpenGame(c, me.id, id, mode)) continue;
        auto other = findUser(c, id);
        if (!other) continue;
        // Taken out of the pool for this mode only, so that the next caller is not matched through
        // the same entry.
        c.prepare("DELETE FROM match_pool WHERE user_id = ?1 AND mode = ?2").bind(1, id).bind(2, static_cast<int>(mode)).run();
        return other;
    }
    return std::nullopt;
}

// With a friend's id that friend is the opponent; without one, a waiting player is tried first and
// a bot second. The search, the pool changes and the new game share one transaction.
GameView Games::create(std::int64_t userId, std::int64_t candidateId, const std::string& friendFacebookId, GameMode mode) {
    if (!content_.isRunning(candidateId)) throw Refusal("Please choose one of the running candidates");
    return db_.write([&](Connection& c) {
        auto me = findUser(c, userId);
        if (!me || me->isBot()) throw Refusal("No such user");
        std::optional<User> opponent;
        if (!friendFacebookId.empty()) {
            opponent = findUserByFacebookId(c, friendFacebookId);
            if (!opponent || opponent->isBot()) throw Refusal("This friend does not play Caucora yet");
            if (opponent->id == me->id) throw Refusal("You cannot challenge yourself");
            if (haveOpenGame(c, me->id, opponent->id, mode)) throw Refusal("You already have a game with this friend");
        } else {
            opponent = waitingPlayer(c, *me, mode);
            if (!opponent) {
                // The person waits in the pool while already playing a bot, so a later player can
                // still be matched with them. There is one row per user and mode: asking again
                // only renews the time.
                c.prepare("INSERT INTO match_pool (user_id, mode, since) VALUES (?1, ?2, ?3) "
                          "ON CONFLICT (user_id, mode) DO UPDATE SET since = excluded.since")
                    .bind(1, me->id)
                    .bind(2, static_cast<int>(mode))
                    .bind(3, nowSeconds())
                    .run();
                if (botIds_.empty()) throw Refusal("No opponent is available");
                opponent = findUser(c, botIds_[bots_.pick(botIds_.size())]);
                if (!opponent) throw Refusal("No opponent is available");
            }
        }
        const int mine = static_cast<int>(candidateId);  // a running candidate's id
        return start(c, *me, *opponent, mine, candidateFor(*opponent, mine), mode);
    });
}

GameView Games::start(Connection& c, const User& me, const User& opponent, int myCandidate, int opponentCandidate,
                      GameMode mode) {
    const std::array<std::int64_t, 2> players{me.id, opponent.id};
    const std::array<int, 2> candidates{myCandidate, opponentCandidate};
    GameView view{mode == GameMode::FullPrimary ? newFullPrimary(calendar_, players, candidates)
                                                : newSuperTuesday(calendar_, players, candidates),
                  {me, opponent},
                  0};
    // insertGame comes first because it sets the id that save needs. A bot's run then changes the
    // game after it was inserted, so save has to write it once more.
    insertGame(c, view.game);
    addToBadge(c, opponent.id);
    // A Super Tuesday bot plays its run at once, so the person plays second and sees the result.
    letBotsPlay(c, view.game);
    save(c, view.game);
    return view;
}

GameView Games::open(std::int64_t userId, std::int64_t gameId) {
    requirePerson(userId);
    return db_.read([&](Connection& c) { return load(c, userId, gameId); });
}

// For use inside a transaction, since it may pay coins; judge calls botsPlay itself and leaves the
// coins to the write.
void Games::letBotsPlay(Connection& c, Game& game) {
    if (botsPlay(game)) finish(c, game);
}

// True only when a bot's move ended the game in this call, so that the win is paid once.
bool Games::botsPlay(Game& game) {
    const bool wasCompleted = game.completed;
    for (int seat = 0; seat < 2 && !game.completed; ++seat) {
        const auto bot = botAccuracy_.find(game.players[static_cast<size_t>(seat)]);
        if (bot == botAccuracy_.end()) continue;
        if (game.mode == GameMode::FullPrimary && game.turn == seat) {
            // The turn comes back to the person who just played, so no badge is due.
            bots_.playFullPrimaryTurn(game, seat, bot->second, nullptr);
        } else if (game.mode == GameMode::SuperTuesday && !game.played[static_cast<size_t>(seat)]) {
            bots_.playSuperTuesdayRun(game, seat, bot->second, nullptr);
        }
    }
    return game.completed && !wasCompleted;
}

// Pays the winner if there is one and it is a person. The cap is applied in the statement: if a
// win gave 50 coins and the cap were 999, 970 would become 999.
void Games::finish(Connection& c, const Game& game) {
    if (game.winner != Outcome::Seat0 && game.winner != Outcome::Seat1) return;
    const std::int64_t winner = game.players[game.winner == Outcome::Seat0 ? 0 : 1];
    if (botAccuracy_.count(winner)) return;
    c.prepare("UPDATE users SET coins = CASE WHEN coins + ?1 < ?2 THEN coins + ?1 ELSE ?2 END WHERE id = ?3")
        .bind(1, kCoinsForWin)
        .bind(2, kMaxItemCount)
        .bind(3, winner)
        .run();
}

GameView Games::report(std::int64_t userId, const TurnReport& r, const ReportWrite& alsoWrite) {
    requirePerson(userId);
    // The report is judged here, on the request thread; the writer only stores the result.
    // Holding the game's lock until the write is committed keeps the judged copy current.
    std::lock_guard<std::mutex> gameLock(lockOf(r.gameId));
    // Other processes may change the game too: there it is judged under its row lock instead.
    if (db_.sharedWithOtherProcesses()) return reportInSharedStore(userId, r, alsoWrite);
    // This is a copy, so a Refusal or a failed write leaves the cached game as it was.
    GameView view = loadCommitted(userId, r.gameId);
    Game& game = view.game;
    const Judged judged = judge(view, r);
    const std::int64_t badgeFor = judged.badgeFor;
    const bool finished = judged.finished;
    // Encoded here, like the reply below, so that the writer is not kept busy with it.
    const std::string progress = encodeProgress(game);
    const std::string reply = alsoWrite.replyFor ? alsoWrite.replyFor(view) : std::string();
    db_.write([&](Connection& c) {
        if (game.mode == GameMode::FullPrimary) {
            // An answer with a category out of range still counts in the game, but not in the
            // statistics.
            if (r.category >= 1 && r.category <= kCategoryCount) countAnswer(c, userId, r.category, 1, r.right ? 1 : 0);
        } else {
            for (const auto& entry : r.byCategory) countAnswer(c, userId, entry.category, entry.asked, entry.right);
        }
        if (badgeFor != 0) addToBadge(c, badgeFor);
        if (finished) finish(c, game);
        saveGame(c, game, progress);
        if (alsoWrite.store) alsoWrite.store(c, reply);
    });
    // Reached only after the write went through, with the game's lock still held, so the next
    // report judges this version.
    remember(game);
    return view;
}

GameView Games::reportInSharedStore(std::int64_t userId, const TurnReport& r, const ReportWrite& alsoWrite) {
    // Other processes change games too: the game's row stays locked from its reading to the
    // commit, and the report is judged in between, inside the transaction. What else it
    // changes (answer counts, badge, coins) it changes with atomic statements.
    return db_.write([&](Connection& c) {
        auto game = loadGame(c, r.gameId, RowLock::ForUpdate, knownSetup(r.gameId));
        if (!game) throw Refusal("No such game");
        // Must come before the next line, which moves the game away.
        rememberSetup(*game);
        GameView view = seated(std::move(*game), userId);
        const Judged judged = judge(view, r);
        const Game& judgedGame = view.game;
        if (judgedGame.mode == GameMode::FullPrimary) {
            if (r.category >= 1 && r.category <= kCategoryCount) countAnswer(c, userId, r.category, 1, r.right ? 1 : 0);
        } else {
            for (const auto& entry : r.byCategory) countAnswer(c, userId, entry.category, entry.asked, entry.right);
        }
        if (judged.badgeFor != 0) addToBadge(c, judged.badgeFor);
        if (judged.finished) finish(c, judgedGame);
        saveGame(c, judgedGame);
        if (alsoWrite.store) alsoWrite.store(c, alsoWrite.replyFor ? alsoWrite.replyFor(view) : std::string());
        return view;
    }, WriteGuard::RowLocks);
}

// Null for a game not seen before. Setups may be kept even where games may not, because they never
// change after insertGame.
StateSetups Games::knownSetup(std::int64_t gameId) {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    auto it = setups_.find(gameId);
    return it == setups_.end() ? nullptr : it->second;
}

void Games::rememberSetup(const Game& game) {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    if (setups_.size() >= kCachedGames) setups_.clear();
    setups_.emplace(game.id, game.setup);
}

// Changes view.game without touching the database and returns what must be written besides it: who
// gets a badge and whether the game ended. Both report paths share it.
Games::Judged Games::judge(GameView& view, const TurnReport& r) {
    Game& game = view.game;
    if (r.mode && *r.mode != game.mode) throw Refusal("This report does not match the game mode");
    const int seat = view.seat;
    Judged judged;
    if (game.mode == GameMode::FullPrimary) {
        const int index = game.currentIndex();
        // Keeps a late answer from counting for a state that has become contested since. An empty
        // id skips the check.
        if (!r.stateId.empty() && index >= 0 && game.setupOf(static_cast<size_t>(index)).stateId != r.stateId) {
            throw Refusal("This answer was for another state");
        }
        const int turnBefore = game.turn;
        const auto outcome = answerQuestion(game, seat, r.right);
        if (outcome.gameOver) {
            judged.finished = true;
        } else if (game.turn != turnBefore) {
            // Taken before botsPlay, which moves the turn. If the opponent is a bot, addToBadge
            // ignores it.
            judged.badgeFor = game.players[static_cast<size_t>(game.turn)];
            judged.finished = botsPlay(game);
        }
    } else {
        int asked = 0;
        int right = 0;
        for (const auto& entry : r.byCategory) {
            asked += entry.asked;
            right += entry.right;
        }
        // With 10 asked and 7 right in one category and 8 and 6 in another, the score must be 13,
        // and the 18 asked must not exceed maxQuestions. A report without categories skips the
        // check.
        if (!r.byCategory.empty() && (right != r.score || asked > game.maxQuestions)) {
            throw Refusal("The answers by category do not match the report");
        }
        playRun(game, seat, r.score, r.secondsUsed);
        if (game.completed) {
            judged.finished = true;
        } else {
            // The first run is in and the other player is due. Bots need no call here: start has
            // already let them play.
            judged.badgeFor = game.players[static_cast<size_t>(1 - seat)];
        }
    }
    return judged;
}

void Games::concede(std::int64_t userId, std::int64_t gameId) {
    requirePerson(userId);
    std::lock_guard<std::mutex> gameLock(lockOf(gameId));
    db_.write([&](Connection& c) {
        // On a shared store the row lock does for other processes what the game's lock does here.
        auto game = cached(gameId);
        // On a shared store cached gives nothing, so the row is read and locked here.
        if (!game) game = loadGame(c, gameId, RowLock::ForUpdate);
        if (!game) throw Refusal("No such game");
        GameView view = seated(std::move(*game), userId);
        // The qualified name is needed: concede alone would mean this method.
        caucora::server::concede(view.game, view.seat);
        finish(c, view.game);
        save(c, view.game);
    }, WriteGuard::RowLocks);
}

GameView Games::rematch(std::int64_t userId, std::int64_t gameId) {
    requirePerson(userId);
    return db_.write([&](Connection& c) {
        GameView old = load(c, userId, gameId);
        if (!old.game.completed) throw Refusal("This game is still being played");
        const auto me = static_cast<size_t>(old.seat);
        const User& opponent = old.players[1 - me];
        if (!opponent.isBot() && haveOpenGame(c, userId, opponent.id, old.game.mode)) {
            throw Refusal("You already have a game with this player");
        }
        int myCandidate = old.game.candidates[me];
        if (!content_.isRunning(myCandidate)) myCandidate = candidateFor(old.players[me], 0);
        int theirCandidate = old.game.candidates[1 - me];
        // Settled after the user's own candidate, so that a random pick can avoid it.
        if (!content_.isRunning(theirCandidate)) theirCandidate = candidateFor(opponent, myCandidate);
        // Whoever asks for the rematch gets seat 0, whatever seat they had.
        return start(c, old.players[me], opponent, myCandidate, theirCandidate, old.game.mode);
    });
}

std::vector<GameSummary> Games::list(std::int64_t userId) {
    requirePerson(userId);
    return db_.read([&](Connection& c) { return listGames(c, userId, kListLimit); });
}

std::string Games::listReply(std::int64_t userId, const ListWriter& write) {
    requirePerson(userId);
    // The list is read inside the callback, so lists_ decides when that is needed; remember makes
    // it forget both players after a change.
    return lists_.reply(userId, [&] { return write(list(userId)); });
}

std::vector<CategoryCount> Games::categoryStats(std::int64_t userId) {
    return db_.read([&](Connection& c) { return categoryCounts(c, userId); });
}

std::vector<CandidateCount> Games::candidateStats(std::int64_t userId) {
    // Computed from the games at each call; there is no counter to keep in step.
    return db_.read([&](Connection& c) { return candidateCounts(c, userId); });
}

}  // namespace caucora::server
