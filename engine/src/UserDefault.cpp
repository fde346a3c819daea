#include "engine/UserDefault.hpp"

#include <sqlite3.h>

#include <cstdio>

#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/PrivateFile.hpp"
#include "engine/Value.hpp"

namespace engine {
namespace {

UserDefault* theStore = nullptr;

bool exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    log("UserDefault: %s", message ? message : "error");
    sqlite3_free(message);
    return false;
}

std::string doubleText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!theStore) theStore = new UserDefault(FileUtils::getInstance()->getWritablePath() + kFileName);
    return theStore;
}

void UserDefault::destroyInstance() {
    delete theStore;
    theStore = nullptr;
}

UserDefault::UserDefault(const std::string& path) {
    makePrivateDatabaseFile(path);  // the store holds the player's e-mail address and ids
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        log("UserDefault: cannot open %s: %s; settings are kept in memory only", path.c_str(),
            db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // WAL with FULL sync: each committed write is on disk before the call returns.
    if (!exec(db_, "PRAGMA journal_mode=WAL;") || !exec(db_, "PRAGMA synchronous=FULL;") ||
        !exec(db_, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);")) {
        log("UserDefault: %s is unusable; settings are kept in memory only", path.c_str());
        sqlite3_close(db_);
        db_ = nullptr;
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
    sqlite3_finalize(select);
}

UserDefault::~UserDefault() { sqlite3_close(db_); }

void UserDefault::write(const std::string& key, const std::string& text) {
    values_[key] = text;
    if (!db_) return;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2);", -1, &statement,
                           nullptr) != SQLITE_OK) {
        log("UserDefault: %s", sqlite3_errmsg(db_));
        return;
    }
    sqlite3_bind_text(statement, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(statement) != SQLITE_DONE) log("UserDefault: cannot store a value: %s", sqlite3_errmsg(db_));
    sqlite3_finalize(statement);
}

void UserDefault::deleteValueForKey(const std::string& key) {
    values_.erase(key);
    if (!db_) return;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1;", -1, &statement, nullptr) != SQLITE_OK) return;
    sqlite3_bind_text(statement, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : Value(it->second).asBool();
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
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
void UserDefault::setFloatForKey(const std::string& key, float value) { write(key, doubleText(value)); }
void UserDefault::setDoubleForKey(const std::string& key, double value) { write(key, doubleText(value)); }
void UserDefault::setStringForKey(const std::string& key, const std::string& value) { write(key, value); }

}  // namespace engine
