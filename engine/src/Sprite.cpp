/*
 * Turns image files, textures and sprite frames into a drawable node whose picture is held as one
 * SpriteFrame. The factories run an init function on a new object; those given a picture narrow
 * their input down to a frame, and initWithSpriteFrame() runs init() before it stores that frame.
 * Later changes of picture go through setSpriteFrame(SpriteFrame*), which also sets the content
 * size to the frame's original size. draw() reads the frame back and has quadFor() work out
 * corners and texture coordinates for the renderer.
 */
#include "engine/Sprite.hpp"

#include <utility>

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
        // Deleted by hand, because the object joins the autorelease pool only after its init
        // function has returned true.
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

// Moves the anchor to the middle once the node's own set-up has succeeded. A sprite made by
// create() stops here without a frame, so it draws nothing until one is set.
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
    // The other overload looks the texture up again; this first lookup is needed only for the size
    // of the full-image rectangle.
    return initWithFile(filename, Rect{Vec2{}, texture->getContentSize()});
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        log("Sprite: cannot load image %s", filename.c_str());
        return false;
    }
    RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(texture, rect);
    // Replaces the texture path that SpriteFrame::initWithTexture() fills in as the name, so
    // getResourceName() returns the file name as the caller wrote it.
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
    // A null frame is refused before any set-up. The frame is stored after init(), so its size is
    // applied to a node that is already initialised.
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
    // The sprite shares the cached frame object with other sprites made from the same name;
    // setTextureRect() therefore builds a new frame and leaves this one unchanged.
    return initWithSpriteFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame_ = frame;
    // The untrimmed size counts: a 100×80 picture trimmed to 60×40 still gives a 100×80 node, so
    // swapping differently trimmed frames of one animation does not shift the layout.
    setContentSize(frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

// Separate frame objects also match when they show the same region of the same texture, such as a
// frame and its alias copy. Name, offset and rotation are not compared.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame || !frame_) return false;
    if (frame == frame_.get()) return true;
    return frame->getTexture() == frame_->getTexture() && frame->getRect() == frame_->getRect();
}

// Shows the whole texture, dropping any earlier rectangle. A null texture keeps the current
// picture.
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
    // The new frame is unrotated and untrimmed, so the content size becomes the size of the
    // rectangle, whatever offset or rotation the old frame had. Only the texture and the name
    // carry over.
    RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(frame_->getTexture(), rect);
    frame->setName(frame_->getName());
    setSpriteFrame(frame.get());
}

const std::string& Sprite::getResourceName() const {
    // Static, because the function returns a reference that must stay valid when there is no frame
    // to own the text.
    static const std::string none;
    return frame_ ? frame_->getName() : none;
}

// ---- drawing ----

TexturedQuad Sprite::quadFor(const AffineTransform& world) const {
    const SpriteFrame& frame = *frame_;
    const Rect& rect = frame.getRect();
    // For a 100×80 original trimmed to 60×40 with offset (5, -10), x is 20 + 5 = 25 and y is 20 -
    // 10 = 10. Flipped horizontally, x becomes 20 - 5 = 15.
    const Size original = frame.getOriginalSize();
    const Vec2 offset = frame.getOffset();
    // The trimmed picture sits centred in the original one, moved by the offset (y up); a
    // flip mirrors the whole original picture, so it mirrors the offset too.
    const float x = (original.width - rect.size.width) / 2 + (flippedX_ ? -offset.x : offset.x);
    const float y = (original.height - rect.size.height) / 2 + (flippedY_ ? -offset.y : offset.y);
    TexturedQuad quad = TexturedQuad::ofRect(world, Rect{x, y, rect.size.width, rect.size.height},
                                             Color4B{getDisplayedColor(), getDisplayedOpacity()});

    const Texture2D* texture = frame.getTexture();
    // Pixel positions are divided by the texture size. A missing texture or a zero size counts as
    // 1, which avoids a division by zero.
    const float w = texture && texture->getPixelsWide() > 0 ? static_cast<float>(texture->getPixelsWide()) : 1.0f;
    const float h = texture && texture->getPixelsHigh() > 0 ? static_cast<float>(texture->getPixelsHigh()) : 1.0f;
    // A rotated frame was turned a quarter clockwise in the sheet: it covers height × width
    // pixels there, its top-left corner at the region's top-right.
    const float sheetWidth = frame.isRotated() ? rect.size.height : rect.size.width;
    const float sheetHeight = frame.isRotated() ? rect.size.width : rect.size.height;
    // In a 200×100 texture, an upright 60×40 frame at (10, 20) gives left 0.05, right 0.35, top
    // 0.2 and bottom 0.6. The same frame rotated gives right 0.25 and bottom 0.8.
    const float left = rect.origin.x / w, right = (rect.origin.x + sheetWidth) / w;
    const float top = rect.origin.y / h, bottom = (rect.origin.y + sheetHeight) / h;
    Vec2 bl{left, bottom}, br{right, bottom}, tl{left, top}, tr{right, top};
    // Each picture corner takes the region corner a quarter turn further clockwise: bottom-left is
    // read from the region's top-left, bottom-right from its bottom-left.
    if (frame.isRotated()) {
        bl = Vec2{left, top};
        br = Vec2{left, bottom};
        tl = Vec2{right, top};
        tr = Vec2{right, bottom};
    }
    // Flips come after the rotation is undone, so they act on the picture's own axes however it
    // lies in the sheet.
    if (flippedX_) {
        std::swap(bl, br);
        std::swap(tl, tr);
    }
    if (flippedY_) {
        std::swap(bl, tl);
        std::swap(br, tr);
    }
    // This order, bottom-left, bottom-right, top-left, top-right, has to match the order of the
    // quad's corner positions.
    quad.texCoord[0] = bl;
    quad.texCoord[1] = br;
    quad.texCoord[2] = tl;
    quad.texCoord[3] = tr;
    return quad;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    // This check also lets quadFor() dereference frame_ without testing it.
    if (!frame_ || !frame_->getTexture()) return;
    renderer.drawQuad(frame_->getTexture(), quadFor(world));
}

}  // namespace engine
