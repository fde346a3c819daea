/*
 * Runs SQL written with ?N placeholders as prepared statements on one PostgreSQL connection.
 * prepare() translates a text once and caches its statement; the bind methods store values by
 * position, and step() or run() sends them through the connection, which needs a transaction
 * opened by begin(). Rows are then read from the result the statement holds until reset(), which
 * prepare(), commit() and abandon() also call. Errors that pqxx raises while a statement runs or a
 * commit is sent pass unchanged, so that the caller can tell a conflict from a lost connection.
 */
#include "PostgresConnection.hpp"

#include <pqxx/binarystring>
#include <pqxx/except>
#include <pqxx/prepared_statement>
#include <pqxx/transaction>

#include <cctype>

namespace caucora::server {

// Scans once from left to right and copies quoted text and comments whole, so a ? inside them
// stays. For example, a = ?2 AND b = '?' becomes a = $2 AND b = '?' with parameterCount 2: the
// count is the highest number, not how many placeholders appear.
std::string postgresPlaceholders(std::string_view sql, int& parameterCount) {
    std::string out;
    out.reserve(sql.size() + 8);
    parameterCount = 0;
    size_t i = 0;
    auto copyUntil = [&](std::string_view end) {
        const size_t stop = sql.find(end, i);
        const size_t to = stop == std::string_view::npos ? sql.size() : stop + end.size();
        out.append(sql.substr(i, to - i));
        i = to;
    };
    while (i < sql.size()) {
        const char ch = sql[i];
        if (ch == '\'' || ch == '"') {
            // A doubled quote inside closes and reopens the text: the same copy handles it.
            out += ch;
            ++i;
            // The opening quote is already copied and passed; otherwise the search would find it
            // as its own end.
            copyUntil(std::string_view(&sql[i - 1], 1));
        } else if (ch == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            copyUntil("\n");
        } else if (ch == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            copyUntil("*/");
        } else if (ch == '?') {
            size_t end = i + 1;
            int number = 0;
            // The bound on number keeps it from overflowing an int, however many digits follow.
            while (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end])) && number < 100000) {
                number = number * 10 + (sql[end] - '0');
                ++end;
            }
            if (end == i + 1 || number == 0) throw DatabaseError("a placeholder without a number in: " + std::string(sql));
            out += '$';
            out.append(sql.substr(i + 1, end - i - 1));
            if (number > parameterCount) parameterCount = number;
            i = end;
        } else {
            out += ch;
            ++i;
        }
    }
    return out;
}

PostgresStatement::PostgresStatement(PostgresConnection& owner, std::string name, int parameterCount)
    : owner_(owner),
      name_(std::move(name)),
      values_(static_cast<size_t>(parameterCount)),
      bound_(static_cast<size_t>(parameterCount), false) {}

std::string& PostgresStatement::slot(int index) {
    if (index < 1 || static_cast<size_t>(index) > values_.size()) {
        throw DatabaseError("bind: no parameter " + std::to_string(index) + " in statement " + name_);
    }
    bound_[static_cast<size_t>(index - 1)] = true;
    return values_[static_cast<size_t>(index - 1)];
}

void PostgresStatement::bindInteger(int index, std::int64_t value) { slot(index) = std::to_string(value); }

void PostgresStatement::bindText(int index, std::string_view value) {
    // PostgreSQL text cannot hold a NUL character; the parameter would end there unnoticed.
    if (value.find('\0') != std::string_view::npos) throw DatabaseError("text with a NUL character cannot be stored");
    slot(index).assign(value);
}

void PostgresStatement::bindBytes(int index, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string& out = slot(index);
    out.assign("\\x");
    out.reserve(2 + bytes.size() * 2);
    // unsigned char keeps b >> 4 within 0 to 15, where a negative char would index before the
    // table. The bytes 0x0a 0xff become \x0aff.
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 0xf];
    }
}

void PostgresStatement::bindNullValue(int index) {
    // slot() checks the index but also marks it bound, so the mark is taken back afterwards.
    slot(index).clear();
    bound_[static_cast<size_t>(index - 1)] = false;
}

void PostgresStatement::execute() {
    std::vector<const char*> parameters(values_.size(), nullptr);
    for (size_t i = 0; i < values_.size(); ++i) {
        // A null pointer is sent as NULL, so a parameter that was not bound is NULL too. The
        // pointers lead into values_, which must not change before the call below returns.
        if (bound_[i]) parameters[i] = values_[i].c_str();
    }
    result_ = owner_.run(name_, parameters);
    executed_ = true;
    row_ = 0;
}

// The first call executes and stands on row 0; later calls advance and stop at the row count, so a
// call after the end returns false again and does not run the statement twice.
bool PostgresStatement::step() {
    if (!executed_) {
        execute();
    } else if (row_ < result_.size()) {
        ++row_;
    }
    return row_ < result_.size();
}

void PostgresStatement::run() {
    execute();
    // Standing past the last row makes field() refuse any read after run().
    row_ = result_.size();
}

pqxx::field PostgresStatement::field(int column) const {
    if (!executed_ || row_ >= result_.size()) throw DatabaseError("no row to read in statement " + name_);
    return result_[row_][static_cast<pqxx::row::size_type>(column)];
}

std::int64_t PostgresStatement::integer(int column) const {
    const pqxx::field f = field(column);
    // NULL reads as 0 here and as an empty string in text() and blob(); only isNull() tells them
    // apart.
    return f.is_null() ? 0 : f.as<std::int64_t>();
}

std::string PostgresStatement::text(int column) const {
    const pqxx::field f = field(column);
    return f.is_null() ? std::string() : std::string(f.c_str(), f.size());
}

std::string PostgresStatement::blob(int column) const {
    const pqxx::field f = field(column);
    return f.is_null() ? std::string() : pqxx::binarystring(f).str();
}

bool PostgresStatement::isNull(int column) const { return field(column).is_null(); }

void PostgresStatement::reset() {
    // The old strings stay in values_, but execute() ignores them while they are not marked bound.
    std::fill(bound_.begin(), bound_.end(), false);
    result_.clear();
    executed_ = false;
    row_ = 0;
}

PostgresConnection::PostgresConnection(const std::string& url) {
    try {
        connection_ = std::make_unique<pqxx::connection>(url);
    } catch (const std::exception& e) {
        // The message names the host and the reason, never the password.
        throw DatabaseError(std::string("cannot connect to PostgreSQL: ") + e.what());
    }
}

PostgresConnection::~PostgresConnection() {
    abandon();
    cache_.clear();
}

Statement& PostgresConnection::prepare(std::string_view sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        int parameters = 0;
        const std::string translated = postgresPlaceholders(sql, parameters);
        // The cache does not shrink while the connection is in use, so its size gives each new
        // statement a name of its own: s0, s1 and so on.
        std::string name = "s" + std::to_string(cache_.size());
        connection_->prepare(name, translated);
        it = cache_.emplace(std::string(sql), std::make_unique<PostgresStatement>(*this, std::move(name), parameters))
                 .first;
    } else {
        // The same object is handed out for the same text, so preparing it again drops rows still
        // being read from the earlier use.
        it->second->reset();
    }
    return *it->second;
}

pqxx::transaction_base& PostgresConnection::transaction() {
    if (!transaction_) throw DatabaseError("a statement outside a transaction");
    return *transaction_;
}

pqxx::result PostgresConnection::run(const std::string& name, const std::vector<const char*>& parameters) {
    pqxx::result result = transaction().exec_prepared(name, pqxx::prepare::make_dynamic_params(parameters));
    changes_ = static_cast<std::int64_t>(result.affected_rows());
    return result;
}

void PostgresConnection::execute(const char* sql) { transaction().exec(sql); }

void PostgresConnection::begin(PostgresTransaction kind) {
    // pqxx allows one transaction at a time on a connection, so the old one must go before a new
    // one is made.
    abandon();
    changes_ = 0;
    if (kind == PostgresTransaction::ReadSnapshot) {
        transaction_ = std::make_unique<pqxx::transaction<pqxx::repeatable_read, pqxx::read_only>>(*connection_);
    } else if (kind == PostgresTransaction::LockedWrite) {
        transaction_ = std::make_unique<pqxx::transaction<pqxx::read_committed>>(*connection_);
    } else {
        transaction_ = std::make_unique<pqxx::transaction<pqxx::serializable>>(*connection_);
    }
}

void PostgresConnection::commit() {
    auto& t = transaction();
    // If this throws, transaction_ stays set until abandon() clears it.
    t.commit();
    transaction_.reset();
    for (auto& entry : cache_) entry.second->reset();
}

void PostgresConnection::abandon() noexcept {
    try {
        if (transaction_) transaction_->abort();
    } catch (...) {
        // A broken connection is dropped by the pool; nothing else to undo.
    }
    // Outside the try, so that the transaction and the results are dropped even when abort()
    // throws.
    transaction_.reset();
    for (auto& entry : cache_) entry.second->reset();
}

bool PostgresConnection::usable() const { return connection_ && connection_->is_open(); }

}  // namespace caucora::server
