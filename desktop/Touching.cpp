#include "Touching.hpp"

#include "engine/Director.hpp"
#include "engine/EditBox.hpp"
#include "engine/Event.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Node.hpp"
#include "engine/Utf8.hpp"

namespace caucora::desktop {
namespace {
// One finger; a window, if any, uses its own ids from 0.
constexpr int kRobotTouchId = 77;
}  // namespace

void tapAt(engine::Vec2 worldPoint) {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouch(engine::EventTouch::Phase::Began, kRobotTouchId, worldPoint);
    dispatcher->dispatchTouch(engine::EventTouch::Phase::Ended, kRobotTouchId, worldPoint);
}

bool tapNode(const engine::Node* node) {
    if (!node || !node->isRunning() || !node->isVisibleOnScreen()) return false;
    const engine::Size size = node->getContentSize();
    tapAt(node->convertToWorldSpace(engine::Vec2{size.width / 2, size.height / 2}));
    return true;
}

bool typeInto(engine::EditBox* box, const std::string& text) {
    if (!tapNode(box) || !box->isEditing()) return false;
    // Key by key, as the keyboard delivers them, so the box's delegate sees every change.
    for (char32_t key : engine::decodeUtf8(text)) box->insertText(engine::encodeUtf8(std::u32string(1, key)));
    if (box->isEditing()) box->pressReturn();
    return true;
}

}  // namespace caucora::desktop
