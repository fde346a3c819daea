/*
 * Creates the shared game object on demand in its process slot, which releases it when destroyed.
 */
#include "data/CMCurrentGameData.hpp"

#include "app/GameSlots.hpp"

namespace caucora {

CMCurrentGameData* CMCurrentGameData::shared() {
    return engine::ProcessState::instance<CMCurrentGameData>(
        kCMCurrentGameDataSlot, [] { return new CMCurrentGameData(); },
        [](CMCurrentGameData* gone) { gone->release(); });
}

void CMCurrentGameData::destroyInstance() { engine::ProcessState::destroy(kCMCurrentGameDataSlot); }

void CMCurrentGameData::setStatesRecord(StatesRecordList records) {
    if (records == statesRecord_) return;
    // The list came by value, so moving it hands over its references without taking new ones.
    statesRecord_ = std::move(records);
}

}  // namespace caucora
