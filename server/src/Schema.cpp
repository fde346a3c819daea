/*
 * Brings a database to the tables the server works with, whether it is new or already holds rows.
 * One write runs the whole SQL text, in which each create and drop is conditional, and then adds
 * the users column that an older table may lack. The server does this before it prepares its bots
 * or serves requests, as both need the tables.
 */
#include "Schema.hpp"

namespace caucora::server {

namespace {
// An existing table is left as it is, so a column added to this text reaches only new databases;
// old ones need an ALTER TABLE in createSchema() as well. email and facebook_id are unique but may
// be NULL, and SQLite lets many rows hold NULL, so accounts lacking one of them do not clash.
// users_bots covers only rows with a bot_accuracy, so a query must ask for such rows to use it.
// The two-column primary keys allow one row per pair: in match_pool, a user can wait once in each
// mode, not twice in the same one.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY,
  email TEXT UNIQUE COLLATE NOCASE,
  password_hash TEXT,
  facebook_id TEXT UNIQUE,
  first_name TEXT NOT NULL DEFAULT '',
  last_name TEXT NOT NULL DEFAULT '',
  username TEXT NOT NULL DEFAULT '',
  age TEXT NOT NULL DEFAULT '',
  gender TEXT NOT NULL DEFAULT '',
  affilation TEXT NOT NULL DEFAULT '',
  city TEXT NOT NULL DEFAULT '',
  state TEXT NOT NULL DEFAULT '',
  country TEXT NOT NULL DEFAULT '',
  candidate_id INTEGER NOT NULL DEFAULT 0,
  device_token TEXT NOT NULL DEFAULT '',
  device_type TEXT NOT NULL DEFAULT '',
  coins INTEGER NOT NULL DEFAULT 0,
  fifty_fifty INTEGER NOT NULL DEFAULT 0,
  pick_two INTEGER NOT NULL DEFAULT 0,
  skip_ques INTEGER NOT NULL DEFAULT 0,
  add_time INTEGER NOT NULL DEFAULT 0,
  badge INTEGER NOT NULL DEFAULT 0,
  bot_accuracy REAL,
  -- The digest of the Facebook access token given when the Facebook id was linked.
  facebook_token_hash TEXT,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS users_bots ON users(bot_accuracy) WHERE bot_accuracy IS NOT NULL;

CREATE TABLE IF NOT EXISTS games (
  id INTEGER PRIMARY KEY,
  mode INTEGER NOT NULL,
  completed INTEGER NOT NULL DEFAULT 0,
  player1 INTEGER NOT NULL REFERENCES users(id),
  player2 INTEGER NOT NULL REFERENCES users(id),
  candidate1 INTEGER NOT NULL,
  candidate2 INTEGER NOT NULL,
  turn INTEGER NOT NULL DEFAULT 0,
  total_to_win INTEGER NOT NULL,
  max_time INTEGER NOT NULL,
  max_question INTEGER NOT NULL,
  played1 INTEGER NOT NULL DEFAULT 0,
  played2 INTEGER NOT NULL DEFAULT 0,
  total1 INTEGER NOT NULL DEFAULT 0,
  total2 INTEGER NOT NULL DEFAULT 0,
  time1 INTEGER NOT NULL DEFAULT 0,
  time2 INTEGER NOT NULL DEFAULT 0,
  winner INTEGER NOT NULL DEFAULT -1,
  first_finisher INTEGER NOT NULL DEFAULT -1,
  level INTEGER NOT NULL DEFAULT 1,
  current_state_name TEXT NOT NULL DEFAULT '',
  -- Per state, in calendar order: status, result (1 byte each), both scores and both times
  -- (4 bytes each, little-endian). Kept in the game's row so that a turn rewrites one row.
  progress BLOB NOT NULL,
  updated_at INTEGER NOT NULL
);
-- A player's games in the order of the list (open ones first, then the newest), from either
-- side, so that the list reads its first rows without sorting all of them.
CREATE INDEX IF NOT EXISTS games_list1 ON games(player1, completed, updated_at DESC, id DESC);
CREATE INDEX IF NOT EXISTS games_list2 ON games(player2, completed, updated_at DESC, id DESC);
DROP INDEX IF EXISTS games_player1;
DROP INDEX IF EXISTS games_player2;

-- The states of a game as they were when it was created; what happens in them is in
-- games.progress.
CREATE TABLE IF NOT EXISTS game_states (
  game_id INTEGER NOT NULL REFERENCES games(id),
  idx INTEGER NOT NULL,
  state_id TEXT NOT NULL,
  state_name TEXT NOT NULL,
  abbreviation TEXT NOT NULL,
  delegates INTEGER NOT NULL,
  per_question INTEGER NOT NULL,
  PRIMARY KEY (game_id, idx)
) WITHOUT ROWID;

CREATE TABLE IF NOT EXISTS category_stats (
  user_id INTEGER NOT NULL REFERENCES users(id),
  category_id INTEGER NOT NULL,
  answered INTEGER NOT NULL DEFAULT 0,
  right_answers INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, category_id)
) WITHOUT ROWID;

CREATE TABLE IF NOT EXISTS reset_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  expires_at INTEGER NOT NULL
);

-- Live sessions, by the digest of their token; the token itself is never stored.
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_user ON sessions(user_id);

-- Replies by the client's Idempotency-Key, kept for a day.
CREATE TABLE IF NOT EXISTS idempotency_keys (
  key TEXT PRIMARY KEY,
  path TEXT NOT NULL,
  caller_id INTEGER NOT NULL,
  reply TEXT NOT NULL,
  session_for INTEGER NOT NULL,
  sender_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idempotency_keys_age ON idempotency_keys(created_at);

CREATE TABLE IF NOT EXISTS match_pool (
  user_id INTEGER NOT NULL REFERENCES users(id),
  mode INTEGER NOT NULL,
  since INTEGER NOT NULL,
  PRIMARY KEY (user_id, mode)
);
)SQL";
}  // namespace

namespace {
bool hasColumn(Connection& c, const char* table, const char* column) {
    Statement& s = c.prepare(std::string("SELECT 1 FROM pragma_table_info('") + table + "') WHERE name = ?1");
    s.bind(1, column);
    // One row is enough: a step that finds a row means that the column is there.
    return s.step();
}
}  // namespace

void createSchema(Database& db) {
    db.write([](Connection& c) {
        // Must come first: on a new database it creates users with the column already in it, so
        // the check that follows finds it and adds nothing.
        c.execute(kSchema);
        // Added after the first release: folders made before keep their rows.
        if (!hasColumn(c, "users", "facebook_token_hash")) {
            // Existing rows get NULL here, so code that reads the column must expect it. The check
            // above is needed because SQLite has no IF NOT EXISTS for a column, and adding one
            // twice is an error.
            c.execute("ALTER TABLE users ADD COLUMN facebook_token_hash TEXT");
        }
    });
}

}  // namespace caucora::server
