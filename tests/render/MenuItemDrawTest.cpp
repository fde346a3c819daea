// Menu items on the GL: exactly one look shows — normal, selected while pressed, disabled.

#include "GlFixture.hpp"

#include "engine/Layer.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Scene.hpp"

using namespace engine;
using testing_support::near;

namespace {

// Builds one item from three layers of the same size and different colours, then probes the same
// pixel after each state change, so the colour read back names the look that was drawn.
class MenuItemDrawTest : public testing_support::GlFixture {};

TEST_F(MenuItemDrawTest, TheItemShowsTheLookOfItsState) {
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    MenuItemSprite* item = MenuItemSprite::create(LayerColor::create(red, 80, 40), LayerColor::create(green, 80, 40),
                                                  LayerColor::create(blue, 80, 40));
    ASSERT_NE(item, nullptr);
    Menu* menu = Menu::create();
    // With the menu at the origin, the item's own position is also the design point probed below.
    menu->setPosition(0, 0);
    item->setPosition(200, 300);
    menu->addChild(item);
    Scene* scene = Scene::create();
    scene->addChild(menu);
    drawScene(scene);
    EXPECT_TRUE(near(pixel(200, 300), red));
    item->selected();
    // No frame runs in between, so the new state alone has to change what is drawn.
    redraw();
    EXPECT_TRUE(near(pixel(200, 300), green));
    // Released first, so that blue can only come from the disabled state.
    item->unselected();
    item->setEnabled(false);
    redraw();
    EXPECT_TRUE(near(pixel(200, 300), blue));
}

}  // namespace
