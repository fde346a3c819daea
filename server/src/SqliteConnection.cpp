/*
 * Wraps the SQLite C interface so that failures while preparing, binding, stepping or executing
 * become DatabaseError. The connection keeps one prepared statement per SQL text and hands out
 * references to it, so preparing the same text again resets the statement an earlier caller may
 * still hold. Statements handed out are also noted in a list, which finishStatements() resets and
 * empties. Transaction control uses the same cache but stays off that list.
 */
#include "SqliteConnection.hpp"

#include <algorithm>

namespace caucora::server {

namespace {
// SQLite keeps only the latest error of a connection, so this has to run before any other call on
// it.
[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}
}  // namespace

// The persistent flag tells SQLite that the statement will be kept for long, as the connection's
// cache does. A failed prepare leaves stmt_ null, so the throw leaks nothing.
SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &stmt_, nullptr) != SQLITE_OK) {
        fail(db, "prepare");
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::bindInteger(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
}

// SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's view may end right after
// the call.
void SqliteStatement::bindText(int index, std::string_view value) {
    if (sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK) {
        fail(db_, "bind");
    }
}

void SqliteStatement::bindBytes(int index, std::string_view bytes) {
    if (sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK) fail(db_, "bind");
}

void SqliteStatement::bindNullValue(int index) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "step");
}

// Steps to the end and drops any rows, so a statement that returns some also runs to completion.
void SqliteStatement::run() {
    while (step()) {
    }
}

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string SqliteStatement::text(int column) const {
    // The text is fetched before its length, because fetching may convert the value and change its
    // size. NULL comes back as an empty text; isNull() tells the two apart.
    const auto* bytes = sqlite3_column_text(stmt_, column);
    if (!bytes) return {};
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::string SqliteStatement::blob(int column) const {
    const void* bytes = sqlite3_column_blob(stmt_, column);
    if (!bytes) return {};
    return std::string(static_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

// A reset alone keeps the bound values, which would then leak into the next use. The result of the
// reset is ignored, since it only repeats an error that step() has already thrown.
void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

SqliteConnection::SqliteConnection(const std::string& path) {
    // NOMUTEX means SQLite does not lock the connection itself, so two threads must not use it at
    // the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // The message belongs to the handle and is copied before closing. A failed open can still
        // leave a handle that needs closing.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    execute("PRAGMA journal_mode=WAL");
    // WAL with NORMAL keeps every commit atomic and durable across a crash of the process.
    execute("PRAGMA synchronous=NORMAL");
    // SQLite keeps this setting per connection, so each one has to turn it on.
    execute("PRAGMA foreign_keys=ON");
}

SqliteConnection::~SqliteConnection() {
    // Statements must be finalized first; sqlite3_close refuses to close a connection that still
    // has some.
    cache_.clear();
    sqlite3_close(db_);
}

Statement& SqliteConnection::prepare(std::string_view sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        it = cache_.emplace(std::string(sql), std::make_unique<SqliteStatement>(db_, sql)).first;
    } else {
        it->second->reset();
    }
    SqliteStatement* statement = it->second.get();
    if (std::find(used_.begin(), used_.end(), statement) == used_.end()) used_.push_back(statement);
    return *statement;
}

// A read statement that was not stepped to its end holds its snapshot open, so this belongs before
// the end of the transaction.
void SqliteConnection::finishStatements() {
    for (SqliteStatement* statement : used_) statement->reset();
    used_.clear();
}

void SqliteConnection::control(const char* sql) {
    // Transaction control holds no snapshot after it ran, so it stays out of used_.
    const std::string_view text(sql);
    auto it = cache_.find(text);
    if (it == cache_.end()) it = cache_.emplace(std::string(text), std::make_unique<SqliteStatement>(db_, text)).first;
    SqliteStatement& s = *it->second;
    s.reset();
    s.run();
    s.reset();
}

void SqliteConnection::execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and freed before the throw.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw DatabaseError(std::string("exec: ") + text);
    }
}

std::int64_t SqliteConnection::changes() const { return sqlite3_changes64(db_); }

}  // namespace caucora::server
