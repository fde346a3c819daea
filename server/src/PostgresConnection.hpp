#pragma once
// One PostgreSQL connection (libpqxx) and its prepared statements. The SQL is written with
// SQLite's `?N` placeholders; each text is translated to PostgreSQL's `$N` once, when it is
// first prepared on a connection. Values travel as parameters of the prepared statement in
// text form (bytes as BYTEA hex), never inside the SQL text.

#include <pqxx/connection>
#include <pqxx/result>
#include <pqxx/transaction_base>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Connection.hpp"

namespace caucora::server {

// `sql` with every `?N` outside quoted text and comments written as `$N`; `parameterCount`
// gets the highest N. A `?` without a number is refused: PostgreSQL would not know its place.
std::string postgresPlaceholders(std::string_view sql, int& parameterCount);

class PostgresConnection;

class PostgresStatement final : public Statement {
public:
    PostgresStatement(PostgresConnection& owner, std::string name, int parameterCount);

    bool step() override;
    void run() override;
    std::int64_t integer(int column) const override;
    std::string text(int column) const override;
    std::string blob(int column) const override;
    bool isNull(int column) const override;

    // Forgets the bound values and the last result.
    void reset();

protected:
    void bindInteger(int index, std::int64_t value) override;
    void bindText(int index, std::string_view value) override;
    void bindBytes(int index, std::string_view bytes) override;
    void bindNullValue(int index) override;

private:
    void execute();
    std::string& slot(int index);
    pqxx::field field(int column) const;

    PostgresConnection& owner_;
    const std::string name_;
    std::vector<std::string> values_;  // by position - 1
    std::vector<bool> bound_;          // false: NULL
    pqxx::result result_;
    bool executed_ = false;
    pqxx::result::size_type row_ = 0;  // the current row once stepped
};

// How a transaction may use the database.
enum class PostgresTransaction {
    ReadSnapshot,  // REPEATABLE READ, READ ONLY: one snapshot for the whole read
    Write,         // SERIALIZABLE: as if the writes of every process ran one after the other
    LockedWrite,   // READ COMMITTED: the write locks what it judges (SELECT … FOR UPDATE)
};

class PostgresConnection final : public Connection {
public:
    // Connects; throws DatabaseError when the database cannot be reached.
    explicit PostgresConnection(const std::string& url);
    ~PostgresConnection() override;

    SqlDialect dialect() const override { return SqlDialect::Postgres; }
    Statement& prepare(std::string_view sql) override;
    void execute(const char* sql) override;
    std::int64_t changes() const override { return changes_; }

    // The transaction that statements run in, for the time of one read or write.
    void begin(PostgresTransaction kind);
    void commit();
    // Undoes the transaction in progress, if any; never throws.
    void abandon() noexcept;
    bool usable() const;

private:
    friend class PostgresStatement;
    pqxx::result run(const std::string& name, const std::vector<const char*>& parameters);
    pqxx::transaction_base& transaction();

    std::unique_ptr<pqxx::connection> connection_;
    std::unique_ptr<pqxx::transaction_base> transaction_;  // set between begin() and commit()
    std::map<std::string, std::unique_ptr<PostgresStatement>, std::less<>> cache_;
    std::int64_t changes_ = 0;
};

}  // namespace caucora::server
