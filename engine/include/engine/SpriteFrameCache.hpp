#pragma once
// The named sprite frames of the loaded sprite sheets.
//
// A sheet is an XML property list with a "frames" dictionary (frame name → description) and
// a "metadata" dictionary ("format" 0 to 3, "textureFileName"/"realTextureFileName"). The
// formats describe a frame as:
//   0: x, y, width, height, offsetX, offsetY, originalWidth, originalHeight (numbers);
//   1: frame "{{x,y},{w,h}}", offset "{x,y}", sourceSize "{w,h}";
//   2: as 1, plus rotated (boolean);
//   3: textureRect, spriteOffset, spriteSize, spriteSourceSize, textureRotated, aliases
//      (more names for the same frame).
// The texture is the metadata's file name, looked up beside the sheet first and then through
// the search paths; without one it is the sheet's name with ".png" for ".plist".
//
// Sheets are outside input: a frame whose description is malformed or does not fit inside
// the texture is skipped with a log line; a sheet without frames or without a usable texture
// is refused whole. A later sheet may redefine a name; removing a sheet removes only the
// frames that are still its own.

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/RefPtr.hpp"
#include "engine/SpriteFrame.hpp"
#include "engine/Value.hpp"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads a sheet found through FileUtils. Loading a sheet that is loaded already does
    // nothing. False, with a log line, when the sheet cannot be used.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the texture named by the caller instead of the sheet's metadata.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void removeSpriteFramesFromFile(const std::string& plist);

    // Registers one frame by name (replacing any frame of that name).
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

    // nullptr, with a log line, when no loaded sheet has that frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;

    struct Sheet {
        // The frames it registered, by name, as they were registered.
        std::vector<std::pair<std::string, SpriteFrame*>> frames;
    };

    bool loadSheet(const std::string& plistPath, const ValueMap& sheet, const std::string& textureFile);
    std::string sheetKey(const std::string& plist) const;

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, Sheet> sheets_;  // by the sheet's full path
};

}  // namespace engine
