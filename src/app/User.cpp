/*
 * Holds one User whose fields are copies of the stored settings. Data runs in one direction:
 * setUserDetails writes the settings, then getUserDetails reads them back into the fields. A
 * setter called on its own changes only the copy in memory, and the next reload overwrites it, so
 * a lasting change has to reach the settings as well.
 */
#include "app/User.hpp"

#include "app/GameSlots.hpp"
#include "app/StoredKeys.hpp"
#include "app/Utility.hpp"
#include "engine/RefPtr.hpp"
#include "engine/UserDefault.hpp"

namespace caucora {
namespace {

engine::UserDefault& store() { return *engine::UserDefault::getInstance(); }

}  // namespace

User* User::shared() {
    // The user is reference counted, so the slot gives up its share with release rather than
    // delete.
    return engine::ProcessState::instance<User>(kUserSlot, [] { return new User(); },
                                                [](User* gone) { gone->release(); });
}

void User::destroyInstance() { engine::ProcessState::destroy(kUserSlot); }

// Replaces all the fields, so nothing of an earlier account stays in memory. It goes through the
// virtual setters, so a derived class sees each reloaded value.
void User::getUserDetails() {
    auto& s = store();
    setUserLoginStatus(s.getBoolForKey(keys::kLogin, false));
    setUserLoginWithFacebook(s.getBoolForKey(keys::kLoginWithFacebook, false));
    setUserID(s.getStringForKey(keys::kUserId));
    setUserEmailID(s.getStringForKey(keys::kEmailId));
    setUserCandidateID(s.getStringForKey(keys::kUserCandidateId));
    setUserCandidateName(s.getStringForKey(keys::kUserCandidateName));
    setUserPartyID(s.getStringForKey(keys::kUserPartyId));
    setUserFacebookId(s.getStringForKey(keys::kFacebookId));
    setUserFirstName(s.getStringForKey(keys::kFirstName));
    setUserLastName(s.getStringForKey(keys::kLastName));
    setUserAge(s.getStringForKey(keys::kAge));
    setUserGender(s.getStringForKey(keys::kGender));
    setUserAffiliation(s.getStringForKey(keys::kPoliticalAffiliation));
    setUserName(s.getStringForKey(keys::kUserName));
    setUserState(s.getStringForKey(keys::kUserState));
    setUserCountry(s.getStringForKey(keys::kUserCountry));
    setUserCity(s.getStringForKey(keys::kUserCity));
}

// Nearly all the parameters are strings, so two swapped arguments still compile. Note that
// affiliation stands before gender and that candidateName comes last. The details are stored as
// given for either status; a logout does not blank them by itself.
void User::setUserDetails(LoginStatus status, std::string userId, std::string email, std::string facebookId,
                          bool withFacebook, std::string candidateId, std::string partyId, std::string firstName,
                          std::string lastName, std::string age, std::string affiliation, std::string gender,
                          std::string userName, std::string state, std::string country, std::string city,
                          std::string candidateName) {
    auto& s = store();
    // A login or a logout lands whole: never half of one account's details beside the other's.
    engine::UserDefault::Batch batch;
    s.setStringForKey(keys::kUserId, userId);
    s.setStringForKey(keys::kEmailId, email);
    s.setStringForKey(keys::kFacebookId, facebookId);
    s.setBoolForKey(keys::kLoginWithFacebook, withFacebook);
    s.setStringForKey(keys::kUserCandidateId, candidateId);
    s.setStringForKey(keys::kUserPartyId, partyId);
    s.setStringForKey(keys::kFirstName, firstName);
    s.setStringForKey(keys::kLastName, lastName);
    s.setStringForKey(keys::kAge, age);
    s.setStringForKey(keys::kPoliticalAffiliation, affiliation);
    s.setStringForKey(keys::kGender, gender);
    s.setStringForKey(keys::kUserName, userName);
    s.setStringForKey(keys::kUserState, state);
    s.setStringForKey(keys::kUserCountry, country);
    s.setStringForKey(keys::kUserCity, city);
    s.setStringForKey(keys::kUserCandidateName, candidateName);
    if (status == kLoggedIn) {
        // A login leaves the wallet and the SuperPacks as they are.
        s.setBoolForKey(keys::kLogin, true);
    } else {
        s.setBoolForKey(keys::kLogin, false);
        // Still inside the batch, so the emptied wallet lands together with the logged-out
        // profile.
        Utility::addPowerUpsFirstTime(engine::ValueMap{{"coins", "0"},
                                                       {"fifty_fifty", "0"},
                                                       {"pick_two", "0"},
                                                       {"skip_ques", "0"},
                                                       {"add_time", "0"}});
    }
    // The batch is open until the function returns, so this reload relies on reads seeing the
    // values just written.
    getUserDetails();
}

}  // namespace caucora
