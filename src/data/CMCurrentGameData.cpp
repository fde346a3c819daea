#include "data/CMCurrentGameData.hpp"

namespace caucora {
namespace {
engine::RefPtr<CMCurrentGameData> theGame;
}

CMCurrentGameData* CMCurrentGameData::shared() {
    if (!theGame) {
        theGame = new CMCurrentGameData();
        theGame->release();  // the RefPtr holds the only reference
    }
    return theGame.get();
}

void CMCurrentGameData::destroyInstance() { theGame.reset(); }

void CMCurrentGameData::setStatesRecord(StatesRecordList records) {
    if (records == statesRecord_) return;
    statesRecord_ = std::move(records);
}

}  // namespace caucora
