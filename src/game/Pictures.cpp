/*
 * Looks a name up among the loaded sprite frames first and falls back to an image file, both for a
 * new sprite and for one already on screen.
 */
#include "game/Pictures.hpp"

#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

namespace caucora::pictures {

engine::Sprite* create(const std::string& name) {
    if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(name)) {
        return engine::Sprite::createWithSpriteFrameName(name);
    }
    return engine::Sprite::create(name);
}

bool show(engine::Sprite* sprite, const std::string& name) {
    // A null sprite is accepted, so the result of create can be passed on unchecked.
    if (!sprite) return false;
    if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(name)) return sprite->setSpriteFrame(name);
    return sprite->setTexture(name);
}

}  // namespace caucora::pictures
