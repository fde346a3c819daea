/*
 * Fills a player card with a round-masked picture on the left and the name above the score on the
 * right. The picture is laid out first, because the width it takes decides how much is left for
 * the name, and the score is then centred under the name.
 */
#include "game/MapPlayerCard.hpp"

#include <algorithm>

#include "app/Utility.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Label.hpp"
#include "engine/Sprite.hpp"
#include "widgets/TextFitting.hpp"

namespace caucora {

void decoratePlayerCard(engine::Sprite& card, bool withPicture, const std::string& candidateId, bool withLabels,
                        const std::string& name, const std::string& score) {
    const engine::Size cardSize = card.getContentSize();

    // Stays 0 when no picture is drawn, which leaves the name the full 85 % of the card.
    float pictureWidthShown = 0;
    if (withPicture) {
        engine::Sprite* picture = Utility::getCandidateImageFromFile(candidateId);
        engine::Sprite* stencil = Utility::getSpriteFromCache("clip.png");
        if (picture && stencil && picture->getContentSize().height > 0) {
            // The picture fills 90 % of the card's height: on a card 100 high, one of 120 by 180
            // gets scale 0.5 and is shown 60 wide. The height check above prevents a division by
            // zero.
            const float scale = 0.9f * cardSize.height / picture->getContentSize().height;
            pictureWidthShown = picture->getContentSize().width * scale;
            // The picture and its round mask are scaled together by the clipping node.
            engine::ClippingNode* clipper = engine::ClippingNode::create(stencil);
            // Lets the picture show only where the mask is more than 10 % opaque, which gives it
            // the mask's shape.
            clipper->setAlphaThreshold(0.1f);
            clipper->setScale(scale);
            clipper->addChild(picture);
            clipper->setPosition(0.02f * cardSize.width + pictureWidthShown / 2, cardSize.height / 2);
            card.addChild(clipper);
        }
    }

    if (withLabels) {
        engine::Label* nameLabel = engine::Label::createWithTTF(name, "Lato-Black.ttf", 15);
        engine::Label* scoreLabel = engine::Label::createWithTTF(score, "Lato-Black.ttf", 40);
        if (nameLabel && scoreLabel) {
            nameLabel->setLineBreakWithoutSpace(true);
            nameLabel->setAnchorPoint({1.0f, 0.5f});
            // On a card 300 wide with 60 of picture this leaves 195; the lower bound keeps a wide
            // picture from making the width negative.
            nameLabel->setDimensions(std::max(0.0f, 0.85f * cardSize.width - pictureWidthShown),
                                     nameLabel->getDimensions().height);
            nameLabel->setHorizontalAlignment(engine::TextHAlignment::CENTER);
            keepToLines(nameLabel, 1);  // a second line ran into the score under it
            // Measured only after keepToLines, which may change the label's size.
            const engine::Size nameSize = nameLabel->getContentSize();
            nameLabel->setPosition(cardSize.width - 0.1f * nameSize.width, cardSize.height - 0.75f * nameSize.height);
            card.addChild(nameLabel);

            // The name is anchored at its right edge, so half its width further left is its
            // middle.
            scoreLabel->setPosition(nameLabel->getPositionX() - nameSize.width / 2,
                                    0.55f * scoreLabel->getContentSize().height);
            card.addChild(scoreLabel);
        }
    }
}

}  // namespace caucora
