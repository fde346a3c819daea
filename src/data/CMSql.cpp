/*
 * Runs the question store's SQL over one SQLite connection. run and queryRows take prepared
 * statements from a cache keyed by SQL text and finish with them before returning, while fetchRows
 * keeps a separate current statement that hasNext steps and fetchRowData reads. makeConnection has
 * to succeed first, since prepare refuses to work without a connection, and closeDataBase drops
 * the statements along with it. Failures are logged and kept in lastResultCode_ and
 * lastErrorMessage_.
 */
#include "data/CMSql.hpp"

#include <sqlite3.h>

#include <cstring>

#include "app/GameSlots.hpp"
#include "data/QuestionSchema.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/PrivateFile.hpp"

namespace caucora {
namespace {

// Enough for every statement the game runs; past it the cache starts again.
constexpr std::size_t kMaxCachedStatements = 32;

constexpr const char* kFailed = "failed, %d, MSG:%s";

}  // namespace

CMSql* CMSql::shared() {
    return engine::ProcessState::instance<CMSql>(kCMSqlSlot, [] { return new CMSql(); },
                                                 [](CMSql* gone) { delete gone; });
}

void CMSql::destroyInstance() {
    engine::ProcessState::destroy(kCMSqlSlot);
}

CMSql::~CMSql() { closeDataBase(); }

void CMSql::StatementFinalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

// Removes at most one trailing slash, so "/a/b/" becomes "/a/b" before the file name is added.
std::string CMSql::databasePath() {
    std::string directory = engine::FileUtils::getInstance()->getWritablePath();
    // The name carries its own separator; the writable directory usually ends with one.
    if (!directory.empty() && directory.back() == '/') directory.pop_back();
    return directory + schema::kQuestionFileName;
}

// The format must take the code as %d and then the message as %s. Call this right after the
// failing SQLite call, because sqlite3_errmsg describes the connection's latest error; with no
// connection the text comes from the code alone.
int CMSql::fail(int code, const char* format) {
    lastResultCode_ = code;
    lastErrorMessage_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    engine::log(format, code, lastErrorMessage_.c_str());
    return code;
}

int CMSql::makeConnection() {
    // Reopening is allowed: the old connection and its statements go first.
    closeDataBase();
    // Has to precede the open, which would create a missing file itself.
    engine::makePrivateDatabaseFile(databasePath());
    const int code = sqlite3_open_v2(databasePath().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        // Reported before the close, because the message is read from the handle.
        fail(code, "OPENING WRONG, %d, MSG:%s");
        sqlite3_close(db_);  // a handle is returned even on failure
        db_ = nullptr;
        return code;
    }
    lastResultCode_ = code;
    lastErrorMessage_.clear();
    installObserver();
    unasked_.invalidate();
    // The screens open and close the store around their work, a hundred times a round: a
    // close must not checkpoint (and sync) the log and delete it each time. The log stays
    // beside the file and is folded in by the automatic checkpoints as it grows.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_update_hook(db_, &CMSql::updateCallback, this);
    // Write-ahead log + NORMAL: never corrupt after a crash, no disk sync on each commit.
    executeQuery("PRAGMA journal_mode=WAL");
    executeQuery("PRAGMA synchronous=NORMAL");
    return code;
}

int CMSql::createDefaultTable() {
    const int code = run(schema::kCreateQuestionTable, {}, "CREATE TABLE FAIL %d, Msg: %s");
    // Also on files made before the index existed.
    executeQuery(schema::kCreateQuestionCategoryIndex);
    // Reports the table statement only; an index failure shows in lastResultCode_ and the log.
    return code;
}

CMSql::Statement CMSql::prepare(const std::string& sql, const char* failureFormat) {
    if (!db_) {
        fail(SQLITE_MISUSE, failureFormat);
        return nullptr;
    }
    sqlite3_stmt* raw = nullptr;
    // Only the first statement in sql is compiled, as no tail pointer is passed. The persistent
    // flag tells SQLite that the statement will be kept and reused.
    const int code = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                        &raw, nullptr);
    Statement statement(raw);
    // Empty or comment-only SQL gives SQLITE_OK with a null statement, which is turned into
    // SQLITE_MISUSE here.
    if (code != SQLITE_OK || !statement) {
        fail(code != SQLITE_OK ? code : SQLITE_MISUSE, failureFormat);
        return nullptr;
    }
    return statement;
}

int CMSql::bind(sqlite3_stmt* statement, const SqlParams& params) {
    // SQLite would treat an unbound parameter as NULL without complaint, so a count mismatch is
    // refused before anything is bound.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(statement)) {
        lastResultCode_ = SQLITE_RANGE;
        lastErrorMessage_ = "parameter count does not match the statement";
        engine::log("failed, %d, MSG:%s", lastResultCode_, lastErrorMessage_.c_str());
        return SQLITE_RANGE;
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, so params[0] goes to index 1.
        const int index = static_cast<int>(i) + 1;
        int code = SQLITE_OK;
        if (const auto* text = std::get_if<std::string>(&params[i])) {
            // SQLITE_TRANSIENT makes SQLite copy the text. fetchRows needs that, since its rows
            // are stepped later by hasNext, when the caller's params may be gone.
            code = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            code = sqlite3_bind_int64(statement, index, std::get<long long>(params[i]));
        }
        if (code != SQLITE_OK) return fail(code, kFailed);
    }
    return SQLITE_OK;
}

// The returned pointer belongs to the cache and dies when the cache is cleared, so use it before
// asking for another statement. It must be handed back reset, because SQLite refuses to bind a
// statement that is still mid-run.
sqlite3_stmt* CMSql::cachedStatement(const std::string& sql, const SqlParams& params, const char* failureFormat) {
    auto found = cache_.find(sql);
    if (found == cache_.end()) {
        Statement statement = prepare(sql, failureFormat);
        if (!statement) return nullptr;
        // With 32 texts held, a 33rd empties the cache and is then stored alone. The new statement
        // is still owned by the local variable, so the clearing does not touch it.
        if (cache_.size() >= kMaxCachedStatements) cache_.clear();
        found = cache_.emplace(sql, std::move(statement)).first;
    }
    sqlite3_stmt* statement = found->second.get();
    if (bind(statement, params) != SQLITE_OK) {
        // A failure partway may have bound earlier parameters; the statement stays cached, so they
        // are wiped.
        sqlite3_clear_bindings(statement);
        return nullptr;
    }
    return statement;
}

int CMSql::executeQuery(const std::string& sql, const SqlParams& params) {
    return run(sql, params, kFailed);
}

int CMSql::run(const std::string& sql, const SqlParams& params, const char* failureFormat) {
    sqlite3_stmt* statement = cachedStatement(sql, params, failureFormat);
    if (!statement) return lastResultCode_;
    int code = sqlite3_step(statement);
    while (code == SQLITE_ROW) code = sqlite3_step(statement);  // pragmas answer with a row
    // Resetting on success and failure alike ends the statement's hold on the database and readies
    // it for its next bind.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (code != SQLITE_DONE) return fail(code, failureFormat);
    lastResultCode_ = SQLITE_OK;
    lastErrorMessage_.clear();
    return SQLITE_OK;
}

std::vector<SqlRow> CMSql::queryRows(const std::string& sql, const SqlParams& params) {
    std::vector<SqlRow> rows;
    sqlite3_stmt* statement = cachedStatement(sql, params, kFailed);
    if (!statement) return rows;
    const int columns = sqlite3_column_count(statement);
    int code = SQLITE_OK;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        SqlRow& row = rows.emplace_back();
        row.reserve(static_cast<std::size_t>(columns));
        for (int column = 0; column < columns; ++column) {
            // The text is fetched before its byte count, because the fetch may convert the value
            // and change its length. SQL NULL becomes nullopt, whereas empty text stays an empty
            // string.
            const auto* text = sqlite3_column_text(statement, column);
            if (text) {
                row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                             static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
            } else {
                row.emplace_back(std::nullopt);
            }
        }
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (code != SQLITE_DONE) {
        fail(code, kFailed);
        // Rows read before the error are dropped, so a caller never gets a partial list. An empty
        // result can mean no matches or a failure; lastResultCode_ tells them apart.
        rows.clear();
        return rows;
    }
    lastResultCode_ = SQLITE_OK;
    return rows;
}

int CMSql::fetchRows(const std::string& sql, const SqlParams& params) {
    // The same SQL again reuses the compiled statement, rewound and given new parameters. It has
    // to be reset first, or SQLite would reject the binding.
    if (current_ && currentSql_ == sql) {
        sqlite3_reset(current_.get());
        sqlite3_clear_bindings(current_.get());
        if (const int code = bind(current_.get(), params); code != SQLITE_OK) {
            current_.reset();
            return code;
        }
        lastResultCode_ = SQLITE_OK;
        return SQLITE_OK;
    }
    // The previous query is dropped before the new one is prepared, so after a failure hasNext
    // returns false instead of serving old rows.
    current_.reset();
    Statement statement = prepare(sql, kFailed);
    if (!statement) return lastResultCode_;
    if (const int code = bind(statement.get(), params); code != SQLITE_OK) return code;
    current_ = std::move(statement);
    currentSql_ = sql;
    lastResultCode_ = SQLITE_OK;
    return SQLITE_OK;
}

// Moves to the next row, so call it once before reading the first. Stop at the first false:
// stepping a finished statement again restarts the query. False also covers an error, which fail
// records.
bool CMSql::hasNext() {
    if (!current_) return false;
    const int code = sqlite3_step(current_.get());
    if (code == SQLITE_ROW) return true;
    if (code != SQLITE_DONE) fail(code, kFailed);
    return false;
}

// Columns count from 0, and a value is readable only after hasNext has returned true.
std::optional<std::string> CMSql::fetchRowData(int column) const {
    if (!current_) return std::nullopt;
    const auto* text = sqlite3_column_text(current_.get(), column);
    if (!text) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(current_.get(), column)));
}

void CMSql::resetSt() {
    // Rewinds but keeps the bindings, so the next hasNext starts again at the first row.
    if (current_) sqlite3_reset(current_.get());
}

void CMSql::closeDataBase() {
    // Statements first: a connection with live statements cannot close.
    current_.reset();
    cache_.clear();
    unasked_.invalidate();
    // Does nothing when no connection is open, so makeConnection and the destructor can call it
    // unconditionally.
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

int CMSql::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

// SQLite switches autocommit off between BEGIN and COMMIT or ROLLBACK, hence the test for 0.
bool CMSql::isInTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

void CMSql::setStatementObserver(StatementObserver observer) {
    // Kept apart from the connection: it may be set before opening, and makeConnection installs it
    // again on each new handle.
    observer_ = std::move(observer);
    installObserver();
}

void CMSql::installObserver() {
    if (!db_) return;
    if (observer_) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &CMSql::traceCallback, this);
    } else {
        // An empty observer turns tracing off through the zero event mask.
        sqlite3_trace_v2(db_, 0, nullptr, nullptr);
    }
}

void CMSql::updateCallback(void* context, int /*operation*/, const char* /*database*/, const char* table,
                           long long /*rowid*/) {
    // context is the this pointer given to sqlite3_update_hook. SQLite calls this for each row
    // while a statement is still running, so it only passes on the change and must not use the
    // connection.
    if (table && std::strcmp(table, "question") == 0) static_cast<CMSql*>(context)->unasked_.questionTableChanged();
}

int CMSql::traceCallback(unsigned type, void* context, void* /*statement*/, void* text) {
    auto* self = static_cast<CMSql*>(context);
    if (type == SQLITE_TRACE_STMT && self->observer_ && text) {
        const char* sql = static_cast<const char*>(text);
        // Statements run by triggers arrive as "-- ..." comments; only top-level ones count.
        if (sql[0] != '-' || sql[1] != '-') self->observer_(sql);
    }
    return 0;
}

}  // namespace caucora
