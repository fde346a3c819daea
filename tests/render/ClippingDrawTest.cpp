// Masks and clipped views on the software GL: a round alpha-threshold stencil hides the
// corners of a square portrait (inverted, it shows only them); a table view shows its rows
// only inside its view.

#include "GlFixture.hpp"

#include "engine/ClippingNode.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/TableView.hpp"
#include "engine/TextureCache.hpp"

using namespace engine;
using testing_support::near;

namespace {

const Color4B kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

Sprite* pictureSprite(int side, const std::string& key, const std::function<Color4B(int x, int y)>& colourAt) {
    std::vector<unsigned char> pixels;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const Color4B c = colourAt(x, y);
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    Image* image = Image::create();
    image->initWithRGBA(std::move(pixels), side, side);
    return Sprite::createWithTexture(TextureCache::getInstance()->addImage(image, key));
}

// White inside the circle that touches the square's edges, transparent outside: the shape of
// the game's round portrait mask.
Sprite* roundStencil() {
    return pictureSprite(100, "disc", [](int x, int y) {
        const float dx = static_cast<float>(x) + 0.5f - 50, dy = static_cast<float>(y) + 0.5f - 50;
        return dx * dx + dy * dy < 50 * 50 ? Color4B{255, 255, 255, 255} : Color4B{255, 255, 255, 0};
    });
}

class ClippingDrawTest : public testing_support::GlFixture {};

TEST_F(ClippingDrawTest, ARoundMaskHidesTheCornersOfASquarePortraitAndInvertedShowsOnlyThem) {
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "inverted" : "normal");
        Scene* scene = Scene::create();
        ClippingNode* clip = ClippingNode::create(roundStencil());
        clip->setAlphaThreshold(0.1f);
        clip->setInverted(inverted);
        clip->setPosition(320, 568);
        clip->addChild(pictureSprite(100, "portrait", [](int, int) { return kRed; }));
        scene->addChild(clip);
        drawScene(scene);
        const Color4B inside = inverted ? kBlack : kRed;
        const Color4B corner = inverted ? kRed : kBlack;
        EXPECT_TRUE(near(pixel(320, 568), inside));
        EXPECT_TRUE(near(pixel(320 - 45, 568), inside));
        for (const Vec2 d : {Vec2{-46, -46}, Vec2{46, -46}, Vec2{-46, 46}, Vec2{46, 46}}) {
            EXPECT_TRUE(near(pixel(320 + d.x, 568 + d.y), corner)) << d.x << ", " << d.y;
        }
        EXPECT_TRUE(near(pixel(320 + 60, 568), kBlack));  // outside the portrait either way
    }
}

TEST_F(ClippingDrawTest, NestedMasksShowOnlyWhereBothAllow) {
    Scene* scene = Scene::create();
    // A wide rectangle mask around a round one: a half-covered disc.
    ClippingNode* outer = ClippingNode::create(LayerColor::create(Color4B{255, 255, 255, 255}, 50, 100));
    outer->setPosition(270, 518);  // the left half of the portrait below
    ClippingNode* inner = ClippingNode::create(roundStencil());
    inner->setAlphaThreshold(0.1f);
    inner->setPosition(50, 50);
    inner->addChild(pictureSprite(100, "portrait", [](int, int) { return kRed; }));
    outer->addChild(inner);
    scene->addChild(outer);
    scene->addChild(LayerColor::create(Color4B{0, 255, 0, 255}, 10, 10));  // after the masks: unclipped
    drawScene(scene);
    EXPECT_TRUE(near(pixel(300, 568), kRed));
    EXPECT_TRUE(near(pixel(340, 568), kBlack));
    EXPECT_TRUE(near(pixel(274, 522), kBlack));  // the disc's corner, inside the rectangle
    EXPECT_TRUE(near(pixel(5, 5), kGreen));
}

class Rows : public TableViewDataSource {
public:
    int numberOfCellsInTableView(TableView*) override { return 6; }
    Size tableCellSizeForIndex(TableView*, int) override { return Size{200, 120}; }
    TableViewCell* tableCellAtIndex(TableView* table, int) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            cell->addChild(LayerColor::create(kGreen, 200, 118));
        }
        return cell;
    }
};

TEST_F(ClippingDrawTest, ATableViewShowsItsRowsOnlyInsideItsView) {
    Rows rows;
    Scene* scene = Scene::create();
    TableView* table = TableView::create(&rows, Size{200, 300});
    table->setPosition(100, 100);
    scene->addChild(table);
    drawScene(scene);
    // 300 points of view show two and a half rows of 120: the third row is cut at the edge.
    ASSERT_GT(table->getContainerSize().height, 300.0f);
    EXPECT_TRUE(near(pixel(150, 105), kGreen));
    EXPECT_TRUE(near(pixel(150, 395), kGreen));
    EXPECT_TRUE(near(pixel(150, 405), kBlack));
    EXPECT_TRUE(near(pixel(150, 95), kBlack));
    EXPECT_TRUE(near(pixel(305, 200), kBlack));
}

}  // namespace
