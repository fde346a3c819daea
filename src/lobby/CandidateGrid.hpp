#pragma once
// The pieces shared by the three picture grids of the lobby (create game, friends, candidate
// selection): the red title bar with its prompt, the panel the grid lies on, and the pictures,
// three per row, each alone in a pass-through menu so that the list under it keeps scrolling.

#include <functional>
#include <string>

#include "engine/Geometry.hpp"
#include "lobby/LobbyUi.hpp"

namespace engine {
class ClippingNode;
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
class Label;
class LayerColor;
class MenuItemSprite;
class Node;
class Ref;
class Sprite;
}  // namespace engine

namespace caucora::lobby {

// Pictures per row of a grid.
inline constexpr int kPicturesPerRow = 3;
inline int rowsForPictures(int count) { return count <= 0 ? 0 : (count + kPicturesPerRow - 1) / kPicturesPerRow; }

// A vertical, top-down table of `size` over `source` and `delegate`, loaded; the caller
// places it and adds it to its panel.
engine::TableView* makeGridTable(engine::TableViewDataSource* source, engine::TableViewDelegate* delegate,
                                 const engine::Size& size);
// A reused (or new) cell of `table`, emptied and holding `row`.
engine::TableViewCell* cellHoldingRow(engine::TableView* table, engine::Node* row);
// Row `row` of a grid of `pictureCount` pictures, `size` big: calls `addPicture(index, row
// node, column factor)` for each of its up to three pictures (factors 1, 3, 5).
engine::Node* pictureRow(int row, int pictureCount, const engine::Size& size,
                         const std::function<void(int index, engine::Node* rowNode, int factor)>& addPicture);

// A title bar of `colour`, W x 0.085 H, at the top of `background`, with `title` at its centre
// ("Lato-Bold.ttf" 50, white).
engine::LayerColor* addTitleBar(engine::Node* background, const engine::Color4B& colour, const std::string& title);
// "Please Select One" ("Lato-Bold.ttf" 30, (0, 36, 51)) 1.5 of its heights under the bar.
engine::Label* addPrompt(engine::Node* background, const engine::Node* titleBar);

struct GridPanel {
    engine::Sprite* panel = nullptr;  // "CharacterBackGroung.png"
    engine::Sprite* arrow = nullptr;  // "Back.png" turned down at half size
    engine::Label* more = nullptr;    // "More"
};
// The panel at `position` with uniform `scale`, holding the watermark ("LOGO.png" at the same
// scale, opacity 100) and, at its bottom, the "more" arrow and label. nullptr parts when the
// pictures are missing.
GridPanel addGridPanel(engine::Node* background, const engine::Vec2& position, float scale, int panelTag,
                       int arrowTag, int moreTag);

struct GridPicture {
    engine::MenuItemSprite* item = nullptr;
    engine::ClippingNode* clip = nullptr;
};
// Puts `picture` (both looks of a menu item tagged `tag`) into `row` at the place of column
// `factor` (1, 3 or 5): in a pass-through menu, in a round clip ("clip.png", alpha threshold
// 0.1) scaled so that the picture takes `heightShare` of the row's height, centred at
// (row width x factor x 0.1665, row height x 0.52).
GridPicture addGridPicture(engine::Node* row, engine::Node* picture, int tag, int factor, float heightShare,
                           ButtonCallback callback);
// The name under a grid picture, centred ("Lato-Bold.ttf", colour (0, 36, 51)); a non-zero
// `boxWidth` wraps it at that width.
engine::Label* addGridName(engine::Node* row, const GridPicture& picture, int factor, const std::string& text,
                           float fontSize, float boxWidth = 0);

// Moves the selection marker onto `item`, centred, scaled to the item's size when asked.
void placeMarker(engine::Sprite* marker, engine::Node* item, bool scaleToItem);
// Whether a button's sender is a grid picture (they sit in pass-through menus), whatever its
// tag: a candidate id or a friend's index may equal a button's tag.
bool isGridPicture(engine::Ref* sender);

}  // namespace caucora::lobby
