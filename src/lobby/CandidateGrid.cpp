/*
 * Builds the parts of a picture grid and hands back raw pointers to nodes that belong to their
 * parents once added. The page goes from the top down: the prompt is placed from the title bar,
 * and the caller then chooses where the panel goes. Rows come from pictureRow, which calls the
 * caller back for each picture; the caller then uses addGridPicture and, with its result,
 * addGridName. That order matters, because adding the name may shrink the picture already placed.
 */
#include "lobby/CandidateGrid.hpp"

#include "app/Utility.hpp"
#include "engine/ClippingNode.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Sprite.hpp"
#include "engine/TableView.hpp"
#include "engine/TableViewCell.hpp"
#include "widgets/CustomeMenu.hpp"

namespace caucora::lobby {
namespace {
const engine::Color3B kNavyText{0, 36, 51};
}

// The bar's y is its bottom edge. With the visible area and the background both 1000 high, the bar
// is 85 high and sits at y 915.
engine::LayerColor* addTitleBar(engine::Node* background, const engine::Color4B& colour, const std::string& title) {
    const engine::Size visible = Utility::getVisibleSize();
    const engine::Size page = background->getContentSize();
    engine::LayerColor* bar = engine::LayerColor::create(colour, visible.width, 0.085f * visible.height);
    bar->setPosition(0, page.height - bar->getContentSize().height);
    background->addChild(bar);
    if (engine::Label* label = createLabel(title, "Lato-Bold.ttf", 50)) {
        label->setPosition(bar->getContentSize().width / 2, bar->getContentSize().height / 2);
        bar->addChild(label);
    }
    return bar;
}

// The bar must be a child of the same background, because its y is used in the background's
// coordinates. With the bar at 915 and a prompt 40 high, the prompt's centre is at 915 - 60 = 855,
// which leaves a gap of 40 under the bar.
engine::Label* addPrompt(engine::Node* background, const engine::Node* titleBar) {
    engine::Label* prompt = createLabel("Please Select One", "Lato-Bold.ttf", 30, kNavyText);
    if (!prompt) return nullptr;
    prompt->setPosition(background->getContentSize().width / 2,
                        titleBar->getPositionY() - 1.5f * prompt->getContentSize().height);
    background->addChild(prompt);
    return prompt;
}

GridPanel addGridPanel(engine::Node* background, const engine::Vec2& position, float scale, int panelTag,
                       int arrowTag, int moreTag) {
    GridPanel parts;
    parts.panel = Utility::getSpriteFromCache("CharacterBackGroung.png");
    if (!parts.panel) return parts;
    parts.panel->setScale(scale);
    parts.panel->setPosition(position);
    background->addChild(parts.panel, 0, panelTag);
    // This is the size before scaling: children are placed in the panel's own coordinates, and its
    // scale then applies to them too.
    const engine::Size panel = parts.panel->getContentSize();

    if (engine::Sprite* watermark = engine::Sprite::create("LOGO.png")) {
        watermark->setScale(scale);
        watermark->setOpacity(100);
        watermark->setPosition(panel.width / 2, panel.height / 2);
        parts.panel->addChild(watermark);
    }
    parts.arrow = Utility::getSpriteFromCache("Back.png");
    // Stays 0 when the arrow picture is missing, and the label then rests on the panel's bottom
    // edge. An arrow 60 high counts as 30 here, so a label 20 high is centred at 40, just above
    // it.
    float arrowHeight = 0;
    if (parts.arrow) {
        parts.arrow->setRotation(-90);
        parts.arrow->setScale(0.5f);
        arrowHeight = parts.arrow->getContentSize().height * 0.5f;
        parts.arrow->setPosition(panel.width / 2, arrowHeight / 2);
        parts.panel->addChild(parts.arrow, 1, arrowTag);
    }
    parts.more = createLabel("More", "Lato-Bold.ttf", 25);
    if (parts.more) {
        parts.more->setPosition(panel.width / 2, arrowHeight + parts.more->getContentSize().height / 2);
        parts.panel->addChild(parts.more, 1, moreTag);
    }
    return parts;
}

// Returns an empty GridPicture when there is no picture or no item, so callers test item before
// using the result.
GridPicture addGridPicture(engine::Node* row, engine::Node* picture, int tag, int factor, float heightShare,
                           ButtonCallback callback) {
    GridPicture made;
    if (!picture) return made;
    made.item = engine::MenuItemSprite::create(picture, picture, std::move(callback));
    if (!made.item) return made;
    made.item->setTag(tag);
    CustomeMenu* menu = CustomeMenu::createWithItem(made.item);
    menu->setPosition(0, 0);
    made.clip = engine::ClippingNode::create(Utility::getSpriteFromCache("clip.png"));
    made.clip->setAlphaThreshold(0.1f);
    made.clip->addChild(menu);
    const engine::Size rowSize = row->getContentSize();
    const float pictureHeight = picture->getContentSize().height;
    // A row 200 high with scale 1, a share of 0.8 and a picture 320 high give 160 / 320 = 0.5. A
    // picture of no height keeps its scale, which avoids a division by zero.
    if (pictureHeight > 0) made.clip->setScale(rowSize.height * row->getScaleY() * heightShare / pictureHeight);
    // Factors 1, 3 and 5 give about 1/6, 1/2 and 5/6 of the width, the centres of three equal
    // columns.
    made.clip->setPosition(rowSize.width * static_cast<float>(factor) * 0.1665f, rowSize.height * 0.52f);
    row->addChild(made.clip);
    return made;
}

engine::Label* addGridName(engine::Node* row, const GridPicture& picture, int factor, const std::string& text,
                           float fontSize, float boxWidth) {
    if (!picture.item || !picture.clip) return nullptr;
    engine::Label* name = createLabel(text, "Lato-Bold.ttf", fontSize, kNavyText);
    if (!name) return nullptr;
    name->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    // Set before the name's height is read below, because wrapping can add lines.
    if (boxWidth > 0) name->setDimensions(boxWidth, 0);
    const float pictureHeight = picture.item->getContentSize().height;
    const float nameHeight = name->getContentSize().height;
    // The name goes under the picture and must stay in the row: the next row, drawn later,
    // covered names that hung below it. The picture shrinks (about its centre) to make room.
    const float roomBelowCentre = picture.clip->getPositionY() - nameHeight;
    // With the centre at 104 and a name 40 high, 64 remain. A picture 320 high at scale 0.5
    // reaches down 80, so the scale becomes 128 / 320 = 0.4, and the name is centred at 104 - 64 -
    // 20 = 20 with its lower edge at 0. If the name leaves no room at all, the picture keeps its
    // scale, which would otherwise become zero or negative.
    if (pictureHeight > 0 && roomBelowCentre > 0 && pictureHeight * picture.clip->getScaleY() / 2 > roomBelowCentre) {
        picture.clip->setScale(2 * roomBelowCentre / pictureHeight);
    }
    name->setPosition(row->getContentSize().width * static_cast<float>(factor) * 0.1665f,
                      picture.clip->getPositionY() - pictureHeight * picture.clip->getScaleY() / 2 - nameHeight / 2);
    row->addChild(name);
    return name;
}

// The marker has one parent at a time, so it leaves the old item first. The caller must hold its
// own reference, since the parent's is dropped on removal. Without scaleToItem the marker keeps
// whatever scale it had before.
void placeMarker(engine::Sprite* marker, engine::Node* item, bool scaleToItem) {
    if (!marker || !item) return;
    if (marker->getParent()) marker->removeFromParentAndCleanup(false);
    const engine::Size size = item->getContentSize();
    const engine::Size own = marker->getContentSize();
    if (scaleToItem && own.width > 0 && own.height > 0) marker->setScale(size.width / own.width, size.height / own.height);
    marker->setPosition(size.width / 2, size.height / 2);
    item->addChild(marker, 10);
}

// Looks at the direct parent, which is where addGridPicture puts its items. A null sender gives
// false.
bool isGridPicture(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    return node && dynamic_cast<CustomeMenu*>(node->getParent()) != nullptr;
}

engine::TableView* makeGridTable(engine::TableViewDataSource* source, engine::TableViewDelegate* delegate,
                                 const engine::Size& size) {
    engine::TableView* table = engine::TableView::create(source, size);
    table->setDirection(engine::ScrollView::Direction::VERTICAL);
    table->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    table->setDelegate(delegate);
    // Loads the table before the caller has received its pointer, so the source must already be
    // able to answer for row count and sizes without using that pointer.
    table->reloadData();
    return table;
}

engine::TableViewCell* cellHoldingRow(engine::TableView* table, engine::Node* row) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) cell = engine::TableViewCell::create();
    // A reused cell still holds the row it showed before, and the new row would be drawn over it.
    cell->removeAllChildrenWithCleanup(true);
    cell->addChild(row);
    return cell;
}

engine::Node* pictureRow(int row, int pictureCount, const engine::Size& size,
                         const std::function<void(int index, engine::Node* rowNode, int factor)>& addPicture) {
    engine::Layer* layer = engine::Layer::create();
    layer->setContentSize(size);
    const int factors[kPicturesPerRow] = {1, 3, 5};
    for (int i = 0; i < kPicturesPerRow; ++i) {
        const int index = kPicturesPerRow * row + i;
        // Indices rise along the row, so the first one past the end finishes it. With 8 pictures,
        // row 2 gets 6 and 7 and leaves its last column empty.
        if (index >= pictureCount) break;
        addPicture(index, layer, factors[i]);
    }
    return layer;
}

}  // namespace caucora::lobby
