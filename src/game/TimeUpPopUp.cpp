/*
 * Lays out the pop-up from the top and the bottom towards the middle. The clock and heading fix
 * the lower edge of the upper block, the two buttons fix the upper edge of the lower block, and
 * the logo takes what is left between. Each picture or label may fail to load, so init carries
 * those two edges in locals with fallback values and still returns true. The pop-up keeps no clock
 * of its own: after create, its owner pushes each new number through showCountdown.
 */
#include "game/TimeUpPopUp.hpp"

#include "app/Utility.hpp"
#include "engine/Label.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemLabel.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Sprite.hpp"
#include "game/Pictures.hpp"

namespace caucora {
namespace {

engine::Label* popUpLabel(const std::string& text, const char* font, float size) {
    return engine::Label::createWithTTF(engine::TTFConfig{font, size}, text, engine::TextHAlignment::CENTER);
}

}  // namespace

TimeUpPopUp* TimeUpPopUp::create(int countdown, int moreTimeOwned, ItemHandler handler) {
    return engine::createAutoreleased<TimeUpPopUp>(countdown, moreTimeOwned, std::move(handler));
}

bool TimeUpPopUp::init(int countdown, int moreTimeOwned, ItemHandler handler) {
    const engine::Size visible = Utility::getVisibleSize();
    // The base layer must exist before any child is added; this is the one failure that makes init
    // return false.
    if (!initWithColor(engine::Color4B(0, 0, 0, 190), visible.width, visible.height)) return false;
    setPosition(Utility::getOrigin());
    const float centreX = visible.width / 2;

    // The countdown on the clock picture, the heading under it.
    float headingBottom = 0.7f * visible.height;
    // With a visible height of 1000 and a clock 100 high, the centre is at 850 and the clock spans
    // 800 to 900. A heading 40 high then centres at 770, a tenth of the clock's height below it,
    // and headingBottom becomes 750.
    if (engine::Sprite* timer = pictures::create("Timer.png")) {
        const engine::Size size = timer->getContentSize();
        timer->setPosition(centreX, visible.height - 1.5f * size.height);
        addChild(timer, 0, kTimerTag);
        countdown_ = popUpLabel(engine::formatString("%d", countdown), "Lato-Black.ttf", 35);
        // countdown_ stays null when the clock picture or its label could not be made, which
        // showCountdown allows for.
        if (countdown_) {
            countdown_->setPosition(0.5f * size.width, 0.45f * size.height);
            timer->addChild(countdown_, 0, kCountdownTag);
        }
        headingBottom = timer->getPositionY() - size.height / 2;
        if (engine::Sprite* heading = pictures::create("TimesUp.png")) {
            const float headingHeight = heading->getContentSize().height;
            heading->setPosition(centreX, timer->getPositionY() - (0.6f * size.height + headingHeight / 2));
            addChild(heading);
            headingBottom = heading->getPositionY() - headingHeight / 2;
        }
    }

    // The two buttons near the bottom: more time above, decline under it.
    auto* menu = engine::Menu::create();
    // With the menu at the origin, item positions are plain pop-up coordinates and can be compared
    // with headingBottom.
    menu->setPosition(0, 0);
    addChild(menu, 1);
    engine::Node* moreLook = pictures::create("CorrectAnswer.png");
    engine::Node* morePressed = pictures::create("CorrectAnswer.png");
    float itemsTop = 0.35f * visible.height;
    if (moreLook && morePressed) {
        // Both items get a copy of the same handler, so their tags are what tells the two choices
        // apart.
        auto* more = engine::MenuItemSprite::create(moreLook, morePressed, handler);
        const engine::Size size = more->getContentSize();
        more->setPosition(centreX, 0.3f * visible.height);
        more->setTag(kMoreTimeItemTag);
        if (engine::Label* text = popUpLabel("Get More Time", "Lato-Black.ttf", 30)) {
            text->setPosition(0.55f * size.width, size.height / 2);
            more->addChild(text, 1);
        }
        if (engine::Sprite* picture = pictures::create("MoreTime.png")) {
            const engine::Size pictureSize = picture->getContentSize();
            picture->setPosition(0.1f * size.width + pictureSize.width / 2, size.height / 2);
            more->addChild(picture, 1);
            if (engine::Sprite* badge = pictures::create("PowerLeft.png")) {
                const engine::Size badgeSize = badge->getContentSize();
                // Centres the badge on the picture's right edge with the tops level. It is a child
                // of the button, not of the picture, so the picture's position is added in.
                badge->setPosition(picture->getPositionX() + pictureSize.width / 2,
                                   picture->getPositionY() + pictureSize.height / 2 - badgeSize.height / 2);
                more->addChild(badge, 2);
                if (engine::Label* count =
                        popUpLabel(engine::formatString("%i", moreTimeOwned), "OpenSans-Regular.ttf", 25)) {
                    count->setPosition(0.48f * badgeSize.width, 0.52f * badgeSize.height);
                    badge->addChild(count);
                }
            }
        }
        menu->addChild(more, 0, kMoreTimeItemTag);
        itemsTop = more->getPositionY() + size.height / 2;

        // Decline is placed from the more-time button's position and height, so it is made inside
        // this branch.
        if (engine::Label* declineText = popUpLabel("No Thanks", "Lato-Black.ttf", 30)) {
            auto* decline = engine::MenuItemLabel::create(declineText, handler);
            decline->setPosition(centreX, more->getPositionY() - 0.6f * size.height - decline->getContentSize().height);
            decline->setTag(kDeclineItemTag);
            menu->addChild(decline, 0, kDeclineItemTag);
        }
    }

    // The edition's logo in the middle of the gap, half the gap high.
    const char* logoName = Utility::isRepublicanApp() ? "LogoRepublicanTime.png" : "LogoDemocraticTime.png";
    const float gap = headingBottom - itemsTop;
    // A gap of zero or less would give a zero or negative scale, so the logo is left out. With
    // edges at 750 and 350 it is drawn 200 high, centred at 550.
    if (engine::Sprite* logo = pictures::create(logoName); logo && gap > 0) {
        logo->setScale(0.5f * gap / logo->getContentSize().height);
        logo->setPosition(centreX, itemsTop + gap / 2);
        addChild(logo);
    }
    return true;
}

void TimeUpPopUp::showCountdown(int seconds) {
    // Pads to two digits, so 9 reads "09".
    if (countdown_) countdown_->setString(engine::formatString("%02d", seconds));
}

}  // namespace caucora
