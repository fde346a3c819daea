/*
 * Translates between User values and rows of the users table. One column list and one reader serve
 * the queries that return whole users, and one binder serves both insert and update, so the order
 * of columns, parameters and fields must agree across them. Password and Facebook token hashes
 * stay out of User and go through statements of their own. Accuracy is stored as whole hundredths,
 * and its presence is what marks a row as a bot.
 */
#include "Users.hpp"

#include <chrono>

namespace caucora::server {

namespace {

// readUser() takes these by position: id is 0, coins 15, badge 20 and bot_accuracy 21. A column
// added in the middle shifts each index after it.
constexpr const char* kColumns =
    "id, email, facebook_id, first_name, last_name, username, age, gender, affilation, city, state, country, "
    "candidate_id, device_token, device_type, coins, fifty_fifty, pick_two, skip_ques, add_time, badge, "
    "bot_accuracy";

User readUser(const Statement& s) {
    User u;
    u.id = s.integer(0);
    u.email = s.text(1);
    u.facebookId = s.text(2);
    u.firstName = s.text(3);
    u.lastName = s.text(4);
    u.username = s.text(5);
    u.age = s.text(6);
    u.gender = s.text(7);
    u.affilation = s.text(8);
    u.city = s.text(9);
    u.state = s.text(10);
    u.country = s.text(11);
    u.candidateId = static_cast<int>(s.integer(12));
    u.deviceToken = s.text(13);
    u.deviceType = s.text(14);
    // Columns 15 to 19 are coins, fifty_fifty, pick_two, skip_ques and add_time, the order of the
    // Item enum.
    for (int i = 0; i < 5; ++i) u.items[static_cast<size_t>(i)] = s.integer(15 + i);
    u.badge = s.integer(20);
    // A stored 73 becomes 0.73. NULL leaves the field unset, which makes the user a person and not
    // a bot.
    if (!s.isNull(21)) u.botAccuracy = static_cast<double>(s.integer(21)) / 100.0;
    return u;
}

const std::string kSelectUser = std::string("SELECT ") + kColumns + " FROM users WHERE ";

// The condition becomes part of the SQL text, so it must be a fixed phrase of the code; the value
// itself goes in as ?1.
std::optional<User> findOne(Connection& c, const std::string& where, const std::string& value) {
    Statement& s = c.prepare(kSelectUser + where);
    s.bind(1, value);
    if (!s.step()) return std::nullopt;
    return readUser(s);
}

// Empty texts are stored as NULL in the unique columns, so many users can have none.
std::optional<std::string> orNull(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// Binds parameters 1 to 20 in the order shared by insert and update: two identities, nine texts,
// the candidate, two device fields, five items and the badge. Returns 21, the first number left
// for the caller's own parameters.
int bindProfile(Statement& s, const User& u) {
    int i = 1;
    s.bind(i++, orNull(u.email));
    s.bind(i++, orNull(u.facebookId));
    for (const std::string* field : {&u.firstName, &u.lastName, &u.username, &u.age, &u.gender, &u.affilation,
                                     &u.city, &u.state, &u.country}) {
        s.bind(i++, *field);
    }
    s.bind(i++, u.candidateId);
    s.bind(i++, u.deviceToken);
    s.bind(i++, u.deviceType);
    for (std::int64_t item : u.items) s.bind(i++, item);
    s.bind(i++, u.badge);
    return i;
}

}  // namespace

// Whole seconds since the Unix epoch by the system clock, which can jump when the clock is set.
std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<User> findUser(Connection& c, std::int64_t id) {
    // Built once, on the first call, and reused, so a lookup by id need not join the text again.
    static const std::string sql = kSelectUser + "id = ?1";
    Statement& s = c.prepare(sql);
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return readUser(s);
}

std::optional<User> findUserByEmail(Connection& c, const std::string& email) {
    // An empty address means the user has none and is stored as NULL, so there is nobody to look
    // for.
    if (email.empty()) return std::nullopt;
    // E-mail addresses are unique in any letter case: SQLite's column compares without case,
    // PostgreSQL's unique index is on lower(email).
    return findOne(c, c.dialect() == SqlDialect::Postgres ? "lower(email) = lower(?1)" : "email = ?1", email);
}

std::optional<User> findUserByFacebookId(Connection& c, const std::string& facebookId) {
    if (facebookId.empty()) return std::nullopt;
    return findOne(c, "facebook_id = ?1", facebookId);
}

std::int64_t insertUser(Connection& c, const User& user) {
    Statement& s = c.prepare(
        "INSERT INTO users (email, facebook_id, first_name, last_name, username, age, gender, affilation, city, "
        "state, country, candidate_id, device_token, device_type, coins, fifty_fifty, pick_two, skip_ques, "
        "add_time, badge, bot_accuracy, created_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22) "
        "RETURNING id");
    // The binder fills ?1 to ?20, which leaves ?21 for the accuracy and ?22 for the creation time.
    int i = bindProfile(s, user);
    if (user.botAccuracy) {
        // Adding 0.5 rounds to the nearest hundredth before the cast cuts off the fraction. 0.29 *
        // 100 comes out just below 29 in a double and would otherwise be stored as 28.
        s.bind(i++, static_cast<std::int64_t>(*user.botAccuracy * 100.0 + 0.5));
    } else {
        s.bindNull(i++);
    }
    s.bind(i, nowSeconds());
    // RETURNING makes the insert yield a row, so the first step both inserts the user and delivers
    // the id.
    if (!s.step()) throw DatabaseError("the new user got no id");
    return s.integer(0);
}

// The accuracy and the creation time are not among the columns set here; ensureBots() updates the
// accuracy with its own statement. An id that matches no row changes nothing and raises no error.
void updateUser(Connection& c, const User& user) {
    Statement& s = c.prepare(
        "UPDATE users SET email = ?1, facebook_id = ?2, first_name = ?3, last_name = ?4, username = ?5, age = ?6, "
        "gender = ?7, affilation = ?8, city = ?9, state = ?10, country = ?11, candidate_id = ?12, "
        "device_token = ?13, device_type = ?14, coins = ?15, fifty_fifty = ?16, pick_two = ?17, skip_ques = ?18, "
        "add_time = ?19, badge = ?20 WHERE id = ?21");
    const int i = bindProfile(s, user);
    // ?21 is the id here, while the insert uses the same number for the accuracy.
    s.bind(i, user.id);
    s.run();
}

// Gives nullopt both for an unknown user and for one without a password, so a caller cannot tell
// the two apart from this result.
std::optional<std::string> passwordHash(Connection& c, std::int64_t userId) {
    Statement& s = c.prepare("SELECT password_hash FROM users WHERE id = ?1");
    s.bind(1, userId);
    if (!s.step() || s.isNull(0)) return std::nullopt;
    return s.text(0);
}

void setPasswordHash(Connection& c, std::int64_t userId, const std::string& hash) {
    Statement& s = c.prepare("UPDATE users SET password_hash = ?1 WHERE id = ?2");
    s.bind(1, hash).bind(2, userId).run();
}

std::optional<std::string> facebookTokenHash(Connection& c, std::int64_t userId) {
    Statement& s = c.prepare("SELECT facebook_token_hash FROM users WHERE id = ?1");
    s.bind(1, userId);
    // The step must come first: the column can be looked at only once there is a row.
    if (!s.step() || s.isNull(0)) return std::nullopt;
    return s.text(0);
}

void setFacebookTokenHash(Connection& c, std::int64_t userId, const std::string& hash) {
    c.prepare("UPDATE users SET facebook_token_hash = ?1 WHERE id = ?2").bind(1, hash).bind(2, userId).run();
}

// Bots are left out because they are inserted without a Facebook id, which is stored as NULL.
std::vector<User> facebookUsersExcept(Connection& c, std::int64_t userId, int limit) {
    Statement& s = c.prepare(std::string("SELECT ") + kColumns +
                             " FROM users WHERE facebook_id IS NOT NULL AND id <> ?1 ORDER BY id LIMIT ?2");
    s.bind(1, userId).bind(2, limit);
    std::vector<User> out;
    while (s.step()) out.push_back(readUser(s));
    return out;
}

// Can be run again with the same content: a known bot keeps its id and takes over the accuracy
// given now, and an unknown one is inserted. A username that appears twice in the list gives the
// same id twice.
std::vector<std::int64_t> ensureBots(Connection& c, const std::vector<Bot>& bots) {
    std::vector<std::int64_t> ids;
    for (const Bot& bot : bots) {
        // The accuracy condition keeps a person who has the same username as a bot from being
        // turned into one.
        Statement& find = c.prepare("SELECT id FROM users WHERE bot_accuracy IS NOT NULL AND username = ?1");
        find.bind(1, bot.username);
        if (find.step()) {
            const std::int64_t id = find.integer(0);
            c.prepare("UPDATE users SET bot_accuracy = ?1 WHERE id = ?2")
                .bind(1, static_cast<std::int64_t>(bot.accuracy * 100.0 + 0.5))
                .bind(2, id)
                .run();
            ids.push_back(id);
            continue;
        }
        User u;
        u.username = bot.username;
        u.botAccuracy = bot.accuracy;
        ids.push_back(insertUser(c, u));
    }
    return ids;
}

}  // namespace caucora::server
