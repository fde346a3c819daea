/*
 * Stores and reads games and per-player statistics with SQL. A game is split in two: its row in
 * games holds what turns change, with the progress of all states packed in one blob, and
 * game_states holds the fixed setup, one row per state. insertGame and saveGame write the same run
 * of columns through bindPlay, and loadGame joins the two parts again, matching the i-th progress
 * record with the i-th setup row. Transactions are left to the caller, who passes the connection.
 */
#include "GameStore.hpp"

#include "Users.hpp"

namespace caucora::server {

namespace {

// One byte each for status and result, then four 32-bit numbers: both scores and both times. That
// makes 18 bytes, so three states take 54. Changing the layout makes blobs already stored
// unreadable.
constexpr size_t kProgressBytes = 2 + 4 * 4;  // per state

// Writes `value` as four little-endian bytes at out[at] and moves `at` past them.
void put32(std::string& out, size_t& at, int value) {
    // Unsigned, so that shifting a negative number is well defined; -1 becomes four 0xff bytes,
    // which get32 turns back into -1.
    const auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out[at++] = static_cast<char>((v >> shift) & 0xff);
}

// Reads from the highest byte down, so the bytes 2c 01 00 00 give 0x12c, which is 300. The cast to
// unsigned char keeps bytes from 0x80 up from being sign-extended over the others.
int get32(const std::string& in, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + static_cast<size_t>(i)]);
    return static_cast<int>(static_cast<std::int32_t>(v));
}

// Expects g.id, for the message, and g.states already sized to the game's setup: the blob carries
// no count of its own, so its length is checked against the states before any byte is read.
void decodeProgress(const std::string& in, Game& g) {
    if (in.size() != g.states.size() * kProgressBytes) throw DatabaseError("game " + std::to_string(g.id) + " is damaged");
    for (size_t i = 0; i < g.states.size(); ++i) {
        // The second state starts at byte 18: status at 18, result at 19, scores at 20 and 24,
        // times at 28 and 32.
        const size_t at = i * kProgressBytes;
        GameState& st = g.states[i];
        // Through signed char, so that a stored 0xff reads as -1 even where plain char is
        // unsigned.
        st.status = static_cast<StateStatus>(static_cast<signed char>(in[at]));
        st.result = static_cast<Outcome>(static_cast<signed char>(in[at + 1]));
        st.score = {get32(in, at + 2), get32(in, at + 6)};
        st.time = {get32(in, at + 10), get32(in, at + 14)};
    }
}

// Binds what a turn may change, from `turn` to the progress, at `first` and on (16 values).
void bindPlay(Statement& s, const Game& g, std::string_view progress, int first) {
    // This is the column order from turn to level in both insertGame and saveGame; a new column
    // must be added in all three places.
    const std::int64_t values[] = {g.turn,          g.totalToWin,    g.maxTime,  g.maxQuestions,
                                   g.played[0] ? 1 : 0, g.played[1] ? 1 : 0, g.total[0], g.total[1],
                                   g.time[0],       g.time[1],       static_cast<int>(g.winner), g.firstFinisher,
                                   g.level()};
    int i = first;
    for (std::int64_t value : values) s.bind(i++, value);
    // The state name, like the level above, follows from the states, but has its own column so
    // that listGames can read it without decoding progress.
    s.bind(i++, g.currentStateName());
    s.bind(i++, nowSeconds());
    s.bindBlob(i, progress);
}

}  // namespace

// Must write the fields in the order in which decodeProgress reads them. The string gets its full
// length first, because put32 writes by index and does not append.
std::string encodeProgress(const Game& g) {
    std::string out(g.states.size() * kProgressBytes, '\0');
    size_t at = 0;
    for (const GameState& st : g.states) {
        out[at++] = static_cast<char>(st.status);
        out[at++] = static_cast<char>(static_cast<int>(st.result));
        for (int value : {st.score[0], st.score[1], st.time[0], st.time[1]}) put32(out, at, value);
    }
    return out;
}

void insertGame(Connection& c, Game& game) {
    Statement& s = c.prepare(
        "INSERT INTO games (mode, completed, player1, player2, candidate1, candidate2, turn, total_to_win, "
        "max_time, max_question, played1, played2, total1, total2, time1, time2, winner, first_finisher, level, "
        "current_state_name, updated_at, progress) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22) "
        "RETURNING id");
    s.bind(1, static_cast<int>(game.mode)).bind(2, game.completed ? 1 : 0);
    s.bind(3, game.players[0]).bind(4, game.players[1]);
    s.bind(5, game.candidates[0]).bind(6, game.candidates[1]);
    bindPlay(s, game, encodeProgress(game), 7);
    if (!s.step()) throw DatabaseError("the new game got no id");
    // Needed before the loop, since each state row refers to the game by this id.
    game.id = s.integer(0);
    for (size_t i = 0; i < game.states.size(); ++i) {
        const StateSetup& st = game.setupOf(i);
        Statement& row = c.prepare(
            "INSERT INTO game_states (game_id, idx, state_id, state_name, abbreviation, delegates, per_question) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        // idx keeps the position; loadGame sorts by it, so that progress record i meets the same
        // state again.
        row.bind(1, game.id).bind(2, static_cast<std::int64_t>(i)).bind(3, st.stateId).bind(4, st.name);
        row.bind(5, st.abbreviation).bind(6, st.delegates).bind(7, st.delegatesPerQuestion);
        row.run();
    }
}

void saveGame(Connection& c, const Game& game) { saveGame(c, game, encodeProgress(game)); }

void saveGame(Connection& c, const Game& game, std::string_view progress) {
    Statement& s = c.prepare(
        // The players never change; leaving them out spares their indexes on every save.
        "UPDATE games SET mode = ?1, completed = ?2, candidate1 = ?3, candidate2 = ?4, turn = ?5, "
        "total_to_win = ?6, max_time = ?7, max_question = ?8, played1 = ?9, played2 = ?10, "
        "total1 = ?11, total2 = ?12, time1 = ?13, time2 = ?14, winner = ?15, first_finisher = ?16, level = ?17, "
        "current_state_name = ?18, updated_at = ?19, progress = ?20 WHERE id = ?21");
    s.bind(1, static_cast<int>(game.mode)).bind(2, game.completed ? 1 : 0);
    s.bind(3, game.candidates[0]).bind(4, game.candidates[1]);
    // Fills parameters 5 to 20, which leaves 21 for the id.
    bindPlay(s, game, progress, 5);
    s.bind(21, game.id);
    s.run();
}

std::optional<Game> loadGame(Connection& c, std::int64_t id, RowLock lock) {
    static const std::string select =
        "SELECT mode, completed, player1, player2, candidate1, candidate2, turn, total_to_win, max_time, "
        "max_question, played1, played2, total1, total2, time1, time2, winner, first_finisher, progress "
        "FROM games WHERE id = ?1";
    static const std::string selectForUpdate = select + " FOR UPDATE";
    // SQLite has one writer and no row locks; there the caller serialises changes of a game.
    const bool forUpdate = lock == RowLock::ForUpdate && c.dialect() == SqlDialect::Postgres;
    Statement& s = c.prepare(forUpdate ? selectForUpdate : select);
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    Game g;
    g.id = id;
    g.mode = static_cast<GameMode>(s.integer(0));
    g.completed = s.integer(1) != 0;
    g.players = {s.integer(2), s.integer(3)};
    g.candidates = {static_cast<int>(s.integer(4)), static_cast<int>(s.integer(5))};
    g.turn = static_cast<int>(s.integer(6));
    g.totalToWin = static_cast<int>(s.integer(7));
    g.maxTime = static_cast<int>(s.integer(8));
    g.maxQuestions = static_cast<int>(s.integer(9));
    g.played = {s.integer(10) != 0, s.integer(11) != 0};
    g.total = {static_cast<int>(s.integer(12)), static_cast<int>(s.integer(13))};
    g.time = {static_cast<int>(s.integer(14)), static_cast<int>(s.integer(15))};
    g.winner = static_cast<Outcome>(s.integer(16));
    g.firstFinisher = static_cast<int>(s.integer(17));
    // Kept aside until the states are read, because their number tells decodeProgress which length
    // to expect.
    const std::string progress = s.blob(18);

    Statement& st = c.prepare(
        "SELECT state_id, state_name, abbreviation, delegates, per_question FROM game_states WHERE game_id = ?1 "
        "ORDER BY idx");
    st.bind(1, id);
    auto setup = std::make_shared<std::vector<StateSetup>>();
    while (st.step()) {
        setup->push_back({st.text(0), st.text(1), st.text(2), static_cast<int>(st.integer(3)),
                          static_cast<int>(st.integer(4))});
    }
    // Must come before setup is moved away and before decodeProgress, which fills g.states in
    // place.
    g.states.resize(setup->size());
    g.setup = std::move(setup);
    decodeProgress(progress, g);
    return g;
}

// A player may sit on either side, so each side is queried and sorted on its own, then merged. The
// order is repeated after the joins, which promise none. A game whose opponent is missing from
// users does not appear.
std::vector<GameSummary> listGames(Connection& c, std::int64_t userId, int limit) {
    // The first `limit` rows of each side's index, merged: at most twice `limit` rows are read.
    Statement& s = c.prepare(
        "SELECT g.id, g.mode, g.completed, g.turn, CASE WHEN g.player1 = ?1 THEN 1 ELSE 0 END, g.played1, g.played2, g.total1, g.total2, "
        "g.candidate1, g.candidate2, g.level, g.current_state_name, u.username, u.facebook_id "
        "FROM (SELECT id, completed, updated_at FROM "
        "       (SELECT id, completed, updated_at FROM games WHERE player1 = ?1 "
        "        ORDER BY completed, updated_at DESC, id DESC LIMIT ?2) AS side1 "
        "      UNION ALL SELECT id, completed, updated_at FROM "
        "       (SELECT id, completed, updated_at FROM games WHERE player2 = ?1 "
        "        ORDER BY completed, updated_at DESC, id DESC LIMIT ?2) AS side2 "
        "      ORDER BY completed, updated_at DESC, id DESC LIMIT ?2) AS newest "
        "JOIN games g ON g.id = newest.id "
        "JOIN users u ON u.id = (CASE WHEN g.player1 = ?1 THEN g.player2 ELSE g.player1 END) "
        "ORDER BY newest.completed, newest.updated_at DESC, newest.id DESC");
    s.bind(1, userId).bind(2, limit);
    std::vector<GameSummary> out;
    while (s.step()) {
        GameSummary row;
        row.id = s.integer(0);
        row.mode = static_cast<GameMode>(s.integer(1));
        row.completed = s.integer(2) != 0;
        // Column 4 is 1 when the user is player1, which is seat 0; the arrays below are indexed by
        // seat, so 1 - me is the opponent.
        const int me = s.integer(4) != 0 ? 0 : 1;
        const bool played[2] = {s.integer(5) != 0, s.integer(6) != 0};
        const int totals[2] = {static_cast<int>(s.integer(7)), static_cast<int>(s.integer(8))};
        const int candidates[2] = {static_cast<int>(s.integer(9)), static_cast<int>(s.integer(10))};
        if (!row.completed) {
            // In Super Tuesday it is a player's turn until their own run is in, so it can be both
            // players' turn at once. Finished games keep the default false.
            row.myTurn = row.mode == GameMode::FullPrimary ? s.integer(3) == me : !played[me];
        }
        row.myTotal = totals[me];
        row.opponentTotal = totals[1 - me];
        row.opponentCandidate = candidates[1 - me];
        row.level = static_cast<int>(s.integer(11));
        row.stateName = s.text(12);
        row.opponentName = s.text(13);
        row.opponentFacebookId = s.text(14);
        out.push_back(std::move(row));
    }
    return out;
}

// The pair is looked for both ways round, since either of them may have started the game.
bool haveOpenGame(Connection& c, std::int64_t a, std::int64_t b, GameMode mode) {
    Statement& s = c.prepare(
        "SELECT 1 FROM games WHERE completed = 0 AND mode = ?3 AND "
        "((player1 = ?1 AND player2 = ?2) OR (player1 = ?2 AND player2 = ?1)) LIMIT 1");
    s.bind(1, a).bind(2, b).bind(3, static_cast<int>(mode));
    return s.step();
}

// The numbers are added to the stored ones: a Full Primary answer adds 1 and 0 or 1, a Super
// Tuesday run adds a whole category at once.
void countAnswer(Connection& c, std::int64_t userId, int category, int answered, int right) {
    // The row exists after a player's first answer in a category, so try the update first.
    c.prepare("UPDATE category_stats SET answered = answered + ?3, right_answers = right_answers + ?4 "
              "WHERE user_id = ?1 AND category_id = ?2")
        .bind(1, userId).bind(2, category).bind(3, answered).bind(4, right)
        .run();
    if (c.changes() > 0) return;
    c.prepare("INSERT INTO category_stats (user_id, category_id, answered, right_answers) VALUES (?1, ?2, ?3, ?4)")
        .bind(1, userId).bind(2, category).bind(3, answered).bind(4, right)
        .run();
}

// A category in which nothing was counted for the player is absent from the result, not zero.
std::vector<CategoryCount> categoryCounts(Connection& c, std::int64_t userId) {
    Statement& s = c.prepare(
        "SELECT category_id, answered, right_answers FROM category_stats WHERE user_id = ?1 ORDER BY category_id");
    s.bind(1, userId);
    std::vector<CategoryCount> out;
    while (s.step()) out.push_back({static_cast<int>(s.integer(0)), s.integer(1), s.integer(2)});
    return out;
}

// Each game counts once, under the candidate the user played in it. Open and tied games count as
// games but neither as won nor as lost: with 2 won, 1 lost, 1 tied and 1 open, the row is 5, 2, 1.
std::vector<CandidateCount> candidateCounts(Connection& c, std::int64_t userId) {
    // winner holds the winning seat (0 or 1), 2 for a tie and -1 while the game goes on.
    Statement& s = c.prepare(
        "SELECT candidate, COUNT(*), SUM(CASE WHEN winner = seat THEN 1 ELSE 0 END), "
        "SUM(CASE WHEN winner >= 0 AND winner <> seat AND winner <> 2 THEN 1 ELSE 0 END) FROM ("
        " SELECT candidate1 AS candidate, 0 AS seat, winner FROM games WHERE player1 = ?1"
        " UNION ALL SELECT candidate2, 1, winner FROM games WHERE player2 = ?1) AS seats"
        " GROUP BY candidate ORDER BY candidate");
    s.bind(1, userId);
    std::vector<CandidateCount> out;
    while (s.step()) out.push_back({static_cast<int>(s.integer(0)), s.integer(1), s.integer(2), s.integer(3)});
    return out;
}

}  // namespace caucora::server
