#pragma once
// The records behind the statistics table: one per category row, one per candidate row, the
// section titles, and the entries that put them in the table's order.

#include <string>

#include "engine/Ref.hpp"
#include "engine/RefPtr.hpp"

namespace caucora {

#define CAUCORA_STATS_FIELD(Type, Name, member) \
    virtual Type get##Name() const { return member; } \
    virtual void set##Name(Type value) { member = std::move(value); }

// One category: how many of its questions were answered, and how many of them correctly.
class CategoryData : public engine::Ref {
public:
    static CategoryData* create() { return engine::createAutoreleased<CategoryData>(); }
    bool init() { return true; }
    ~CategoryData() override = default;
    CAUCORA_STATS_FIELD(std::string, CategoryName, categoryName_)
    CAUCORA_STATS_FIELD(int, CategoryId, categoryId_)
    CAUCORA_STATS_FIELD(float, TotalQuestion, totalQuestion_)
    CAUCORA_STATS_FIELD(float, CorrectAnswer, correctAnswer_)
    CAUCORA_STATS_FIELD(float, WrongAnswer, wrongAnswer_)
    CategoryData() = default;

private:
    std::string categoryName_;
    int categoryId_ = 0;
    float totalQuestion_ = 0, correctAnswer_ = 0, wrongAnswer_ = 0;
};

// One candidate the player has played: games played and won; the row colour alternates.
class CandidateRecord : public engine::Ref {
public:
    static CandidateRecord* create() { return engine::createAutoreleased<CandidateRecord>(); }
    bool init() { return true; }
    ~CandidateRecord() override = default;
    CAUCORA_STATS_FIELD(std::string, CandidateName, candidateName_)
    CAUCORA_STATS_FIELD(std::string, CandidateId, candidateId_)
    CAUCORA_STATS_FIELD(float, TotalGames, totalGames_)
    CAUCORA_STATS_FIELD(float, WonGames, wonGames_)
    CAUCORA_STATS_FIELD(float, LossGames, lossGames_)
    CAUCORA_STATS_FIELD(bool, ChangeColor, changeColor_)
    CandidateRecord() = default;

private:
    std::string candidateName_, candidateId_;
    float totalGames_ = 0, wonGames_ = 0, lossGames_ = 0;
    bool changeColor_ = false;
};

// A section title row: the three column titles.
class StatsSection : public engine::Ref {
public:
    static StatsSection* create(std::string name1, std::string name2, std::string name3) {
        return engine::createAutoreleased<StatsSection>(std::move(name1), std::move(name2), std::move(name3));
    }
    bool init(std::string name1, std::string name2, std::string name3) {
        name1_ = std::move(name1);
        name2_ = std::move(name2);
        name3_ = std::move(name3);
        return true;
    }
    ~StatsSection() override = default;
    CAUCORA_STATS_FIELD(std::string, Name1, name1_)
    CAUCORA_STATS_FIELD(std::string, Name2, name2_)
    CAUCORA_STATS_FIELD(std::string, Name3, name3_)
    StatsSection() = default;

private:
    std::string name1_, name2_, name3_;
};

#undef CAUCORA_STATS_FIELD

// What kind of row an entry is.
enum StatsCellsDataSection : int {
    kStatsCategoryRow = 1,
    kStatsCandidateRow = 2,
    kStatsSectionRow = 3,
};

// One row of the table: its kind and the record it shows (held by reference).
class StatsCellsData : public engine::Ref {
public:
    static StatsCellsData* create(engine::Ref* cellObject, StatsCellsDataSection type) {
        return engine::createAutoreleased<StatsCellsData>(cellObject, type);
    }
    bool init(engine::Ref* cellObject, StatsCellsDataSection type) {
        cellObject_ = cellObject;
        sectionType_ = type;
        return cellObject != nullptr;
    }
    ~StatsCellsData() override = default;
    virtual bool getIsSection() const { return sectionType_ == kStatsSectionRow; }
    virtual StatsCellsDataSection getSectionType() const { return sectionType_; }
    virtual engine::Ref* getCellObject() const { return cellObject_.get(); }
    StatsCellsData() = default;

private:
    engine::RefPtr<engine::Ref> cellObject_;
    StatsCellsDataSection sectionType_ = kStatsCategoryRow;
};

// "75%" for 9 of 12: the share in percent, rounded to the nearest whole number (a tie to the
// even one), then "%". Nothing of nothing, and anything of nothing, is "0%".
std::string statsPercentText(float part, float total);

}  // namespace caucora
