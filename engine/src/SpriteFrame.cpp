/*
 * Describes a texture region together with its trimming and rotation. The factories lead to the
 * five-argument createWithTexture(), which runs initWithTexture() and then either autoreleases the
 * frame or deletes it; the file-based ones first get the texture from TextureCache.
 */
#include "engine/SpriteFrame.hpp"

#include "engine/Log.hpp"
#include "engine/TextureCache.hpp"

namespace engine {
namespace {

SpriteFrame* autoreleased(SpriteFrame* frame, bool initialised) {
    if (!initialised) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

}  // namespace

SpriteFrame* SpriteFrame::create(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return nullptr;
    SpriteFrame* frame = create(filename, Rect{Vec2{}, texture->getContentSize()});
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return nullptr;
    SpriteFrame* frame = createWithTexture(texture, rect);
    if (frame) frame->setName(filename);
    return frame;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // An untrimmed region: its own size serves as the original size.
    return createWithTexture(texture, rect, false, Vec2{}, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* frame = new SpriteFrame();
    return autoreleased(frame, frame->initWithTexture(texture, rect, rotated, offset, originalSize));
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    if (!texture) {
        log("SpriteFrame: no texture");
        return false;
    }
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    // Only a default; create() with a file name and clone() overwrite it afterwards.
    if (name_.empty()) name_ = texture->getPath();
    return true;
}

SpriteFrame* SpriteFrame::clone() const {
    // The copy shares the texture but has its own name, so renaming it leaves this frame alone.
    // Without a texture the result is null.
    SpriteFrame* copy = createWithTexture(texture_.get(), rect_, rotated_, offset_, originalSize_);
    if (copy) copy->setName(name_);
    return copy;
}

}  // namespace engine
