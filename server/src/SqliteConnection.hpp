#pragma once
// One SQLite connection and its prepared statements. SQLite reads `?N` itself, so the SQL
// text is prepared as it is written.

#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Connection.hpp"

namespace caucora::server {

class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement() override;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool step() override;
    void run() override;
    std::int64_t integer(int column) const override;
    std::string text(int column) const override;
    std::string blob(int column) const override;
    bool isNull(int column) const override;

    // Makes the statement ready for the next use (called by the connection's cache).
    void reset();

protected:
    void bindInteger(int index, std::int64_t value) override;
    void bindText(int index, std::string_view value) override;
    void bindBytes(int index, std::string_view bytes) override;
    void bindNullValue(int index) override;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// One open connection in WAL mode with its statement cache.
class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqlDialect dialect() const override { return SqlDialect::Sqlite; }
    Statement& prepare(std::string_view sql) override;
    void execute(const char* sql) override;
    std::int64_t changes() const override;

    // Resets every statement used since the last call, so that none keeps an old snapshot
    // open.
    void finishStatements();
    // Runs a transaction-control statement (BEGIN, COMMIT, SAVEPOINT ...), prepared once.
    void control(const char* sql);
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> cache_;
    std::vector<SqliteStatement*> used_;  // handed out since the last finishStatements()
};

}  // namespace caucora::server
