#pragma once
// Every key of the stored settings that the application core owns, spelled exactly as the
// stored data has them (misspellings included: renaming one loses what players have saved).

namespace caucora::keys {

// Profile (User).
inline constexpr const char* kLogin = "KEY_LOGIN";
inline constexpr const char* kLoginWithFacebook = "KEY)LOGIN_WITH_FB";
inline constexpr const char* kUserId = "KEY_USER_ID";
inline constexpr const char* kEmailId = "KEY_EMAIL_ID";
inline constexpr const char* kUserCandidateId = "KEY_USER_CANDIDATE_ID";
inline constexpr const char* kUserCandidateName = "KEY_User_Candidate_Name";
inline constexpr const char* kUserPartyId = "KEY_USER_PARTY_ID";
inline constexpr const char* kFacebookId = "KEY_FACEBOOK_ID";
inline constexpr const char* kFirstName = "KEY_FIRST_NAME";
inline constexpr const char* kLastName = "KEY_Last_NAME";
inline constexpr const char* kAge = "KEY_AGE";
inline constexpr const char* kGender = "KEY_GENDER";
inline constexpr const char* kPoliticalAffiliation = "KEY_POLITICAL_AFFILATION";
inline constexpr const char* kUserName = "KEY_User_Name";
inline constexpr const char* kUserState = "KEY_User_State";
inline constexpr const char* kUserCountry = "KEY_User_Country";
inline constexpr const char* kUserCity = "KEY_User_City";

// Wallet and SuperPacks.
inline constexpr const char* kCoinsWallet = "KEY_COINS_WALLET";
inline constexpr const char* kDeleteTwo = "KEY_Delete_Two";   // 50/50
inline constexpr const char* kPickTwo = "kEY_Pick_Two";       // double check
inline constexpr const char* kSkipAnswer = "KEY_Skip_Answer"; // skip question
inline constexpr const char* kMoreTime = "KEY_More_Time";     // more time

// Flags and counters.
inline constexpr const char* kInGameScene = "INGAMESCENE";
inline constexpr const char* kForVoting = "KEY_FOR_VOTING";
inline constexpr const char* kPasswordSaved = "PASSWORDSAVED";
inline constexpr const char* kGamesWonForPopUp = "GAMESWONForPopUp";
inline constexpr const char* kSuperTuesdayPlayedCount = "SuperTuesdayPlayedCount";

// One-time tutorial flags: true means "not yet shown".
inline constexpr const char* kCreatingGameFirstTime = "CreatingGameFirstTime";
inline constexpr const char* kHowToDeleteShown = "HowToDeleteShown";
inline constexpr const char* kFirstTimeOnChallangeScene = "FirstTimeOnChallangeScene";
inline constexpr const char* kFirstTimeOnHomeScreen = "FirstTimeOnHomeScreen";
inline constexpr const char* kFirstTimeOnMapScreenForFullPrimary = "FirstTimeOnMapScreenForFullPrimary";
inline constexpr const char* kFirstTimeOnMapScreenForSuperTuesday = "FirstTimeOnMapScreenForSuperTuesday";
inline constexpr const char* kFirstTimeOnGameSceneForFullPrimary = "FirstTimeOnGameSceneForFullPrimary";
inline constexpr const char* kFirstTimeOnGameSceneForSuperTuesday = "FirstTimeOnGameSceneForSuperTuesday";

// Sound.
inline constexpr const char* kSound = "KEY_SOUND";
inline constexpr const char* kBackgroundMusic = "BACKGROUND_MUSIC";

// Owned by single screens; listed so that no key is reused.
inline constexpr const char* kAdvPostOnFacebook = "ADV_POST_ON_FACEBOOK";
inline constexpr const char* kUserDeviceToken = "KEY_USER_DEVICE_TOKEN";
inline constexpr const char* kSavedDeviceToken = "saveddevicetoken";
inline constexpr const char* kAppVersionNumber = "KeyAppVersionNumber";
inline constexpr const char* kBuildNumber = "KeyBuildNumber";
inline constexpr const char* kQuestionVersion = "kQuestionVersion";
inline constexpr const char* kCollectAllQuestion = "kCollectAllQuestion";
inline constexpr const char* kCategorySelected = "KEY_CategorySelected";

}  // namespace caucora::keys
