/*
 * Builds the JSON bodies of server requests from a caller's value map. The request kind picks a
 * member list in accountRequestBody or gameRequestBody, and writeBody walks that list in order,
 * taking each value from the map, the edition, the platform or the stored settings. Values go out
 * as JSON strings, numbers included, except for a raw member, whose text is inserted as JSON. User
 * powers stand apart: their body is built by userPowersBody and passed through gameRequestBody as
 * it is. A kind that a function does not handle gives nullopt, which differs from an empty body.
 */
#include "net/RequestBody.hpp"

#include <rapidjson/encodings.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <initializer_list>
#include <string_view>

#include "app/StoredKeys.hpp"
#include "app/Utility.hpp"
#include "engine/UserDefault.hpp"
#include "engine/Utf8.hpp"
#include "net/ServerRequest.hpp"

namespace caucora {
namespace {

// Where a member's value comes from.
enum class Source {
    Key,            // the caller's map, under `key`
    AppId,          // the edition's id
    DeviceType,     // "0" on Android, "1" elsewhere
    BuildNumber,    // stored "KeyBuildNumber"
    VersionNumber,  // stored "KeyAppVersionNumber"
    RawJsonKey,     // the caller's map, under `key`, inserted as JSON text
};

// One member of a body. `key` must be set for Key and RawJsonKey, since writeBody turns it into a
// string for the lookup; the other sources leave it null and never read it. The pointers are not
// owned, so they must point to text that outlives the list, such as literals.
struct Member {
    const char* name;
    Source source;
    const char* key = nullptr;
};

// The name sent comes first and the map key second. They often differ: "facebook_id" is filled
// from "id", and "password" from "Password".
Member fromKey(const char* name, const char* key) { return {name, Source::Key, key}; }
const Member kAppId{"appid", Source::AppId};
// The same value as kAppId under another name; only the parties and candidates request sends it.
const Member kPartyId{"party_id", Source::AppId};
const Member kDeviceType{"device_type", Source::DeviceType};
const Member kBuildNumber{"build_number", Source::BuildNumber};
const Member kVersionNumber{"version_number", Source::VersionNumber};

using Members = std::initializer_list<Member>;

// The ids are text because they are written as JSON strings like the other values.
std::string appIdText() { return Utility::isRepublicanApp() ? "1" : "2"; }

std::string storedText(const char* key) { return engine::UserDefault::getInstance()->getStringForKey(key); }

// Tells whether the re-encoding in writeString and writeKey can be skipped. Empty text counts as
// ASCII.
bool isAscii(std::string_view text) {
    // The bytes are read as unsigned: where plain char is signed, those from 0x80 up would be
    // negative and pass as ASCII.
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

using AsciiWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>>;

void writeString(AsciiWriter& writer, const std::string& text) {
    if (isAscii(text)) {
        writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        return;
    }
    // Re-encoding replaces every malformed sequence, so the writer's transcoding cannot fail.
    const std::string clean = engine::encodeUtf8(engine::decodeUtf8(text));
    writer.String(clean.data(), static_cast<rapidjson::SizeType>(clean.size()));
}

// For member names that come from a caller and may hold any bytes. The fixed names in the lists
// are ASCII literals, so writeBody hands them to the writer directly.
void writeKey(AsciiWriter& writer, const std::string& name) {
    const std::string clean = isAscii(name) ? name : engine::encodeUtf8(engine::decodeUtf8(name));
    writer.Key(clean.data(), static_cast<rapidjson::SizeType>(clean.size()));
}

// Writes one object with the members in list order. A map key that is absent gives "" instead of
// dropping the member, so each listed name is present in the body. For example, kAppId followed by
// fromKey("email", "email") with no email in the map gives {"appid":"1","email":""} in the
// Republican edition. The list is read only during the call and must not be kept, because its
// array ends with the caller's expression.
std::string writeBody(const engine::ValueMap& values, Members members) {
    rapidjson::StringBuffer buffer;
    AsciiWriter writer(buffer);
    writer.StartObject();
    for (const Member& member : members) {
        writer.Key(member.name);
        switch (member.source) {
            case Source::Key: writeString(writer, requestValueText(values, member.key)); break;
            case Source::AppId: writeString(writer, appIdText()); break;
            case Source::DeviceType: writeString(writer, Utility::isAndroid ? "0" : "1"); break;
            case Source::BuildNumber: writeString(writer, storedText(keys::kBuildNumber)); break;
            case Source::VersionNumber: writeString(writer, storedText(keys::kAppVersionNumber)); break;
            case Source::RawJsonKey: {
                const std::string raw = requestValueText(values, member.key);
                // An absent statistic still leaves the body valid JSON.
                if (raw.empty()) {
                    writer.String("");
                } else {
                    // Inserted without quotes and without a check, so the caller must supply one
                    // complete JSON value, or the whole body stops being valid. The type argument
                    // only tells the writer what kind of value to expect; it converts nothing.
                    writer.RawValue(raw.data(), raw.size(), rapidjson::kArrayType);
                }
                break;
            }
        }
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

// An absent key and an empty value both read as "", so callers cannot tell them apart here. Values
// of other types are sent as whatever text asString gives.
std::string requestValueText(const engine::ValueMap& values, const std::string& key) {
    const auto found = values.find(key);
    if (found == values.end()) return {};
    return found->second.asString();
}

// Handles the kinds about the account and the user's profile. nullopt says only that the kind is
// not in this switch; missing values never cause it, they are sent as "".
std::optional<std::string> accountRequestBody(const engine::ValueMap& values, int kind) {
    switch (kind) {
        case kRequestRegister:
            // The keys on the right are matched exactly, including case: a caller that stores
            // "password" instead of "Password" would send an empty one without any error.
            return writeBody(values, {fromKey("first_name", "first_name"), fromKey("last_name", "last_name"),
                                      fromKey("email", "email"), fromKey("password", "Password"),
                                      fromKey("facebook_id", "id"), kAppId, fromKey("candidate_id", "Candidate_ID"),
                                      fromKey("device_token", "Device_Token"), kDeviceType, fromKey("city", "City"),
                                      fromKey("state", "State"), fromKey("country", "Country"),
                                      fromKey("access_token", "FB_ACCESS_TOKEN"), fromKey("gender", "gender"),
                                      fromKey("age", "age"), fromKey("affilation", "affilation"),
                                      fromKey("username", "username"), fromKey("loginwith", "loginwith"), kBuildNumber,
                                      kVersionNumber});
        case kRequestLogin:
            return writeBody(values, {fromKey("email", "email"), fromKey("password", "Password"), kAppId,
                                      fromKey("device_token", "Device_Token"), kDeviceType, kBuildNumber,
                                      kVersionNumber});
        case kRequestGetPartiesCandidates: return writeBody(values, {kPartyId, kBuildNumber, kVersionNumber});
        case kRequestUpdateFBIdBetweenLogin:
            return writeBody(values, {fromKey("user_id", "User_ID"), fromKey("facebook_id", "id"), kAppId,
                                      fromKey("email", "email"), fromKey("access_token", "FB_ACCESS_TOKEN"),
                                      fromKey("gender", "gender"), fromKey("first_name", "first_name"),
                                      fromKey("last_name", "last_name"), kBuildNumber, kVersionNumber});
        case kRequestFacebookFriendsOfUser:
            return writeBody(values, {fromKey("user_id", "User_ID"), fromKey("candidate_id", "Candidate_ID"), kAppId,
                                      fromKey("access_token", "FB_ACCESS_TOKEN"), fromKey("game_mode", "game_mode"),
                                      fromKey("facebook_id", "id"), kBuildNumber, kVersionNumber});
        case kRequestUpdateProfile:
            // Nearly the registration list: the user's id is added, while the device token, device
            // type, access token and "loginwith" are left out.
            return writeBody(values, {fromKey("first_name", "first_name"), fromKey("last_name", "last_name"),
                                      fromKey("email", "email"), fromKey("password", "Password"),
                                      fromKey("facebook_id", "id"), kAppId, fromKey("candidate_id", "Candidate_ID"),
                                      fromKey("city", "City"), fromKey("state", "State"),
                                      fromKey("country", "Country"), fromKey("gender", "gender"),
                                      fromKey("age", "age"), fromKey("affilation", "affilation"),
                                      fromKey("username", "username"), fromKey("user_id", "User_ID"), kBuildNumber,
                                      kVersionNumber});
        case kRequestUserLogout:
            return writeBody(values, {fromKey("user_id", "User_ID"), kAppId, fromKey("device_token", "Device_Token"),
                                      kDeviceType, kBuildNumber, kVersionNumber});
        case kRequestCheckEmailExist:
            return writeBody(values, {fromKey("email", "email"), kAppId, kBuildNumber, kVersionNumber});
        case kRequestSetPassword:
            // The user's id is sent as "userid" here, whereas the other lists call it "user_id";
            // the map key is "User_ID" in both cases.
            return writeBody(values, {fromKey("password", "Password"), kAppId, fromKey("userid", "User_ID"),
                                      kBuildNumber, kVersionNumber});
        case kRequestResetPassword:
            return writeBody(values, {fromKey("email", "email"), kAppId, kBuildNumber, kVersionNumber});
        default: return std::nullopt;
    }
}

// Handles the kinds about games, statistics, powers and versions. `body` matters for
// kRequestUpdateUserPowers alone; the other kinds ignore it and build their text from `values`.
std::optional<std::string> gameRequestBody(const engine::ValueMap& values, const std::string& body, int kind) {
    switch (kind) {
        case kRequestGetQuestions: return writeBody(values, {kAppId, kBuildNumber, kVersionNumber});
        case kRequestGetMyGames:
            return writeBody(values, {fromKey("user_id", "User_ID"), kAppId, kBuildNumber, kVersionNumber});
        case kRequestCreateGame:
            return writeBody(values, {fromKey("user_id", "User_ID"), fromKey("candidate_id", "Candidate_ID"),
                                      fromKey("facebook_id", "id"), fromKey("game_mode", "game_mode"), kAppId,
                                      kBuildNumber, kVersionNumber});
        case kRequestPlayYourGame:
            return writeBody(values, {fromKey("user_id", "User_ID"), fromKey("game_id", "Game_ID"),
                                      fromKey("game_mode", "game_mode"), kAppId, kBuildNumber, kVersionNumber});
        case kRequestTurnChangeAfterWrongAnswer:
            // Nearly all of this comes from the map under keys that differ from the names sent,
            // such as "score" from "UPDATE_SCORE" and "state_id" from "CURRENT_STATE".
            // "correct_incorrect_stat" is the one raw member, so its map value must already be
            // JSON text, while the others are quoted and escaped by writeString.
            return writeBody(values, {fromKey("user_id", "User_ID"),
                                      kAppId,
                                      fromKey("game_id", "Game_ID"),
                                      fromKey("score", "UPDATE_SCORE"),
                                      fromKey("state_id", "CURRENT_STATE"),
                                      fromKey("rightOrwrong", "AnsRightOrWrong"),
                                      fromKey("category_id", "CATEGORYID"),
                                      fromKey("completeBit", "GAME_COMPLETED"),
                                      fromKey("game_mode", "game_mode"),
                                      fromKey("game_time", "game_time"),
                                      fromKey("result_bit", "result_bit"),
                                      {"correct_incorrect_stat", Source::RawJsonKey, "correct_incorrect_stat"},
                                      fromKey("all_state_completed", "ALL_STATE_COMPLETED"),
                                      kBuildNumber,
                                      kVersionNumber});
        // Both kinds send the same members, so the body alone does not tell them apart.
        case kRequestGameStatsByCandidateAndCategory:
        case kRequestBadgeCountToZero:
            return writeBody(values, {fromKey("user_id", "User_ID"), kAppId, kBuildNumber, kVersionNumber});
        case kRequestDeleteGame:
            return writeBody(values, {fromKey("game_id", "Game_ID"), fromKey("user_id", "User_ID"), kAppId,
                                      kBuildNumber, kVersionNumber, fromKey("game_mode", "game_mode")});
        // Returned unchanged, even when empty, and `values` is not read. The fixed lists cannot
        // express this body, because one of its member names varies with the item; userPowersBody
        // writes that shape.
        case kRequestUpdateUserPowers: return body;
        case kRequestGetLatestVersion: return writeBody(values, {kAppId, kBuildNumber, kVersionNumber});
        case kRequestReplayGame:
            return writeBody(values, {fromKey("game_id", "Game_ID"), fromKey("user_id", "User_ID"),
                                      fromKey("game_mode", "game_mode"), kAppId, kBuildNumber, kVersionNumber});
        case kRequestGetMyResult:
            return writeBody(values, {fromKey("game_id", "Game_ID"), fromKey("user_id", "User_ID"), kAppId,
                                      kBuildNumber, kVersionNumber});
        case kRequestCheckAppDetail:
            // Both versions come from the caller's map here, under names of their own, instead of
            // the stored build and version numbers that the other lists in this function send.
            return writeBody(values, {fromKey("app_version", "Key_App_Version"),
                                      fromKey("build_version", "Key_Build_Version"), kAppId});
        default: return std::nullopt;
    }
}

// The item itself becomes a member name with its count as the value: user "7", item "hint", count
// 3 and plusminus 1 give {"user_id":"7","hint":"3","plusminus":"1"}.
std::string userPowersBody(const std::string& userId, const std::string& item, int count, int plusminus) {
    rapidjson::StringBuffer buffer;
    AsciiWriter writer(buffer);
    writer.StartObject();
    writer.Key("user_id");
    writeString(writer, userId);
    // Written through writeKey because the item comes from the caller and may not be ASCII. The
    // writer does not look for duplicate names, so an item must not be called "user_id" or
    // "plusminus".
    writeKey(writer, item);
    // Sent as text, as writeBody does with its numbers; a negative count keeps its sign, so -1
    // becomes "-1".
    writeString(writer, std::to_string(count));
    writer.Key("plusminus");
    writeString(writer, std::to_string(plusminus));
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace caucora
