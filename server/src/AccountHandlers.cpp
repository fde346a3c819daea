/*
 * Binds the account routes to the router. Each handler reads its fields from the request body,
 * hands them to `Accounts`, which does the actual work, and turns the result into a reply. Replies
 * that carry a user go through `userReply`, or through `signedInReply` when a session token goes
 * with it; those with nothing to return use a bare envelope. Bad input found here is thrown as
 * `BadRequest`.
 */
#include "Errors.hpp"
#include "Handlers.hpp"
#include "Views.hpp"

namespace caucora::server {

namespace {

// The user holds only the candidate's id, so the name is looked up for each reply. No session
// token is included.
std::string userReply(Accounts& accounts, const User& user, const char* text) {
    Reply reply(true, text);
    writeUserRecord(reply, user, accounts.candidateName(user.candidateId));
    return reply.finish();
}

// The user record with the token of the session just started.
std::string signedInReply(Accounts& accounts, const SignedIn& in, const char* text) {
    // `writeUserRecord` is shared with `userReply`, so a field added there shows up in both kinds
    // of reply.
    Reply reply(true, text);
    writeUserRecord(reply, in.user, accounts.candidateName(in.user.candidateId));
    reply.member("session_token", in.sessionToken);
    return reply.finish();
}

}  // namespace

// The handlers keep a reference to `accounts`, so it must outlive the router's use of them.
void addAccountHandlers(Router& router, Accounts& accounts) {
    // The strings are the keys clients send, spelled as they stand ("affilation", "loginwith");
    // changing one here would leave that field unread. The caller's own user id goes to
    // `registerUser` beside the form.
    router.json("/user/register", [&](const RequestBody& b, const Caller& caller) {
        Registration r;
        r.firstName = b.text("first_name");
        r.lastName = b.text("last_name");
        r.email = b.text("email");
        r.password = b.text("password");
        r.facebookId = b.text("facebook_id");
        r.candidateId = b.text("candidate_id");
        r.deviceToken = b.text("device_token");
        r.deviceType = b.text("device_type");
        r.city = b.text("city");
        r.state = b.text("state");
        r.country = b.text("country");
        r.accessToken = b.text("access_token");
        r.gender = b.text("gender");
        r.age = b.text("age");
        r.affilation = b.text("affilation");
        r.username = b.text("username");
        r.loginWith = b.text("loginwith");
        return signedInReply(accounts, accounts.registerUser(r, caller.userId), "Registered");
    });

    router.json("/user/login", [&](const RequestBody& b, const Caller&) {
        const SignedIn in =
            accounts.login(b.text("email"), b.text("password"), b.text("device_token"), b.text("device_type"));
        return signedInReply(accounts, in, "Logged in");
    });

    // `registerBit` answers whether the address can be registered, so it is the opposite of
    // `exists`: 1 for a new address, 0 for one with an account.
    router.json("/user/checkEmailExist", [&](const RequestBody& b, const Caller&) {
        const bool exists = accounts.emailExists(b.text("email"));
        return Reply(true, exists ? "This e-mail address has an account" : "New e-mail address")
            .number("registerBit", exists ? 0 : 1)
            .finish();
    });

    router.json("/user/updateProfile", [&](const RequestBody& b, const Caller& caller) {
        ProfileUpdate p;
        p.firstName = b.text("first_name");
        p.lastName = b.text("last_name");
        p.email = b.text("email");
        p.password = b.text("password");
        // Read but not passed on: a profile update does not carry the Facebook id, which
        // `/user/updateFBIdBetweenLogin` handles.
        b.text("facebook_id");
        p.candidateId = b.text("candidate_id");
        p.city = b.text("city");
        p.state = b.text("state");
        p.country = b.text("country");
        p.gender = b.text("gender");
        p.age = b.text("age");
        p.affilation = b.text("affilation");
        p.username = b.text("username");
        // Both the id named in the body and the caller's token are passed, so `updateProfile` has
        // the two to compare.
        return userReply(accounts, accounts.updateProfile(b.id("user_id"), p, caller.token), "Profile updated");
    });

    router.json("/user/updateFBIdBetweenLogin", [&](const RequestBody& b, const Caller&) {
        FacebookProfile p;
        p.facebookId = b.text("facebook_id");
        p.email = b.text("email");
        // The access token is not part of the profile; it travels to `linkFacebook` as an argument
        // of its own.
        const std::string accessToken = b.text("access_token");
        p.gender = b.text("gender");
        p.firstName = b.text("first_name");
        p.lastName = b.text("last_name");
        return userReply(accounts, accounts.linkFacebook(b.id("user_id"), p, accessToken), "Facebook account linked");
    });

    router.json("/user/facebookFriendsOfUser", [&](const RequestBody& b, const Caller&) {
        b.text("candidate_id");
        const auto friends = accounts.facebookFriends(b.id("user_id"), b.text("facebook_id"), b.text("access_token"),
                                                      readMode(b, GameMode::FullPrimary));
        Reply reply(true, friends.empty() ? "None of your friends plays yet" : "Friends");
        // The array is written even when there are no friends, so clients find `FBFriends` in
        // either case; only the text differs.
        reply.beginArray("FBFriends");
        for (const Friend& f : friends) {
            reply.beginObject()
                .member("facebook_id", f.user.facebookId)
                .member("username", f.user.username)
                .decimal("availForGame", f.available ? 1 : 0)
                .decimal("candidate_id", f.user.candidateId)
                .member("candidate_name", accounts.candidateName(f.user.candidateId))
                .endObject();
        }
        reply.endArray();
        return reply.finish();
    });

    router.json("/user/UserLogout", [&](const RequestBody& b, const Caller&) {
        // Read but not used; `logout` works from the user id and the device token.
        b.text("device_type");
        accounts.logout(b.id("user_id"), b.text("device_token"));
        return envelope(true, "Logged out");
    });

    // The key here is "userid", without the underscore the other routes use. `setPassword` returns
    // a session token, which the client needs from this reply.
    router.json("/user/setPassword", [&](const RequestBody& b, const Caller&) {
        const std::string token = accounts.setPassword(b.id("userid"), b.text("password"));
        return Reply(true, "Password set").member("session_token", token).finish();
    });

    router.json("/user/resetPassword", [&](const RequestBody& b, const Caller&) {
        accounts.requestPasswordReset(b.text("email"));
        return envelope(true, "A link to choose a new password was mailed to you");
    });

    // Changes the count of one item. The item is not named by a value but by which key of
    // `kItemNames` the body contains, and that key's value is the count. Every check comes before
    // `changeItem`, so a rejected request changes nothing.
    router.json("/user/updateUserPowers", [&](const RequestBody& b, const Caller&) {
        const std::int64_t userId = b.id("user_id");
        int found = -1;
        for (size_t i = 0; i < kItemNames.size(); ++i) {
            if (!b.value(kItemNames[i])) continue;
            // A second item key is refused rather than ignored, since one `plusminus` and one
            // change are all that a request can express.
            if (found >= 0) throw BadRequest("Name one user item only");
            found = static_cast<int>(i);
        }
        if (found < 0) throw BadRequest("Name the user item to change");
        const std::int64_t count = b.integer(kItemNames[static_cast<size_t>(found)], 0, 1000000, -1);
        // Zero passes as a count; only the negative fallback is refused.
        if (count < 0) throw BadRequest("Give the count of the user item");
        const std::string sign = b.text("plusminus");
        // Compared as text, so a missing sign or one such as "+1" is refused instead of being
        // taken for 0.
        if (sign != "0" && sign != "1") throw BadRequest("plusminus must be 0 or 1");
        // The position in `kItemNames` is cast straight to `Item`, so the names must stay in the
        // order of the enum's values; a swap would change the wrong item.
        accounts.changeItem(userId, static_cast<Item>(found), count, sign == "1");
        return envelope(true, "Updated");
    });
}

}  // namespace caucora::server
