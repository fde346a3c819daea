/*
 * Keeps settings as text in a map in memory, backed by a SQLite table. The constructor opens the
 * database, prepares the two write statements and loads the rows; from then on getters read the
 * map alone. Setters turn their value into text and pass it to write, which updates the map first
 * and the table second. When the database cannot be used, db_ is null and the same calls work on
 * the map only. A Batch puts the writes made during its lifetime into one transaction.
 */
#include "engine/UserDefault.hpp"

#include <sqlite3.h>

#include <cstdio>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/PrivateFile.hpp"
#include "engine/ProcessState.hpp"
#include "engine/Value.hpp"

namespace engine {
namespace {

bool exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    log("UserDefault: %s", message ? message : "error");
    // SQLite allocated the message, so it must be freed with sqlite3_free, which accepts null.
    sqlite3_free(message);
    return false;
}

std::string doubleText(double value) {
    char buffer[64];
    // 17 significant digits are enough for a double to read back as exactly the same value.
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    return ProcessState::instance<UserDefault>(
        kUserDefaultSlot, [] { return new UserDefault(FileUtils::getInstance()->getWritablePath() + kFileName); },
        [](UserDefault* gone) { delete gone; });
}

void UserDefault::destroyInstance() { ProcessState::destroy(kUserDefaultSlot); }

UserDefault::Batch::Batch() { UserDefault::getInstance()->beginBatch(); }
UserDefault::Batch::~Batch() {
    // The store may have been destroyed and reopened inside the batch (tests do); the open
    // transaction then went with the old connection.
    if (UserDefault* store = ProcessState::find<UserDefault>(kUserDefaultSlot)) store->endBatch();
}

UserDefault::UserDefault(const std::string& path) {
    makePrivateDatabaseFile(path);  // the store holds the player's e-mail address and ids
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        log("UserDefault: cannot open %s: %s; settings are kept in memory only", path.c_str(),
            db_ ? sqlite3_errmsg(db_) : "out of memory");
        // A failed sqlite3_open usually still hands out a handle that has to be closed; closing
        // null does nothing.
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // WAL + NORMAL: a commit is in the log (the OS holds it) when the call returns, which a
    // crash of the process cannot undo, and nothing waits for the disk.
    const bool usable =
        exec(db_, "PRAGMA journal_mode=WAL;") && exec(db_, "PRAGMA synchronous=NORMAL;") &&
        exec(db_, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);") &&
        sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2);", -1,
                           SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v3(db_, "DELETE FROM settings WHERE key = ?1;", -1, SQLITE_PREPARE_PERSISTENT, &erase_,
                           nullptr) == SQLITE_OK;
    if (!usable) {
        log("UserDefault: %s is unusable; settings are kept in memory only", path.c_str());
        closeDatabase();
        return;
    }
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM settings;", -1, &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            if (key) values_[key] = value ? value : "";
        }
    }
    // If the prepare failed, select is null and this does nothing.
    sqlite3_finalize(select);
}

UserDefault::~UserDefault() {
    // Closing a connection rolls back its open transaction, so a batch still running is committed
    // first.
    if (db_ && batchDepth_ > 0) exec(db_, "COMMIT;");
    flush();
    closeDatabase();
}

void UserDefault::closeDatabase() {
    // Statements go before the connection, since sqlite3_close refuses to close while any are
    // left. The pointers are cleared, so a second call does nothing.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

void UserDefault::flush() {
    // A checkpoint cannot run inside a write transaction, so a flush during a batch is skipped.
    if (!db_ || batchDepth_ > 0) return;
    // TRUNCATE: the log's pages are written into the file, both are synced, and the log is
    // emptied, so the next writes start a short log again.
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
        log("UserDefault: cannot flush: %s", sqlite3_errmsg(db_));
}

void UserDefault::beginBatch() {
    // Batches nest: only the step from 0 to 1 opens a transaction. The depth rises even without a
    // database or after a failed BEGIN, so that each endBatch has its match.
    if (batchDepth_++ == 0 && db_ && !exec(db_, "BEGIN;")) log("UserDefault: writes of this batch commit one by one");
}

void UserDefault::endBatch() {
    // A store reopened inside a batch starts without that batch's depth, so the late end is
    // ignored.
    if (batchDepth_ == 0) return;
    // Autocommit is 0 only while a transaction is open. This avoids a COMMIT with nothing to
    // commit, after a failed BEGIN or when SQLite has already rolled back by itself.
    if (--batchDepth_ == 0 && db_ && sqlite3_get_autocommit(db_) == 0 && !exec(db_, "COMMIT;")) {
        log("UserDefault: a batch of settings could not be committed: %s", sqlite3_errmsg(db_));
        // Ends the failed transaction, so that later writes commit on their own again.
        exec(db_, "ROLLBACK;");
    }
}

bool UserDefault::step(sqlite3_stmt* statement, const char* what) {
    const int code = sqlite3_step(statement);
    // The statement is reused, and binding to one that was stepped but not reset fails, so the
    // reset happens on success and failure alike. The result code is saved before it.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (code == SQLITE_DONE) return true;
    log("UserDefault: cannot %s: %s", what, sqlite3_errmsg(db_));
    return false;
}

void UserDefault::write(const std::string& key, const std::string& text) {
    // One look-up serves both cases: a new key is inserted, an existing one yields its old text
    // for comparison.
    auto [it, inserted] = values_.try_emplace(key, text);
    if (!inserted) {
        if (it->second == text) return;  // unchanged: nothing to commit
        it->second = text;
    }
    if (!db_) return;
    // SQLITE_TRANSIENT makes SQLite take its own copy. The length is in bytes, so the text is not
    // cut at an embedded zero.
    sqlite3_bind_text(upsert_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert_, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    step(upsert_, "store a value");
}

void UserDefault::deleteValueForKey(const std::string& key) {
    if (values_.erase(key) == 0 || !db_) return;
    sqlite3_bind_text(erase_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    step(erase_, "delete a value");
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    // Any stored text but "", "0" and "false" is true, so a 0 stored by setIntegerForKey reads as
    // false.
    return it == values_.end() ? defaultValue : Value(it->second).asBool();
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    // The default is for missing keys only: a stored "12abc" gives 12, and a stored "true" gives
    // 0.
    return it == values_.end() ? defaultValue : leadingInt(it->second);
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : Value(it->second).asDouble();
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) { write(key, value ? "true" : "false"); }
void UserDefault::setIntegerForKey(const std::string& key, int value) { write(key, std::to_string(value)); }
// Widened to double, 0.1f is stored as 0.10000000149011612 and reads back as the same float.
void UserDefault::setFloatForKey(const std::string& key, float value) { write(key, doubleText(value)); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { write(key, doubleText(value)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { write(key, value); }

}  // namespace engine
