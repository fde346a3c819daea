// The exact body of every request kind, and how values become JSON text.

#include <gtest/gtest.h>

#include <string>

#include "app/StoredKeys.hpp"
#include "app/Utility.hpp"
#include "engine/UserDefault.hpp"
#include "net/RequestBody.hpp"
#include "net/ServerRequest.hpp"
#include "support/GameFixture.hpp"

using namespace caucora;

namespace {

// Pins the JSON text that accountRequestBody and gameRequestBody produce, comparing strings and
// not parsed members, so order, quoting and spacing count too. The fixture stores a fixed build
// and version number before each test, because the builders add these from UserDefault and not
// from the values they are given. One table runs a full set of values through both builders, and
// the later tests change one condition at a time: absent keys, the device, a statistic that is
// already JSON, a ready-made body and characters that need escaping.
class RequestBodyTest : public testing_support::GameFixture {
protected:
    // The base fixture runs first, so that the two numbers are stored on top of whatever it
    // prepares. Without them the "build_number":"77" and "version_number":"1.2" endings in the
    // expected bodies would not match.
    void SetUp() override {
        GameFixture::SetUp();
        engine::UserDefault::getInstance()->setStringForKey(keys::kBuildNumber, "77");
        engine::UserDefault::getInstance()->setStringForKey(keys::kAppVersionNumber, "1.2");
    }

    // Every key any builder reads, each with its own value, and one that none reads.
    static engine::ValueMap filled() {
        // Distinct values make a mix-up visible: a builder that read the wrong key would put a
        // recognisable foreign value in the body. Candidate_ID and CATEGORYID are integers on
        // purpose, and the bodies expect them as the strings "12" and "3". SelectionType is the
        // key that no builder reads, so the text "ignored" must not turn up in a body.
        return {{"email", "a@b.c"},       {"Password", "pw"},          {"first_name", "Ann"},
                {"last_name", "Lee"},     {"gender", "f"},             {"age", "30"},
                {"affilation", "dem"},    {"username", "ann"},         {"City", "Austin"},
                {"State", "TX"},          {"Country", "US"},           {"id", "fb1"},
                {"FB_ACCESS_TOKEN", "tok"}, {"Candidate_ID", 12},      {"Device_Token", "dt"},
                {"User_ID", "42"},        {"loginwith", "0"},          {"game_mode", "1"},
                {"Game_ID", "g7"},        {"UPDATE_SCORE", "5"},       {"CURRENT_STATE", "9"},
                {"AnsRightOrWrong", "1"}, {"CATEGORYID", 3},           {"GAME_COMPLETED", "0"},
                {"game_time", "88"},      {"result_bit", "2"},         {"correct_incorrect_stat", "[{}]"},
                {"ALL_STATE_COMPLETED", "0"}, {"Key_App_Version", "3.4"}, {"Key_Build_Version", "56"},
                {"SelectionType", "ignored"}};
    }
};

// One row per kind. The body is the complete expected text, so adding, dropping or moving a member
// in a builder means changing the row as well.
struct BodyCase {
    int kind;
    bool account;  // built by requestForRegister (else requestForGame)
    const char* body;
};

// Members such as "appid":"2", "party_id":"2" and "device_type":"1" have no key in filled(); the
// builders supply them. Names may differ between the two sides: the key UPDATE_SCORE becomes
// "score", and GAME_COMPLETED becomes "completeBit". kRequestCheckAppDetail is the exception to
// the stored numbers, since its app_version "3.4" and build_version "56" come from the values.
// kRequestUpdateUserPowers has no row because its body is handed in ready-made, which a later test
// covers.
const BodyCase kBodies[] = {
    {kRequestRegister, true,
     R"({"first_name":"Ann","last_name":"Lee","email":"a@b.c","password":"pw","facebook_id":"fb1","appid":"2",)"
     R"("candidate_id":"12","device_token":"dt","device_type":"1","city":"Austin","state":"TX","country":"US",)"
     R"("access_token":"tok","gender":"f","age":"30","affilation":"dem","username":"ann","loginwith":"0",)"
     R"("build_number":"77","version_number":"1.2"})"},
    {kRequestLogin, true,
     R"({"email":"a@b.c","password":"pw","appid":"2","device_token":"dt","device_type":"1","build_number":"77",)"
     R"("version_number":"1.2"})"},
    {kRequestGetPartiesCandidates, true, R"({"party_id":"2","build_number":"77","version_number":"1.2"})"},
    {kRequestUpdateFBIdBetweenLogin, true,
     R"({"user_id":"42","facebook_id":"fb1","appid":"2","email":"a@b.c","access_token":"tok","gender":"f",)"
     R"("first_name":"Ann","last_name":"Lee","build_number":"77","version_number":"1.2"})"},
    {kRequestFacebookFriendsOfUser, true,
     R"({"user_id":"42","candidate_id":"12","appid":"2","access_token":"tok","game_mode":"1","facebook_id":"fb1",)"
     R"("build_number":"77","version_number":"1.2"})"},
    {kRequestUpdateProfile, true,
     R"({"first_name":"Ann","last_name":"Lee","email":"a@b.c","password":"pw","facebook_id":"fb1","appid":"2",)"
     R"("candidate_id":"12","city":"Austin","state":"TX","country":"US","gender":"f","age":"30",)"
     R"("affilation":"dem","username":"ann","user_id":"42","build_number":"77","version_number":"1.2"})"},
    {kRequestUserLogout, true,
     R"({"user_id":"42","appid":"2","device_token":"dt","device_type":"1","build_number":"77",)"
     R"("version_number":"1.2"})"},
    {kRequestCheckEmailExist, true, R"({"email":"a@b.c","appid":"2","build_number":"77","version_number":"1.2"})"},
    {kRequestSetPassword, true,
     R"({"password":"pw","appid":"2","userid":"42","build_number":"77","version_number":"1.2"})"},
    {kRequestResetPassword, true, R"({"email":"a@b.c","appid":"2","build_number":"77","version_number":"1.2"})"},
    {kRequestGetQuestions, false, R"({"appid":"2","build_number":"77","version_number":"1.2"})"},
    {kRequestGetMyGames, false, R"({"user_id":"42","appid":"2","build_number":"77","version_number":"1.2"})"},
    {kRequestCreateGame, false,
     R"({"user_id":"42","candidate_id":"12","facebook_id":"fb1","game_mode":"1","appid":"2","build_number":"77",)"
     R"("version_number":"1.2"})"},
    {kRequestPlayYourGame, false,
     R"({"user_id":"42","game_id":"g7","game_mode":"1","appid":"2","build_number":"77","version_number":"1.2"})"},
    {kRequestTurnChangeAfterWrongAnswer, false,
     R"({"user_id":"42","appid":"2","game_id":"g7","score":"5","state_id":"9","rightOrwrong":"1",)"
     R"("category_id":"3","completeBit":"0","game_mode":"1","game_time":"88","result_bit":"2",)"
     R"("correct_incorrect_stat":[{}],"all_state_completed":"0","build_number":"77","version_number":"1.2"})"},
    {kRequestGameStatsByCandidateAndCategory, false,
     R"({"user_id":"42","appid":"2","build_number":"77","version_number":"1.2"})"},
    {kRequestDeleteGame, false,
     R"({"game_id":"g7","user_id":"42","appid":"2","build_number":"77","version_number":"1.2","game_mode":"1"})"},
    {kRequestBadgeCountToZero, false, R"({"user_id":"42","appid":"2","build_number":"77","version_number":"1.2"})"},
    {kRequestGetLatestVersion, false, R"({"appid":"2","build_number":"77","version_number":"1.2"})"},
    {kRequestReplayGame, false,
     R"({"game_id":"g7","user_id":"42","game_mode":"1","appid":"2","build_number":"77","version_number":"1.2"})"},
    {kRequestGetMyResult, false,
     R"({"game_id":"g7","user_id":"42","appid":"2","build_number":"77","version_number":"1.2"})"},
    {kRequestCheckAppDetail, false, R"({"app_version":"3.4","build_version":"56","appid":"2"})"},
};

TEST_F(RequestBodyTest, EveryKindWritesItsMembersInTheServersOrder) {
    for (const BodyCase& c : kBodies) {
        SCOPED_TRACE(c.kind);
        const auto body = c.account ? accountRequestBody(filled(), c.kind) : gameRequestBody(filled(), "", c.kind);
        // ASSERT and not EXPECT, because the next line dereferences the optional, which is
        // undefined when it is empty.
        ASSERT_TRUE(body.has_value());
        EXPECT_EQ(*body, c.body);
        // Each kind has exactly one builder.
        const auto other = c.account ? gameRequestBody(filled(), "", c.kind) : accountRequestBody(filled(), c.kind);
        EXPECT_FALSE(other.has_value());
    }
    // Numbers that belong to no request kind, a negative one among them, must give an empty
    // optional from both builders. The listener relies on that to tell that there is nothing to
    // send.
    for (int unused : {8, 22, 25, -1}) {
        EXPECT_FALSE(accountRequestBody(filled(), unused).has_value()) << unused;
        EXPECT_FALSE(gameRequestBody(filled(), "", unused).has_value()) << unused;
    }
}

// An absent key keeps its member with the value "", so the server sees the same set of members
// whatever the caller filled in. The statistic needs this most: it goes into the body without
// quotes of its own, so an absent one written as nothing would leave "correct_incorrect_stat":,
// and break the whole body.
TEST_F(RequestBodyTest, AbsentKeysAreEmptyStringsAndTheStatisticStaysValidJson) {
    EXPECT_EQ(*gameRequestBody({}, "", kRequestCreateGame),
              R"({"user_id":"","candidate_id":"","facebook_id":"","game_mode":"","appid":"2","build_number":"77",)"
              R"("version_number":"1.2"})");
    EXPECT_EQ(*gameRequestBody({{"User_ID", "42"}}, "", kRequestTurnChangeAfterWrongAnswer),
              R"({"user_id":"42","appid":"2","game_id":"","score":"","state_id":"","rightOrwrong":"",)"
              R"("category_id":"","completeBit":"","game_mode":"","game_time":"","result_bit":"",)"
              R"("correct_incorrect_stat":"","all_state_completed":"","build_number":"77","version_number":"1.2"})");
}

// The stored number is read when the body is built: 101 replaces the 77 from SetUp at once, while
// the untouched version stays "1.2". The Android flag turns device_type from "1" into "0".
TEST_F(RequestBodyTest, BuilderValuesFollowTheDeviceAndTheStoredNumbers) {
    Utility::isAndroid = true;
    engine::UserDefault::getInstance()->setStringForKey(keys::kBuildNumber, "101");
    EXPECT_EQ(*accountRequestBody({}, kRequestUserLogout),
              R"({"user_id":"","appid":"2","device_token":"","device_type":"0","build_number":"101",)"
              R"("version_number":"1.2"})");
}

// The statistic arrives as a string that already holds JSON. Treated like the other values it
// would be quoted and its inner quotes escaped, and the server would get a string where it expects
// an array. The search text includes the start of the next member, so a stray quote or a cut-off
// tail would fail as well.
TEST_F(RequestBodyTest, SuperTuesdayStatisticIsInsertedAsJson) {
    const std::string stat =
        R"([{"1":{"totalquestion":"5","totalcorrect":"3","totalincorrect":"2"},"2":{"totalquestion":"4","totalcorrect":"4","totalincorrect":"0"}}])";
    const std::string body = *gameRequestBody({{"correct_incorrect_stat", stat}}, "", kRequestTurnChangeAfterWrongAnswer);
    EXPECT_NE(body.find(R"("correct_incorrect_stat":)" + stat + R"(,"all_state_completed")"), std::string::npos) << body;
}

// For this kind the second argument is the body, and the filled values must leave no trace in it.
// userPowersBody makes such a text, writing its integer arguments as quoted strings.
TEST_F(RequestBodyTest, PowersBodyPassesThroughUnchanged) {
    const std::string given = R"({"user_id":"42","coins":"100","plusminus":"0"})";
    EXPECT_EQ(*gameRequestBody(filled(), given, kRequestUpdateUserPowers), given);
    EXPECT_EQ(userPowersBody("42", "pick_two", 1, 1), R"({"user_id":"42","pick_two":"1","plusminus":"1"})");
}

TEST_F(RequestBodyTest, ValuesAreEscapedAsJson) {
    struct Case {
        engine::Value value;
        const char* json;
    };
    const Case cases[] = {
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\dir\\", R"("C:\\dir\\")"},
        {"line\nbreak\ttab\x01", R"("line\nbreak\ttab\u0001")"},
        {"caf\xC3\xA9 \xE2\x82\xAC", R"("caf\u00E9 \u20AC")"},
        {"\xF0\x9F\x97\xB3", R"("\uD83D\uDDF3")"},           // outside the basic plane: a surrogate pair
        {"bad \xC3 byte", R"("bad \uFFFD byte")"},          // not UTF-8: replaced, the body stays valid
        {true, R"("true")"},
        {-7, R"("-7")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The password reset body suits this check because the e-mail is its one member taken from
        // the values, so the rest of the text is constant.
        EXPECT_EQ(*accountRequestBody({{"email", c.value}}, kRequestResetPassword),
                  std::string(R"({"email":)") + c.json + R"(,"appid":"2","build_number":"77","version_number":"1.2"})");
    }
}

}  // namespace
