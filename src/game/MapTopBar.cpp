// The map's top bar (both players and the game's remaining delegates) and the small node
// builders the map screen shares: sprites, labels, player cards and badges.
#include <algorithm>
#include <climits>
#include <string>

#include "app/Utility.hpp"
#include "data/CMCurrentGameData.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Sprite.hpp"
#include "game/MapLayer.hpp"
#include "game/MapPlayerCard.hpp"

namespace caucora {
namespace {

constexpr engine::Color4B kTopBarColour{21, 71, 92, 255};
constexpr engine::Color3B kUserCardTint{0, 33, 48};
constexpr engine::Color3B kOpponentCardTint{212, 0, 0};
constexpr float kTopBarHeightShare = 0.085f;

// A total as the server sent it (text): its leading decimal integer, 0 without one, kept
// within int so that the sums below cannot overflow.
long long totalFromText(const std::string& text) {
    // The clamp keeps each total within int: "270" gives 270, and "99999999999" gives INT_MAX.
    return std::clamp<long long>(engine::leadingLong(text), INT_MIN, INT_MAX);
}

// total − (opponent + user).
long long delegatesLeftInGame(const CMCurrentGameData& game) {
    // The sum and difference are 64-bit, and three int-sized totals cannot overflow that. With 270
    // to win and totals of 100 and 120, 50 are left; the result may be negative.
    return totalFromText(game.getTotalScoreToWin()) -
           (totalFromText(game.getOponentTotalScore()) + totalFromText(game.getUserTotalScore()));
}

}  // namespace

// A picture that cannot be had gives nullptr, which the builders below pass on so that their
// callers leave the node out.
engine::Sprite* MapLayer::createSprite(const std::string& imageName, int tag, engine::Vec2 position) {
    engine::Sprite* sprite = Utility::getSpriteFromCache(imageName);
    if (!sprite) return nullptr;
    sprite->setTag(tag);
    sprite->setPosition(position);
    return sprite;
}

engine::Label* MapLayer::createLabel(const std::string& text, const std::string& fontFile, int fontSize, int tag,
                                     engine::Vec2 position) {
    engine::Label* label = engine::Label::createWithTTF(text, fontFile, static_cast<float>(fontSize));
    if (!label) return nullptr;
    label->setTag(tag);
    label->setPosition(position);
    return label;
}

// The decorations are laid out inside the card, so a caller may move the finished card afterwards,
// as createTopLayer does once it knows the card's width.
engine::Sprite* MapLayer::createSpriteWithLabelForTopBar(const std::string& cardImage, int tag,
                                                         engine::Vec2 position, bool hasPicture,
                                                         const std::string& candidateId, bool hasLabels,
                                                         const std::string& name, const std::string& score) {
    engine::Sprite* card = createSprite(cardImage, tag, position);
    if (!card) return nullptr;
    decoratePlayerCard(*card, hasPicture, candidateId, hasLabels, name, score);
    return card;
}

// Builds a badge in one of two layouts: text in the middle, or an icon at the left with the text
// centred in the width that remains. The result is not attached to a parent; that is left to the
// caller.
engine::Sprite* MapLayer::createSpriteWithLabelAndImage(const std::string& badgeImage, int tag,
                                                        engine::Vec2 position, bool hasIcon,
                                                        const std::string& iconImage, bool hasLabel,
                                                        const std::string& text) {
    engine::Sprite* badge = createSprite(badgeImage, tag, position);
    if (!badge) return nullptr;
    const engine::Size badgeSize = badge->getContentSize();

    // The icon's name is looked up only when an icon is wanted, so callers without one may pass
    // "". An icon that is wanted but not found falls back to the layout with centred text.
    engine::Sprite* icon = hasIcon ? Utility::getSpriteFromCache(iconImage) : nullptr;
    if (!icon) {
        if (hasLabel) {
            if (engine::Label* label = engine::Label::createWithTTF(text, "Lato-Bold.ttf", 40)) {
                label->setPosition(badgeSize.width / 2, badgeSize.height / 2);
                badge->addChild(label);
            }
        }
        return badge;
    }

    const engine::Size iconSize = icon->getContentSize();
    // The icon's left edge lies 2% of the badge's width in: on a badge 200 wide, a 60 wide icon is
    // centred at 4 + 30 = 34.
    icon->setPosition(0.02f * badgeSize.width + iconSize.width / 2, badgeSize.height / 2);
    badge->addChild(icon);
    if (hasLabel) {
        if (engine::Label* label = engine::Label::createWithTTF(text, "Lato-Bold.ttf", 40)) {
            // The box takes the badge's width less the icon's, or 0 when the icon is the wider,
            // and keeps the height the text had before. It has to be set before the position,
            // which is worked out from the label's resulting width.
            label->setDimensions(std::max(0.0f, badgeSize.width - iconSize.width), label->getContentSize().height);
            label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
            // The box starts at the icon's right edge. With the badge of 200 and icon of 60, it is
            // 140 wide and centred at 34 + 30 + 70 = 134.
            label->setPosition(icon->getPositionX() + iconSize.width / 2 + label->getContentSize().width / 2,
                               icon->getPositionY());
            badge->addChild(label);
        }
    }
    return badge;
}

// Builds the bar as a child of background_, which must already exist because all sizes derive from
// it. The user's card stands at the left, the opponent's at the right, and a card that cannot be
// built leaves its place empty.
void MapLayer::createTopLayer() {
    const engine::Size backgroundSize = background_->getContentSize();
    const float barHeight = kTopBarHeightShare * backgroundSize.height;
    engine::LayerColor* bar = engine::LayerColor::create(kTopBarColour, backgroundSize.width, barHeight);
    // Puts the bar flush with the top edge: on a background 1000 high it is 85 high and starts at
    // y = 915.
    bar->setPosition(0, backgroundSize.height - barHeight);
    bar->setTag(kTagTopBar);

    const CMCurrentGameData* game = CMCurrentGameData::shared();
    if (engine::Sprite* card = createSpriteWithLabelForTopBar("TopFront.png", 0, {}, true, game->getUserCandidateID(),
                                                              true, game->getUserName(), game->getUserTotalScore())) {
        card->setColor(kUserCardTint);
        // The card's width is known only now, hence the empty position passed above. 0.6 of it
        // leaves a margin of a tenth of the card.
        card->setPosition(0.6f * card->getContentSize().width, barHeight / 2);
        bar->addChild(card);
    }

    // Only a Full Primary shows the game's remaining delegates; otherwise the middle of the bar
    // stays empty.
    if (isFullPrimary()) {
        if (engine::Sprite* badge = createSprite("RemaningDelegateForGame.png", engine::Node::INVALID_TAG, {})) {
            const engine::Size badgeSize = badge->getContentSize();
            // The badge's lower edge sits 5% of its height above the bar's bottom: a badge 60 high
            // is centred at y = 33.
            badge->setPosition(backgroundSize.width / 2, 0.55f * badgeSize.height);
            if (engine::Label* number = createLabel(std::to_string(delegatesLeftInGame(*game)), "Lato-Black.ttf", 40,
                                                    engine::Node::INVALID_TAG,
                                                    {badgeSize.width / 2, badgeSize.height / 2})) {
                badge->addChild(number);
            }
            bar->addChild(badge);
            if (engine::Label* caption =
                    createLabel("Remaining", "Lato-Black.ttf", 20, engine::Node::INVALID_TAG, {})) {
                // The caption stands just above the badge, so it is made only when the badge
                // exists. With that badge of 60 and a caption 20 high, its centre is at 33 + 30 +
                // 11 = 74, which leaves a gap of 1.
                caption->setPosition(badge->getPositionX(), badge->getPositionY() + badgeSize.height / 2 +
                                                                0.55f * caption->getContentSize().height);
                bar->addChild(caption);
            }
        }
    }

    if (engine::Sprite* card =
            createSpriteWithLabelForTopBar("TopFront.png", 0, {}, true, game->getOponentCandidateID(), true,
                                           game->getOponentName(), game->getOponentTotalScore())) {
        card->setColor(kOpponentCardTint);
        // Mirrors the user's card: the same margin, measured from the right edge.
        card->setPosition(backgroundSize.width - 0.6f * card->getContentSize().width, barHeight / 2);
        bar->addChild(card);
    }

    background_->addChild(bar);
}

}  // namespace caucora
