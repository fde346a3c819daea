// The Full Primary map: the frame, the default map, one overlay per drawn state coloured by
// its outcome, the contested state's big picture and its flight to its place.
#include <cstddef>

#include "data/AllStatesRecord.hpp"
#include "data/CMCurrentGameData.hpp"
#include "engine/Actions.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "game/MapLayer.hpp"
#include "game/MapStatePositions.hpp"
#include "game/MapStateStyle.hpp"

namespace caucora {
namespace {

constexpr float kBigImageShownSeconds = 3.0f;
constexpr float kBigImageFlightSeconds = 1.0f;
constexpr float kBigImageEndScale = 0.1f;
constexpr int kBigImageZOrder = 100;

// The overlay of a state and its name text, both tagged with the state's index in the list,
// at the centre of the default map (they are as large as it).
engine::Sprite* addStateOverlay(MapLayer& layer, engine::Sprite* defaultMap, int index, const std::string& stateId,
                                const engine::Color3B& colour) {
    if (!defaultMap) return nullptr;
    const engine::Size mapSize = defaultMap->getContentSize();
    const engine::Vec2 centre{mapSize.width / 2, mapSize.height / 2};
    engine::Sprite* overlay = layer.createSprite("state" + stateId + ".png", index, centre);
    if (!overlay) return nullptr;
    overlay->setColor(colour);
    defaultMap->addChild(overlay);
    if (engine::Sprite* text = layer.createSprite(stateId + "txt.png", index, overlay->getPosition())) {
        defaultMap->addChild(text);
    }
    return overlay;
}

}  // namespace

engine::Sprite* MapLayer::addMapFrame(float defaultMapCentreYShare) {
    mapFrame_ = nullptr;
    defaultMap_ = nullptr;
    const engine::Size backgroundSize = background_->getContentSize();
    float barBottom = backgroundSize.height;
    float barHeight = 0;
    if (engine::Node* bar = background_->getChildByTag(kTagTopBar)) {
        barBottom = bar->getPositionY();
        barHeight = bar->getContentSize().height;
    }
    engine::Sprite* frame = createSprite("MapBack.png", kTagMapFrame, {});
    if (!frame) return nullptr;
    const engine::Size frameSize = frame->getContentSize();
    frame->setPosition(backgroundSize.width / 2, barBottom - (0.1f * barHeight + frameSize.height / 2));
    background_->addChild(frame);
    mapFrame_ = frame;
    defaultMap_ = createSprite("DefaultMap.png", engine::Node::INVALID_TAG,
                               {0.5f * frameSize.width, defaultMapCentreYShare * frameSize.height});
    return defaultMap_;
}

void MapLayer::createMap() {
    engine::Sprite* defaultMap = addMapFrame(0.56f);
    const StatesRecordList records = CMCurrentGameData::shared()->getStatesRecord();
    for (std::size_t i = 0; i < records.size(); ++i) {
        AllStatesRecord* record = records[i].get();
        if (!record) continue;
        const int status = record->getStateStatus();
        // The flag follows the last decided or not-yet-reached state in list order: the game
        // ends with this turn exactly when no state remains after the contested one.
        if (status == kStateStatusNotReached) gameFinish_ = false;
        if (status == kStateStatusDecided) gameFinish_ = true;

        const StateOverlayStyle style = overlayStyleFor(status, record->getStateResult());
        if (!style.drawn) continue;
        if (style.countsAsWon) ++statesWon_;
        addStateOverlay(*this, defaultMap, static_cast<int>(i), record->getStateID(), style.colour);
        // One state is played at a time: with several in progress, the first in playing
        // order is the one played now; the others are only shown in black.
        if (style.contested && !currentState_) showCurrentState(record);
    }
    if (mapFrame_ && defaultMap) mapFrame_->addChild(defaultMap);
}

void MapLayer::showCurrentState(AllStatesRecord* record) {
    const std::string stateId = record->getStateID();
    if (defaultMap_) {
        if (engine::Sprite* bigImage = engine::Sprite::create("big" + stateId + ".png")) {
            const engine::Size mapSize = defaultMap_->getContentSize();
            bigImage->setPosition(mapSize.width / 2, mapSize.height / 2);
            bigImage->setTag(kTagBigImage);
            defaultMap_->addChild(bigImage, kBigImageZOrder);
        }
    }
    targetPosition_ = getPositionToMove(stateId);
    runAction(engine::Sequence::create(engine::DelayTime::create(kBigImageShownSeconds),
                                       engine::CallFunc::create([this] { runActionOnBigImage(this); })));
    currentState_ = record;
    CMCurrentGameData::shared()->setCurrentState(stateId);
    addCurrentStatePanel(*record);
}

std::optional<engine::Vec2> MapLayer::getPositionToMove(const std::string& stateId) const {
    if (!mapFrame_) return std::nullopt;
    return statePositionOnMap(stateId, mapFrame_->getContentSize());
}

void MapLayer::runActionOnBigImage(engine::Ref* /*sender*/) {
    if (bigImageMoved_) return;
    bigImageMoved_ = true;
    engine::Node* bigImage = defaultMap_ ? defaultMap_->getChildByTag(kTagBigImage) : nullptr;
    if (!bigImage) return;
    engine::CallFunc* remove = engine::CallFunc::create([this] { removeImage(this); });
    if (targetPosition_) {
        bigImage->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(kBigImageFlightSeconds, *targetPosition_),
                                  engine::ScaleTo::create(kBigImageFlightSeconds, kBigImageEndScale)),
            remove));
    } else {
        // No place to fly to: the picture stays where it is for the flight's time.
        bigImage->runAction(engine::Sequence::create(engine::DelayTime::create(kBigImageFlightSeconds), remove));
    }
}

void MapLayer::removeImage(engine::Ref* /*sender*/) {
    engine::Node* bigImage = defaultMap_ ? defaultMap_->getChildByTag(kTagBigImage) : nullptr;
    if (!bigImage) return;
    bigImage->setVisible(false);
    bigImage->removeFromParent();
}

}  // namespace caucora
