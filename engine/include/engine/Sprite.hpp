#pragma once
// A node that shows one sprite frame: a rectangle of a texture.
//
// Its content size is the frame's original (untrimmed) size — for a whole file, the
// picture's pixel size from the file header — and its anchor is the centre (0.5, 0.5).
// Changing the frame (setSpriteFrame, setTexture, an Animate) changes the content size.
// Flipping mirrors the picture and changes no size or position.
//
// `getResourceName()` says which picture is shown: the frame name for frames from the
// SpriteFrameCache, the file name as given for pictures made from files, the texture's key
// otherwise.
//
// Factories return nullptr, with a log line, for a missing file, an unusable picture or an
// unknown frame name.

#include <string>

#include "engine/Node.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Renderer.hpp"
#include "engine/SpriteFrame.hpp"
#include "engine/Texture2D.hpp"

namespace engine {

class Sprite : public Node {
public:
    // A sprite with no picture yet (content size zero).
    static Sprite* create();
    // The whole picture of a PNG or JPEG file found through FileUtils.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // A frame of a loaded sprite sheet (SpriteFrameCache).
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithFile(const std::string& filename, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& frameName);

    // Shows `frame` (null is ignored). The frame is retained.
    void setSpriteFrame(SpriteFrame* frame);
    // Shows a frame of a loaded sheet; false, with a log line and nothing changed, if unknown.
    bool setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // Shows the whole of `texture` (null is ignored).
    void setTexture(Texture2D* texture);
    // Shows the whole picture of a file; false, with a log line and nothing changed, if unusable.
    bool setTexture(const std::string& filename);
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    // Shows another rectangle of the current texture; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    Rect getTextureRect() const { return frame_ ? frame_->getRect() : Rect{}; }
    bool isTextureRectRotated() const { return frame_ && frame_->isRotated(); }
    Vec2 getOffsetPosition() const { return frame_ ? frame_->getOffset() : Vec2{}; }

    const std::string& getResourceName() const;

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }

    // The quad that shows the frame: the trimmed rectangle placed by the frame's offset inside
    // the original size, sampling the frame's pixels (turned back when stored rotated),
    // mirrored by the flips, in the displayed colour and opacity.
    TexturedQuad quadFor(const AffineTransform& world) const;
    void draw(Renderer& renderer, const AffineTransform& world) override;

    Sprite() = default;
    ~Sprite() override = default;

private:
    RefPtr<SpriteFrame> frame_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
