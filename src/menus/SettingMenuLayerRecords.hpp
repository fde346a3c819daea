/*
 * Holds the data of the settings rows apart from their drawing: plain records with getters and
 * setters, and a wrapper that lets records of unrelated classes share one list. A record is
 * created with its default values and filled through its setters, then handed to
 * SettingTableData::create together with a Section. The Section is what tells a reader of the list
 * which record class lies behind the common Ref pointer, so the two must be chosen to match. Two
 * macros generate the repeated record code and are undefined at the end, so they don't reach the
 * including files.
 */
#pragma once
// The records behind the settings table: one class per kind of row, and the entries that put
// them in the table's order.

#include <string>

#include "engine/Ref.hpp"
#include "engine/RefPtr.hpp"

namespace caucora {

// The kind of a table entry.
enum Section : int {
    kSectionTitle = 21,
    kSectionAccount = 22,
    kSectionDefaultCandidate = 23,
    kSectionPreference = 24,
    kSectionHelp = 25,
};

// Which help row a HelpData is.
enum HelpSection : int {
    kHelpHowToPlay = 1,
    kHelpPrivacyPolicy = 2,
    kHelpAbout = 3,
    kHelpFacebook = 4,
    kHelpTwitter = 5,
    kHelpReportQuestion = 6,
};

// Which preference row a PrefrencesData is.
enum PrefrenceSection : int {
    kPrefrenceSound = 11,
};

// Pastes the accessor names together: (std::string, Name, name_) yields getName() and setName().
// The getter returns by value, so changing its result leaves the record as it was; the setter
// takes a copy and moves it into the member.
#define CAUCORA_SETTING_FIELD(Type, Name, member) \
    virtual Type get##Name() const { return member; } \
    virtual void set##Name(Type value) { member = std::move(value); }
// Has to be used in a public part of the class, since it doesn't set the access itself.
#define CAUCORA_SETTING_RECORD(ClassName)                                                         \
    static ClassName* create() { return engine::createAutoreleased<ClassName>(); }                 \
    bool init() { return true; }                                                                  \
    ~ClassName() override = default;                                                              \
    ClassName() = default;

class SectionData : public engine::Ref {
public:
    CAUCORA_SETTING_RECORD(SectionData)
    CAUCORA_SETTING_FIELD(std::string, Name, name_)

private:
    std::string name_;
};

class AccountsData : public engine::Ref {
public:
    CAUCORA_SETTING_RECORD(AccountsData)
    CAUCORA_SETTING_FIELD(std::string, Name, name_)
    CAUCORA_SETTING_FIELD(std::string, Email, email_)
    CAUCORA_SETTING_FIELD(bool, LoginWithFacebook, loginWithFacebook_)
    CAUCORA_SETTING_FIELD(std::string, FacebookId, facebookId_)
    CAUCORA_SETTING_FIELD(std::string, Identity, identity_)

private:
    std::string name_, email_;
    bool loginWithFacebook_ = false;
    std::string facebookId_, identity_ = "Account";
};

class DefaultCandidate : public engine::Ref {
public:
    CAUCORA_SETTING_RECORD(DefaultCandidate)
    CAUCORA_SETTING_FIELD(std::string, CandidateName, candidateName_)
    CAUCORA_SETTING_FIELD(std::string, CandidateId, candidateId_)

private:
    std::string candidateName_, candidateId_;
};

class PrefrencesData : public engine::Ref {
public:
    CAUCORA_SETTING_RECORD(PrefrencesData)
    CAUCORA_SETTING_FIELD(std::string, Name, name_)
    CAUCORA_SETTING_FIELD(PrefrenceSection, Identity, identity_)
    CAUCORA_SETTING_FIELD(bool, State, state_)

private:
    std::string name_;
    PrefrenceSection identity_ = kPrefrenceSound;
    bool state_ = false;
};

class HelpData : public engine::Ref {
public:
    CAUCORA_SETTING_RECORD(HelpData)
    CAUCORA_SETTING_FIELD(std::string, Name, name_)
    CAUCORA_SETTING_FIELD(HelpSection, Identity, identity_)
    // The row's icon (a sprite frame name).
    CAUCORA_SETTING_FIELD(std::string, ImageUrl, imageUrl_)

private:
    std::string name_;
    HelpSection identity_ = kHelpHowToPlay;
    std::string imageUrl_;
};

// One row of the table: its kind and the record it shows (held by reference).
class SettingTableData : public engine::Ref {
public:
    static SettingTableData* create(engine::Ref* cellObject, Section type) {
        return engine::createAutoreleased<SettingTableData>(cellObject, type);
    }
    // A null record makes this return false, though both members are already set by then. The type
    // isn't checked against the record's class.
    bool init(engine::Ref* cellObject, Section type) {
        cellObject_ = cellObject;
        sectionType_ = type;
        return cellObject != nullptr;
    }
    ~SettingTableData() override = default;
    // Depends on the kind alone: 21 gives true, 22 to 25 give false.
    virtual bool getIsSection() const { return sectionType_ == kSectionTitle; }
    // Comes back as the base type; check getSectionType() before casting it down.
    virtual engine::Ref* getCellObject() const { return cellObject_.get(); }
    virtual Section getSectionType() const { return sectionType_; }
    SettingTableData() = default;

private:
    engine::RefPtr<engine::Ref> cellObject_;
    // Until init runs, an entry counts as a title and has no record.
    Section sectionType_ = kSectionTitle;
};

#undef CAUCORA_SETTING_RECORD
#undef CAUCORA_SETTING_FIELD

}  // namespace caucora
