#include "engine/Sprite.hpp"

#include "engine/Log.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TextureCache.hpp"

namespace engine {
namespace {

// The factory body for init functions other than init(): build, init, autorelease.
template <typename Init>
Sprite* buildSprite(Init&& initialise) {
    auto* sprite = new Sprite();
    if (!initialise(*sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& filename) {
    return buildSprite([&](Sprite& s) { return s.initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return buildSprite([&](Sprite& s) { return s.initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return buildSprite([&](Sprite& s) { return s.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return buildSprite([&](Sprite& s) { return s.initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return buildSprite([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return buildSprite([&](Sprite& s) { return s.initWithSpriteFrameName(frameName); });
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2{0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite: cannot load image %s", filename.c_str());
        return false;
    }
    return initWithFile(filename, Rect{Vec2{}, texture->getContentSize()});
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite: cannot load image %s", filename.c_str());
        return false;
    }
    RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(texture, rect);
    frame->setName(filename);
    return initWithSpriteFrame(frame.get());
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: no texture");
        return false;
    }
    return initWithTexture(texture, Rect{Vec2{}, texture->getContentSize()});
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        log("Sprite: no texture");
        return false;
    }
    return initWithSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: no sprite frame");
        return false;
    }
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame named %s", frameName.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    setContentSize(frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame || !frame_) return false;
    if (frame == frame_.get()) return true;
    return frame->getTexture() == frame_->getTexture() && frame->getRect() == frame_->getRect();
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) return;
    setSpriteFrame(SpriteFrame::createWithTexture(texture, Rect{Vec2{}, texture->getContentSize()}));
}

bool Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return false;
    RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(texture, Rect{Vec2{}, texture->getContentSize()});
    frame->setName(filename);
    setSpriteFrame(frame.get());
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    if (!frame_) return;
    RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(frame_->getTexture(), rect);
    frame->setName(frame_->getName());
    setSpriteFrame(frame.get());
}

const std::string& Sprite::getResourceName() const {
    static const std::string none;
    return frame_ ? frame_->getName() : none;
}

}  // namespace engine
