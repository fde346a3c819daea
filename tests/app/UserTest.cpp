/*
 * Checks that the User singleton and the saved store agree through login, restart and logout. One
 * call to setUserDetails writes the whole profile, and getUserDetails reads it back into a new
 * instance. Logging out uses the same call with the logged-out status, which also empties the
 * wallet and the power packs.
 */
#include <gtest/gtest.h>

#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/UserDefault.hpp"
#include "support/GameFixture.hpp"

using namespace caucora;

namespace {

class UserTest : public testing_support::GameFixture {
protected:
    static void logIn() {
        // The arguments go by position and nearly all are text, so two swapped neighbours would
        // still compile. Distinct values let the key check below catch that.
        User::shared()->setUserDetails(kLoggedIn, "17", "a@b.c", "fb9", true, "c3", "2", "Ann", "Lee", "30", "Dem",
                                       "F", "annlee", "Ohio", "USA", "Akron", "Jane Doe");
    }
    engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }
};

TEST_F(UserTest, StartsEmptyAndLoggedOut) {
    User* user = User::shared();
    EXPECT_FALSE(user->getUserLoginStatus());
    EXPECT_FALSE(user->getUserLoginWithFacebook());
    EXPECT_EQ(user->getUserID(), "");
    EXPECT_EQ(user->getUserCity(), "");
}

TEST_F(UserTest, SetUserDetailsWritesEveryFieldUnderItsExactKey) {
    logIn();
    // The keys are spelled out instead of taken from the constants, because profiles already saved
    // are found by these exact strings. Odd capitals and the bracket in the Facebook key are part
    // of them.
    const std::pair<const char*, const char*> expected[] = {
        {"KEY_USER_ID", "17"},          {"KEY_EMAIL_ID", "a@b.c"},         {"KEY_FACEBOOK_ID", "fb9"},
        {"KEY_USER_CANDIDATE_ID", "c3"}, {"KEY_USER_PARTY_ID", "2"},       {"KEY_FIRST_NAME", "Ann"},
        {"KEY_Last_NAME", "Lee"},       {"KEY_AGE", "30"},                 {"KEY_POLITICAL_AFFILATION", "Dem"},
        {"KEY_GENDER", "F"},            {"KEY_User_Name", "annlee"},       {"KEY_User_State", "Ohio"},
        {"KEY_User_Country", "USA"},    {"KEY_User_City", "Akron"},        {"KEY_User_Candidate_Name", "Jane Doe"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(store().getStringForKey(key), value) << key;
    EXPECT_TRUE(store().getBoolForKey("KEY)LOGIN_WITH_FB"));
    EXPECT_TRUE(store().getBoolForKey("KEY_LOGIN"));

    // The singleton mirrors the store, also after a restart.
    User::destroyInstance();
    // A new instance starts out empty; this call is what fills it from the store.
    User::shared()->getUserDetails();
    EXPECT_TRUE(User::shared()->getUserLoginStatus());
    EXPECT_TRUE(User::shared()->getUserLoginWithFacebook());
    EXPECT_EQ(User::shared()->getUserCandidateName(), "Jane Doe");
    EXPECT_EQ(User::shared()->getUserState(), "Ohio");
}

TEST_F(UserTest, LogoutZeroesWalletAndPacksButKeepsTutorialFlags) {
    logIn();
    Utility::setCoins(40);
    for (const char* key : {keys::kDeleteTwo, keys::kPickTwo, keys::kSkipAnswer, keys::kMoreTime}) {
        // Every pack starts at 3, so a 0 after logout must come from the reset.
        Utility::checkAndSavePowers(key, 3);
    }
    Utility::setFirstTimeOnHomeScreen(false);

    User::shared()->setUserDetails(kLoggedOut, "", "", "", false, "", "", "", "", "", "", "", "", "", "", "", "");

    // Each fallback here differs from the expected value, so a key that was never written fails
    // the check. Logout has to store the zeroes, not just leave the keys out.
    EXPECT_FALSE(store().getBoolForKey("KEY_LOGIN", true));
    EXPECT_EQ(store().getIntegerForKey("KEY_COINS_WALLET", -1), 0);
    for (const char* key : {"KEY_Delete_Two", "kEY_Pick_Two", "KEY_Skip_Answer", "KEY_More_Time"}) {
        EXPECT_EQ(store().getIntegerForKey(key, -1), 0) << key;
    }
    EXPECT_FALSE(Utility::getFirstTimeOnHomeScreen());
    EXPECT_FALSE(User::shared()->getUserLoginStatus());
}

}  // namespace
