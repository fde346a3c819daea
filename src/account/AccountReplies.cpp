/*
 * Turns a server reply into account data. Both functions parse the text with
 * ServerListener::readReply and leave early when that fails, then read members by key, one into
 * the shared User and the other into a map for the caller.
 */
#include "account/AccountReplies.hpp"

#include <rapidjson/document.h>

#include "app/User.hpp"
#include "net/JsonRead.hpp"
#include "net/ServerListener.hpp"

namespace caucora {

bool storeUserRecordFromReply(const std::string& json) {
    rapidjson::Document reply;
    if (!ServerListener::readReply(json, reply)) return false;
    auto text = [&reply](const char* key) { return json::readString(reply, key); };
    // The arguments go by position and nearly all are strings, so two swapped ones would still
    // compile and land in the wrong fields.
    User::shared()->setUserDetails(kLoggedIn, text("user_id"), text("email"), text("facebook_id"),
                                   json::readInt(reply, "fb_flag") == 1, text("candidate_id"), text("party_id"),
                                   text("first_name"), text("last_name"), text("age"), text("affilation"),
                                   text("gender"), text("username"), text("state"), text("country"), text("city"),
                                   text("candidateName"));
    return true;
}

engine::ValueMap itemsFromReply(const std::string& json) {
    rapidjson::Document reply;
    if (!ServerListener::readReply(json, reply)) return {};
    engine::ValueMap items;
    // Reply names are kept as map keys, so "coins": 50 becomes items["coins"] = 50.
    for (const char* key : {"coins", "fifty_fifty", "pick_two", "skip_ques", "add_time"}) items[key] = json::readInt(reply, key);
    return items;
}

}  // namespace caucora
