#pragma once
// One row of the games list: a section title (a CMSectionObject) or a game (a
// CMRunningGames), and whether the row is slid aside to show its button. The row keeps what
// it shows alive.

#include "engine/Ref.hpp"
#include "engine/RefPtr.hpp"

namespace caucora {

enum CMTableDataSectionType : int { kSectionTypeTitle = 1, kSectionTypeGame = 2 };

class CMTableData : public engine::Ref {
public:
    static CMTableData* create() { return engine::createAutoreleased<CMTableData>(); }
    bool init() { return true; }

    virtual bool getIsSection() const { return isSection_; }
    virtual void setIsSection(bool isSection) { isSection_ = isSection; }
    virtual engine::Ref* getCellObject() const { return cellObject_.get(); }
    virtual void setCellObject(engine::Ref* object) { cellObject_ = object; }
    virtual int getSectionType() const { return sectionType_; }
    virtual void setSectionType(int type) { sectionType_ = type; }
    virtual bool getIsOptionVisible() const { return isOptionVisible_; }
    virtual void setIsOptionVisible(bool visible) { isOptionVisible_ = visible; }

    CMTableData() = default;
    ~CMTableData() override = default;

private:
    bool isSection_ = false;
    engine::RefPtr<engine::Ref> cellObject_;
    int sectionType_ = kSectionTypeGame;
    bool isOptionVisible_ = false;
};

}  // namespace caucora
