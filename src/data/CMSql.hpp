#pragma once
// The question store's database: one connection to the question file in the writable
// directory and one current statement, the cursor through which a caller walks a query.
//
// Every value that goes into a statement is bound as a parameter (`?` in the text, a
// SqlParam in `params`), never pasted into the text. Failures are logged with the result code
// and SQLite's message and are kept as the last result; nothing is thrown.
//
// The file runs in write-ahead-log mode with synchronous=NORMAL: a crash of the app or of the
// device never corrupts it (at worst a power cut forgets the last few commits: asked flags or
// a batch of a download that is repeated), and no commit waits for the disk to sync. Closing
// the connection leaves the log in place, unsynced, for the next connection to go on with.
//
// Statements run through executeQuery and queryRows are prepared once per connection and
// reused, so a batch written many times is compiled once; fetchRows reuses the current
// statement when it is asked for the same query again.
//
// The store also keeps the pick's pool of unasked questions (UnaskedQuestions.hpp) and tells
// it of every change to the question table.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "data/UnaskedQuestions.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace caucora {

// A value bound to one `?` of a statement: text or integer.
using SqlParam = std::variant<std::string, long long>;
using SqlParams = std::vector<SqlParam>;
// One result row; nullopt stands for SQL NULL.
using SqlRow = std::vector<std::optional<std::string>>;

class CMSql {
public:
    // SQLite's success code, which every operation returning a result code uses.
    static constexpr int kOk = 0;

    static CMSql* shared();
    // Closes the connection and forgets the singleton (tests start from a fresh process state).
    static void destroyInstance();

    CMSql(const CMSql&) = delete;
    CMSql& operator=(const CMSql&) = delete;
    ~CMSql();

    // Opens (creating it if absent) the question file, closing a connection already open.
    // Returns SQLite's result code; logs "OPENING WRONG, %d, MSG:%s" on failure.
    int makeConnection();
    bool isConnected() const { return db_ != nullptr; }
    // The full path of the question file.
    static std::string databasePath();

    // Creates the question table. On a file that has it the statement fails: that is logged
    // as "CREATE TABLE FAIL %d, Msg: %s" and is harmless. Returns the table statement's code.
    int createDefaultTable();

    // Runs a statement that returns no rows. Logs "failed, %d, MSG:%s" on error.
    int executeQuery(const std::string& sql, const SqlParams& params = {});
    // Runs a query and returns all its rows, leaving the current statement alone.
    std::vector<SqlRow> queryRows(const std::string& sql, const SqlParams& params = {});

    // Prepares a query as the new current statement (the previous one is finalized).
    int fetchRows(const std::string& sql, const SqlParams& params = {});
    // Steps the current statement: true while a row is available.
    bool hasNext();
    // The text of a column of the current row; nullopt for SQL NULL or no row.
    std::optional<std::string> fetchRowData(int column) const;
    // Rewinds the current statement.
    void resetSt();

    void closeDataBase();

    // Rows changed by the last statement run.
    int changes() const;
    // True between BEGIN and its COMMIT or ROLLBACK (SQLite may roll back by itself on
    // some failures, such as a full disk).
    bool isInTransaction() const;
    int getLastResultCode() const { return lastResultCode_; }
    const std::string& getLastErrorMessage() const { return lastErrorMessage_; }

    // Called with the text of every statement as it starts running (each run of a reused
    // statement counts); for diagnostics and tests. An empty function removes it.
    using StatementObserver = std::function<void(const std::string& sql)>;
    void setStatementObserver(StatementObserver observer);

    // The pick's pool; emptied whenever the connection opens or closes.
    UnaskedQuestions& unaskedQuestions() { return unasked_; }

private:
    CMSql() = default;

    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    // Prepares `sql` (or takes it from the cache), binds `params`; nullptr on failure.
    sqlite3_stmt* cachedStatement(const std::string& sql, const SqlParams& params, const char* failureFormat);
    Statement prepare(const std::string& sql, const char* failureFormat);
    int run(const std::string& sql, const SqlParams& params, const char* failureFormat);
    int bind(sqlite3_stmt* statement, const SqlParams& params);
    int fail(int code, const char* format);
    void installObserver();
    static int traceCallback(unsigned type, void* context, void* statement, void* text);
    static void updateCallback(void* context, int operation, const char* database, const char* table,
                               long long rowid);

    sqlite3* db_ = nullptr;  // owned; closed by closeDataBase
    Statement current_;
    std::string currentSql_;  // the text current_ was prepared from
    std::unordered_map<std::string, Statement> cache_;
    StatementObserver observer_;
    UnaskedQuestions unasked_;
    int lastResultCode_ = 0;
    std::string lastErrorMessage_;
};

}  // namespace caucora
