// Utility's sprite helpers: sprite sheets, frames and the pictures kept in the writable
// directory.
#include "app/Utility.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/Sprite.hpp"
#include "engine/SpriteFrameCache.hpp"

namespace caucora {

engine::Sprite* Utility::getCandidateImageFromFile(const std::string& name) {
    const std::string path = engine::formatString("%s%s.png", getDefaultPathToSavePic().c_str(), name.c_str());
    // An empty name would give a path ending in just ".png", so it goes straight to the
    // placeholder.
    if (!name.empty() && engine::FileUtils::getInstance()->isFileExist(path)) {
        // A file that exists but yields no sprite also falls through to the placeholder.
        if (engine::Sprite* picture = engine::Sprite::create(path)) return picture;
    }
    engine::Sprite* placeholder = engine::Sprite::createWithSpriteFrameName("Profile.png");
    // The result is null when the placeholder frame cannot be created either, so callers must
    // check it.
    if (placeholder) placeholder->setContentSize(engine::Size{250, 250});
    return placeholder;
}

void Utility::loadSpriteCache(const std::string& base) {
    // base carries no extension: "x" reads x.plist and x.png.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(base + ".plist", base + ".png");
}

void Utility::removeSpriteCache(const std::string& base) {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(base + ".plist");
}

engine::Sprite* Utility::getSpriteFromCache(const std::string& frameName) {
    return engine::Sprite::createWithSpriteFrameName(frameName);
}

engine::Sprite* Utility::createSelectedSprite(engine::Sprite* sprite) {
    // Sets the scale rather than multiplying it, so a second call still leaves 1.1; the sprite
    // passed in is itself changed.
    if (sprite) sprite->setScale(1.1f);
    return sprite;
}

}  // namespace caucora
