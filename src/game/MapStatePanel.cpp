// The contested state's panel under the map: delegates still open there, the state's
// abbreviation, and both players' delegates in it.
#include <string>

#include "data/AllStatesRecord.hpp"
#include "engine/Sprite.hpp"
#include "game/MapLayer.hpp"
#include "game/MapQuestionStart.hpp"
#include "game/MapStateStyle.hpp"

namespace caucora {
namespace {
constexpr int kPanelZOrder = 10;
}  // namespace

// Lays out one row along the bottom of the map frame, working inwards from both edges: the open
// delegates and then the abbreviation from the left, the opponent's score and then the user's from
// the right. Without a map frame nothing is drawn.
void MapLayer::addCurrentStatePanel(const AllStatesRecord& record) {
    if (!mapFrame_) return;
    const engine::Size frameSize = mapFrame_->getContentSize();

    engine::Sprite* remaining =
        createSpriteWithLabelAndImage("RemainingDelegate.png", 0, {}, true, "RemainigDelegateFront.png", true,
                                      std::to_string(delegatesStillOpen(record)));
    // This badge sets the row's height and the abbreviation's place, so without it the whole panel
    // is left out. A missing abbreviation costs only itself.
    if (!remaining) return;
    const engine::Size remainingSize = remaining->getContentSize();
    // A centre at 0.6 of the width leaves a tenth of it as margin: a badge 100 wide sits at x =
    // 60, its left edge at 10.
    remaining->setPosition(0.6f * remainingSize.width, 0.02f * frameSize.height + remainingSize.height / 2);
    mapFrame_->addChild(remaining, kPanelZOrder);
    const float rowY = remaining->getPositionY();

    if (engine::Sprite* abbreviation = createSpriteWithLabelAndImage(
            "abbrevation.png", engine::Node::INVALID_TAG, {}, false, "", true, record.getStateAbbrevation())) {
        abbreviation->setPosition(
            remaining->getPositionX() + remainingSize.width / 2 + 0.6f * abbreviation->getContentSize().width, rowY);
        mapFrame_->addChild(abbreviation, kPanelZOrder);
    }

    engine::Sprite* opponent = createSpriteWithLabelAndImage("CurrentStaeScore.png", engine::Node::INVALID_TAG, {},
                                                             false, "", true, std::to_string(record.getOponentScore()));
    // The user's badge is placed from the opponent's, so it is left out too when this one is
    // missing.
    if (!opponent) return;
    const engine::Size opponentSize = opponent->getContentSize();
    opponent->setColor(mapcolours::kLost);
    opponent->setPosition(frameSize.width - 0.75f * opponentSize.width, rowY);
    mapFrame_->addChild(opponent, kPanelZOrder);

    if (engine::Sprite* user = createSpriteWithLabelAndImage("CurrentStaeScore.png", engine::Node::INVALID_TAG, {},
                                                             false, "", true, std::to_string(record.getUserScore()))) {
        user->setColor(mapcolours::kWon);
        // In a frame 1000 wide with badges 100 wide, the opponent's centre is at 925 and the
        // user's at 925 − (50 + 60) = 815, a gap of 10 between them.
        user->setPosition(opponent->getPositionX() - (opponentSize.width / 2 + 0.6f * user->getContentSize().width),
                          rowY);
        mapFrame_->addChild(user, kPanelZOrder);
    }
}

}  // namespace caucora
