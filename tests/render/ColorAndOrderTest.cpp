// Colour layers and sprites on the software GL: colour and opacity cascade, z-order and order
// of arrival decide what covers what.

#include "GlFixture.hpp"

#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/TextureCache.hpp"

using namespace engine;
using testing_support::near;

namespace {

class ColorAndOrderTest : public testing_support::GlFixture {
protected:
    // A square of one opaque colour, as a sprite of a texture made from pixels.
    static Sprite* square(Color4B color, int side, const std::string& key) {
        // Four bytes per pixel in the order red, green, blue, alpha: a side of 20 gives 400 pixels
        // and 1600 bytes.
        std::vector<unsigned char> pixels;
        for (int i = 0; i < side * side; ++i) pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
        Image* image = Image::create();
        image->initWithRGBA(std::move(pixels), side, side);
        // The key names the texture in the cache, so a test that needs two separate squares gives
        // each a key of its own.
        return Sprite::createWithTexture(TextureCache::getInstance()->addImage(image, key));
    }
    static LayerColor* rect(Color4B color, float x, float y, float w, float h) {
        LayerColor* layer = LayerColor::create(color, w, h);
        layer->setPosition(x, y);
        return layer;
    }
};

TEST_F(ColorAndOrderTest, ALayerFillsItsRectangleAndNothingElse) {
    Scene* scene = Scene::create();
    scene->addChild(rect(Color4B{200, 40, 10, 255}, 100, 200, 50, 30));
    drawScene(scene);
    // The layer spans x 100 to 150 and y 200 to 230. The first two samples lie just inside
    // opposite corners, the last two just outside them.
    EXPECT_TRUE(near(pixel(101, 201), Color4B{200, 40, 10, 255}));
    EXPECT_TRUE(near(pixel(148, 228), Color4B{200, 40, 10, 255}));
    EXPECT_TRUE(near(pixel(99, 201), Color4B{0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(151, 231), Color4B{0, 0, 0, 255}));
}

TEST_F(ColorAndOrderTest, OpacityAndColourCascadeToChildren) {
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    // Both switches are needed for the parent's colour and opacity to reach the child. The second
    // parent below leaves them alone and so shows the default.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(128);
    parent->setColor(Color3B{255, 0, 255});
    Sprite* child = square(Color4B{255, 255, 255, 255}, 20, "white");
    child->setPosition(300, 300);
    parent->addChild(child);
    // Not cascading: its own colour and opacity only.
    Node* plain = Node::create();
    Sprite* other = square(Color4B{255, 255, 255, 255}, 20, "white2");
    other->setPosition(400, 300);
    // Opacity 0 and black are the values that would show most: if either were passed down, the
    // white square would vanish against the black background.
    plain->setOpacity(0);
    plain->setColor(Color3B{0, 0, 0});
    plain->addChild(other);
    scene->addChild(parent);
    scene->addChild(plain);
    drawScene(scene);
    // White tinted magenta at half opacity over black.
    EXPECT_TRUE(near(pixel(300, 300), Color4B{128, 0, 128, 255}));
    // Red and blue come out as 255 * 128 / 255 = 128, green as 0. The square under the plain
    // parent stays pure white.
    EXPECT_TRUE(near(pixel(400, 300), Color4B{255, 255, 255, 255}));
}

TEST_F(ColorAndOrderTest, ZOrderThenOrderOfArrivalDecideWhatIsOnTop) {
    struct Case {
        const char* name;
        int firstZ, secondZ;
        Color4B expected;  // first is red, second green
    };
    // In the second case red was added first but has z 2 against 1, so z outranks arrival. In the
    // third, green arrives later but lies below red at -1.
    const Case cases[] = {
        {"equal z: the later one covers", 0, 0, Color4B{0, 255, 0, 255}},
        {"higher z covers, added first", 2, 1, Color4B{255, 0, 0, 255}},
        {"negative z goes under", 0, -1, Color4B{255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        scene->addChild(rect(Color4B{255, 0, 0, 255}, 10, 10, 40, 40), c.firstZ);
        scene->addChild(rect(Color4B{0, 255, 0, 255}, 30, 30, 40, 40), c.secondZ);
        drawScene(scene);
        // Red spans 10 to 50 and green 30 to 70 on both axes, so (40, 40) is in the overlap and
        // shows the winner. (15, 15) is covered by red alone and proves that red was drawn at all.
        EXPECT_TRUE(near(pixel(40, 40), c.expected));
        EXPECT_TRUE(near(pixel(15, 15), Color4B{255, 0, 0, 255}));
    }
}

TEST_F(ColorAndOrderTest, AChangedParentMovesItsChildrenOnTheNextFrame) {
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    parent->addChild(rect(Color4B{0, 0, 255, 255}, 0, 0, 10, 10));
    scene->addChild(parent);
    drawScene(scene);
    EXPECT_TRUE(near(pixel(5, 5), Color4B{0, 0, 255, 255}));
    // Only the parent moves. The child keeps its own position (0, 0), so its square goes from x 0
    // to 10 to x 100 to 110, and both the old and the new place are sampled.
    parent->setPosition(100, 0);
    // Draws the same scene again instead of running a new one, so a stale transform kept from the
    // first frame would show.
    redraw();
    EXPECT_TRUE(near(pixel(5, 5), Color4B{0, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(105, 5), Color4B{0, 0, 255, 255}));
}

}  // namespace
