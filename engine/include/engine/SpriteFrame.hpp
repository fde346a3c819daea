#pragma once
// One picture inside a texture: the rectangle it occupies, whether it is stored rotated
// (turned 90° clockwise in the sheet, so it covers rect.height × rect.width pixels there),
// the offset of its trimmed centre from the centre of the original picture, and the
// original (untrimmed) size, which is the content size of a sprite showing it.
//
// Rectangles are in texture pixels with y down from the top, as sprite sheets store them.
// A frame retains its texture.

#include <string>

#include "engine/Geometry.hpp"
#include "engine/Ref.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Texture2D.hpp"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The whole picture of a file, loaded through the TextureCache; nullptr if unusable.
    static SpriteFrame* create(const std::string& filename);
    // A rectangle of a file's picture.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

    // What the frame shows, for people and tests: the name it was registered under in the
    // SpriteFrameCache, or the file it was made from.
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    // A copy with the same texture and geometry (and name).
    SpriteFrame* clone() const;

    SpriteFrame() = default;
    ~SpriteFrame() override = default;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace engine
