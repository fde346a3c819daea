/*
 * Handles player accounts in the database: sign-up, sign-in, profile edits, Facebook links,
 * password resets, items and the badge. Input is mostly checked, and passwords hashed, before a
 * write transaction opens; inside it the player is loaded, changed and stored, and a broken rule
 * is reported by throwing Refusal. Sessions are opened and ended on the same connection as the
 * change that causes it. A new name or Facebook id also clears the cached games lists, but not
 * before the commit. A password reset takes two calls: one stores a token's digest and mails the
 * token, the other redeems it.
 */
#include "Accounts.hpp"

#include <algorithm>
#include <cctype>

#include "Errors.hpp"
#include "GameStore.hpp"
#include "RequestBody.hpp"
#include "Sessions.hpp"

namespace caucora::server {

namespace {

// The reset mail promises "within one hour" in its text, so the two must change together.
constexpr std::int64_t kResetLinkSeconds = 3600;
// Largest step of one changeItem() call; it also keeps the sum there far from overflowing 64 bits.
constexpr std::int64_t kMaxItemChange = 100000;
constexpr int kMaxFriends = 200;

// The limit is inclusive: with kMaxFieldLength at 100, a value of size 100 passes and 101 is
// refused. Empty values pass, so a required field needs its own check.
void checkField(const std::string& value, const char* what) {
    if (value.size() > kMaxFieldLength) {
        throw Refusal(std::string(what) + " is limited to " + std::to_string(kMaxFieldLength) + " characters");
    }
}

// For callers that must have a password. registerUser() checks only the length, because a sign-up
// may come without one.
void checkPassword(const std::string& password) {
    if (password.empty()) throw Refusal("Please enter a password");
    if (password.size() > kMaxPasswordLength) throw Refusal("The password is too long");
}

// Builds a name from what the player gave: "Ann" with "Lee" gives "Ann L.", "Ann" alone stays
// "Ann", and with no first name a player with id 42 becomes "Player 42", even if a last name is
// known. The last case needs the id, so a new player must be inserted first.
std::string defaultUsername(const User& u) {
    if (!u.username.empty()) return u.username;
    if (!u.firstName.empty()) return u.lastName.empty() ? u.firstName : u.firstName + " " + u.lastName.substr(0, 1) + ".";
    return "Player " + std::to_string(u.id);
}

}  // namespace

bool isPlausibleEmail(const std::string& email) {
    if (email.size() < 3 || email.size() > 254) return false;
    const auto at = email.find('@');
    // The second search starts after the first "@", so a second one anywhere refuses the address,
    // as does an empty part before it.
    if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) return false;
    const std::string domain = email.substr(at + 1);
    const auto dot = domain.find('.');
    // The domain "b.c" passes; "b", ".c" and "b." do not. An empty domain has no dot, so it is
    // refused before back() is called, which needs at least one character.
    if (dot == std::string::npos || dot == 0 || domain.back() == '.') return false;
    return std::none_of(email.begin(), email.end(), [](char ch) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters without this cast. With it, non-ASCII letters pass.
        const auto c = static_cast<unsigned char>(ch);
        return c <= 0x20 || c == 0x7f || c == '<' || c == '>' || c == '"' || c == '\\' || c == ',' || c == ';';
    });
}

// Apart from publicUrl, which is moved in, only references are kept, so the database, caches,
// content, hasher and outbox must outlive this object.
Accounts::Accounts(Database& db, SessionCache& sessions, const Content& content, const PasswordHasher& hasher,
                   MailOutbox& outbox, std::string publicUrl, GamesListCache& lists)
    : db_(db),
      sessions_(sessions),
      content_(content),
      hasher_(hasher),
      outbox_(outbox),
      publicUrl_(std::move(publicUrl)),
      lists_(lists) {}

// An unknown id gives an empty string, not an error.
std::string Accounts::candidateName(int candidateId) const {
    const Candidate* c = content_.candidate(candidateId);
    return c ? c->name : std::string();
}

// Bots are stored as users too but are answered as if they did not exist, so methods that load the
// player through here cannot change one.
User Accounts::requireUser(Connection& c, std::int64_t userId) {
    auto user = findUser(c, userId);
    if (!user || user->isBot()) throw Refusal("No such user");
    return *user;
}

User Accounts::user(std::int64_t userId) {
    return db_.read([&](Connection& c) { return requireUser(c, userId); });
}

// Changes only the User in memory; the caller must store it with updateUser() when this returns
// true. An empty id, or the one already linked, returns false and leaves everything alone, so
// callers also keep the stored token digest in that case.
bool Accounts::linkFacebookId(Connection& c, User& user, const std::string& facebookId) {
    if (facebookId.empty() || user.facebookId == facebookId) return false;
    checkField(facebookId, "The Facebook id");
    auto holder = findUserByFacebookId(c, facebookId);
    if (holder && holder->id != user.id) throw Refusal("This Facebook account is linked to another player");
    user.facebookId = facebookId;
    // Opponents' lists show the Facebook id.
    c.afterCommit([this] { lists_.forgetAll(); });
    return true;
}

namespace {
// The digest kept of a Facebook access token; empty for none, which proves nothing later.
std::string accessTokenDigest(const std::string& accessToken) {
    return accessToken.empty() ? std::string() : tokenDigest(accessToken);
}
}  // namespace

// Checks the whole form first, then either signs in the player who already holds the Facebook id
// or creates a new one. Both ways end with a new session, opened in the same transaction.
SignedIn Accounts::registerUser(const Registration& r, std::optional<std::int64_t> callerId) {
    std::int64_t candidate = 0;
    if (!parseDecimal(r.candidateId, candidate) || !content_.isRunning(candidate)) {
        throw Refusal("Please choose one of the running candidates");
    }
    for (const std::string* f : {&r.firstName, &r.lastName, &r.city, &r.state, &r.country, &r.gender, &r.age,
                                 &r.affilation, &r.username, &r.deviceToken, &r.deviceType}) {
        checkField(*f, "A profile field");
    }
    const bool withFacebook = r.loginWith == "1";
    // An empty loginWith counts as "0", a sign-up by e-mail.
    if (!withFacebook && r.loginWith != "0" && !r.loginWith.empty()) throw BadRequest("loginwith must be 0 or 1");
    if (withFacebook && r.facebookId.empty()) throw Refusal("The Facebook login did not give an id");
    if (!withFacebook && !isPlausibleEmail(r.email)) throw Refusal("Please enter a valid e-mail address");
    // A Facebook sign-up may leave the e-mail out, but one that is given must still be plausible.
    if (!r.email.empty() && !isPlausibleEmail(r.email)) throw Refusal("Please enter a valid e-mail address");
    if (r.password.size() > kMaxPasswordLength) throw Refusal("The password is too long");
    checkField(r.accessToken, "The access token");
    // Hashing is slow, so it happens before the write transaction. An empty hash marks a sign-up
    // without a password.
    std::string hash = r.password.empty() ? std::string() : hasher_.hash(r.password);
    const std::string accessDigest = accessTokenDigest(r.accessToken);

    return db_.write([&](Connection& c) {
        if (withFacebook) {
            // The Facebook way in is also the way back in: a known Facebook id logs that player in.
            // It needs proof that the sender is that player: their session, or the access
            // token that was given when the id was linked.
            if (auto existing = findUserByFacebookId(c, r.facebookId)) {
                if (existing->isBot()) throw Refusal("No such user");
                const auto stored = facebookTokenHash(c, existing->id);
                // An empty digest must not match anything; otherwise a request without an access
                // token could count as proof.
                const bool sameToken = !accessDigest.empty() && stored && *stored == accessDigest;
                // callerId is optional, and an empty one differs from every id, so a request
                // without a session needs the matching token.
                if (callerId != existing->id && !sameToken) {
                    throw Refusal("This Facebook account is linked to another player");
                }
                // A session proves the player, so a renewed access token becomes the proof.
                if (callerId == existing->id && !accessDigest.empty()) setFacebookTokenHash(c, existing->id, accessDigest);
                // For a known player only the candidate and the device are taken from the form;
                // the name, e-mail, password and other profile fields sent along are ignored.
                existing->candidateId = static_cast<int>(candidate);
                existing->deviceToken = r.deviceToken;
                existing->deviceType = r.deviceType;
                updateUser(c, *existing);
                return SignedIn{*existing, openSession(c, existing->id)};
            }
        }
        // Reached by both kinds of sign-up, so a new Facebook id with an e-mail that is already in
        // use is refused, not joined to that account.
        if (findUserByEmail(c, r.email)) throw Refusal("An account with this e-mail address already exists");
        User u;
        u.email = r.email;
        u.facebookId = withFacebook ? r.facebookId : std::string();
        checkField(u.facebookId, "The Facebook id");
        u.firstName = r.firstName;
        u.lastName = r.lastName;
        u.username = r.username;
        u.age = r.age;
        u.gender = r.gender;
        u.affilation = r.affilation;
        u.city = r.city;
        u.state = r.state;
        u.country = r.country;
        u.candidateId = static_cast<int>(candidate);
        u.deviceToken = r.deviceToken;
        u.deviceType = r.deviceType;
        // The coins come first, then the four kinds of SuperPack: 100, 3, 3, 3, 3. changeItem()
        // indexes the same list by the value of Item, so the order must match that enum.
        u.items = {kStartingCoins, kStartingPacks, kStartingPacks, kStartingPacks, kStartingPacks};
        u.id = insertUser(c, u);
        // The default name can contain the id, which exists only after insertUser(), hence the
        // second store.
        if (u.username.empty()) {
            u.username = defaultUsername(u);
            updateUser(c, u);
        }
        // Without a stored hash login() refuses the account; setPassword(), updateProfile() or a
        // mailed reset can add one later.
        if (!hash.empty()) setPasswordHash(c, u.id, hash);
        if (withFacebook && !accessDigest.empty()) setFacebookTokenHash(c, u.id, accessDigest);
        return SignedIn{u, openSession(c, u.id)};
    });
}

// Works in three steps: read the user and hash, verify the password, then store the device and
// open a session. An unknown e-mail, an account without a password, a wrong password and an
// overlong one all get the same answer.
SignedIn Accounts::login(const std::string& email, const std::string& password, const std::string& deviceToken,
                     const std::string& deviceType) {
    checkField(deviceToken, "The device token");
    checkField(deviceType, "The device type");
    if (password.size() > kMaxPasswordLength) throw Refusal("Wrong e-mail address or password");
    auto found = db_.read([&](Connection& c) -> std::optional<std::pair<User, std::string>> {
        auto user = findUserByEmail(c, email);
        if (!user) return std::nullopt;
        auto hash = passwordHash(c, user->id);
        if (!hash) return std::nullopt;
        return std::make_pair(*user, *hash);
    });
    // Verify outside the transaction: the slow hash must not hold a connection's snapshot.
    if (!found || !hasher_.verify(found->second, password)) throw Refusal("Wrong e-mail address or password");
    return db_.write([&](Connection& c) {
        // The player is loaded again because the record may have changed, or gone, while the
        // password was verified; storing the earlier copy could undo such a change.
        User u = requireUser(c, found->first.id);
        u.deviceToken = deviceToken;
        u.deviceType = deviceType;
        updateUser(c, u);
        return SignedIn{u, openSession(c, u.id)};
    });
}

bool Accounts::emailExists(const std::string& email) {
    if (!isPlausibleEmail(email)) throw Refusal("Please enter a valid e-mail address");
    return db_.read([&](Connection& c) { return findUserByEmail(c, email).has_value(); });
}

// Replaces the whole profile with the form's values, so an empty field other than those checked
// below erases the old text. The candidate is the exception: an empty id keeps the current one.
User Accounts::updateProfile(std::int64_t userId, const ProfileUpdate& p, const std::string& sessionToken) {
    for (const std::string* f : {&p.firstName, &p.lastName, &p.city, &p.state, &p.country, &p.gender, &p.age,
                                 &p.affilation, &p.username}) {
        checkField(*f, "A profile field");
    }
    if (p.username.empty()) throw Refusal("Please enter a user name");
    if (!isPlausibleEmail(p.email)) throw Refusal("Please enter a valid e-mail address");
    checkPassword(p.password);
    std::int64_t candidate = 0;
    // Any known candidate is accepted here, while registerUser() asks for a running one.
    if (!p.candidateId.empty() && (!parseDecimal(p.candidateId, candidate) || !content_.candidate(candidate))) {
        throw Refusal("Unknown candidate");
    }
    const std::string hash = hasher_.hash(p.password);
    // The form sends the password every time; only a new one ends the other sessions.
    const auto oldHash = db_.read([&](Connection& c) { return passwordHash(c, userId); });
    // Verified before the write transaction because it is slow. An account that had no password
    // counts as changed.
    const bool passwordChanged = !oldHash || !hasher_.verify(*oldHash, p.password);
    return db_.write([&](Connection& c) {
        User u = requireUser(c, userId);
        auto holder = findUserByEmail(c, p.email);
        // Finding the player's own record is fine: it means the e-mail stays the same.
        if (holder && holder->id != u.id) throw Refusal("An account with this e-mail address already exists");
        // Opponents' lists show the name; renames are rare, so every list goes.
        if (u.username != p.username) c.afterCommit([this] { lists_.forgetAll(); });
        u.email = p.email;
        u.firstName = p.firstName;
        u.lastName = p.lastName;
        u.username = p.username;
        u.age = p.age;
        u.gender = p.gender;
        u.affilation = p.affilation;
        u.city = p.city;
        u.state = p.state;
        u.country = p.country;
        // Still 0 when the form sent no candidate.
        if (candidate > 0) u.candidateId = static_cast<int>(candidate);
        // The form always sends an empty Facebook id; it never unlinks an account.
        updateUser(c, u);
        setPasswordHash(c, u.id, hash);
        if (passwordChanged) endSessions(c, sessions_, u.id, sessionToken);
        return u;
    });
}

// Links the Facebook id and fills gaps in the profile from it. A different id replaces the one
// linked before, unless another player holds it.
User Accounts::linkFacebook(std::int64_t userId, const FacebookProfile& p, const std::string& accessToken) {
    if (p.facebookId.empty()) throw Refusal("The Facebook login did not give an id");
    for (const std::string* f : {&p.gender, &p.firstName, &p.lastName}) checkField(*f, "A profile field");
    checkField(accessToken, "The access token");
    return db_.write([&](Connection& c) {
        User u = requireUser(c, userId);
        // The digest is stored only with a new link. Calling again with the same id and another
        // access token keeps the old proof.
        if (linkFacebookId(c, u, p.facebookId)) setFacebookTokenHash(c, u.id, accessTokenDigest(accessToken));
        // Facebook fills only what the player has not entered.
        if (u.email.empty() && isPlausibleEmail(p.email) && !findUserByEmail(c, p.email)) u.email = p.email;
        if (u.firstName.empty()) u.firstName = p.firstName;
        if (u.lastName.empty()) u.lastName = p.lastName;
        if (u.gender.empty()) u.gender = p.gender;
        updateUser(c, u);
        return u;
    });
}

// Runs as a write because it may also link the caller. That happens only when the player has no
// Facebook id yet; a different id sent by a linked player is ignored.
std::vector<Friend> Accounts::facebookFriends(std::int64_t userId, const std::string& facebookId,
                                              const std::string& accessToken, GameMode mode) {
    checkField(accessToken, "The access token");
    return db_.write([&](Connection& c) {
        User u = requireUser(c, userId);
        if (u.facebookId.empty() && !facebookId.empty() && linkFacebookId(c, u, facebookId)) {
            updateUser(c, u);
            setFacebookTokenHash(c, u.id, accessTokenDigest(accessToken));
        }
        std::vector<Friend> friends;
        // Every player linked to Facebook is a friend of every other one on this server.
        for (User& other : facebookUsersExcept(c, userId, kMaxFriends)) {
            // A friend is unavailable while the two have an open game in this mode; games in
            // another mode do not count.
            const bool available = !haveOpenGame(c, userId, other.id, mode);
            friends.push_back({std::move(other), available});
        }
        return friends;
    });
}

// Given device "A" while "B" is stored, "B" keeps its notifications although its session ends too.
// An empty token clears whichever device is stored.
void Accounts::logout(std::int64_t userId, const std::string& deviceToken) {
    db_.write([&](Connection& c) {
        User u = requireUser(c, userId);
        // Only the device that logs out stops receiving this player's notifications.
        if (deviceToken.empty() || u.deviceToken == deviceToken) {
            u.deviceToken.clear();
            updateUser(c, u);
        }
        endSessions(c, sessions_, u.id);
    });
}

std::string Accounts::setPassword(std::int64_t userId, const std::string& password) {
    checkPassword(password);
    const std::string hash = hasher_.hash(password);
    return db_.write([&](Connection& c) {
        requireUser(c, userId);
        setPasswordHash(c, userId, hash);
        // The old sessions must end before the new one opens, or the fresh token would be ended
        // with them.
        endSessions(c, sessions_, userId);
        return openSession(c, userId);
    });
}

// Only the digest of the token is stored; the token itself goes out in the mail and cannot be read
// back from the table.
void Accounts::requestPasswordReset(const std::string& email) {
    if (!isPlausibleEmail(email)) throw Refusal("Please enter a valid e-mail address");
    const std::string token = randomToken();
    const std::string address = db_.write([&](Connection& c) {
        auto u = findUserByEmail(c, email);
        if (!u) throw Refusal("No account uses this e-mail address");
        // Removes this player's earlier tokens, so only the newest link works, and clears out
        // everyone's expired ones on the way.
        c.prepare("DELETE FROM reset_tokens WHERE user_id = ?1 OR expires_at < ?2").bind(1, u->id).bind(2, nowSeconds()).run();
        c.prepare("INSERT INTO reset_tokens (token_hash, user_id, expires_at) VALUES (?1, ?2, ?3)")
            .bind(1, tokenDigest(token))
            .bind(2, u->id)
            .bind(3, nowSeconds() + kResetLinkSeconds)
            .run();
        return u->email;
    });
    // Sent after the transaction has returned, so the link is not mailed before its token is
    // stored. It goes to the e-mail held in the account, not to the text as typed.
    outbox_.send(address, "Choose a new Caucora password",
                 "Someone asked to reset the password of your Caucora account.\n"
                 "To choose a new password, open this link within one hour:\n\n" +
                     publicUrl_ + "/user/reset_password?token=" + token +
                     "\n\nIf you did not ask for this, ignore this message; your password stays as it is.");
}

bool Accounts::resetPassword(const std::string& token, const std::string& password) {
    checkPassword(password);
    // A malformed token is turned away here, before the slow hash and the database are used.
    if (token.size() != 64 || !std::all_of(token.begin(), token.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); })) {
        return false;
    }
    const std::string hash = hasher_.hash(password);
    return db_.write([&](Connection& c) {
        // The bound is inclusive: a token stored at second 1000 expires at 4600 and still works in
        // that second, but not at 4601.
        Statement& find = c.prepare("SELECT user_id FROM reset_tokens WHERE token_hash = ?1 AND expires_at >= ?2");
        find.bind(1, tokenDigest(token)).bind(2, nowSeconds());
        if (!find.step()) return false;
        const std::int64_t userId = find.integer(0);
        setPasswordHash(c, userId, hash);
        // Deleting the tokens along with the password change is what makes the link work once.
        c.prepare("DELETE FROM reset_tokens WHERE user_id = ?1").bind(1, userId).run();
        endSessions(c, sessions_, userId);
        return true;
    });
}

void Accounts::changeItem(std::int64_t userId, Item item, std::int64_t count, bool add) {
    if (count < 0 || count > kMaxItemChange) throw Refusal("The count is out of range");
    db_.write([&](Connection& c) {
        User u = requireUser(c, userId);
        std::int64_t& value = u.items[static_cast<size_t>(item)];
        // Results are clamped, not refused: taking 50 from 30 leaves 0, and adding stops at
        // kMaxItemCount. Callers are not told that part of the count was dropped.
        value = add ? std::min(kMaxItemCount, value + count) : std::max<std::int64_t>(0, value - count);
        updateUser(c, u);
    });
}

void Accounts::resetBadge(std::int64_t userId) {
    db_.write([&](Connection& c) {
        User u = requireUser(c, userId);
        u.badge = 0;
        updateUser(c, u);
    });
}

}  // namespace caucora::server
