/*
 * Loads sprite-sheet property lists and hands out their frames by name. addSpriteFramesWithFile()
 * resolves the path, then loadSheet() finds the texture, reads each entry with sheet::readFrame()
 * and stores the frames that fit. frames_ maps names to frames, while sheets_ records under each
 * sheet's full path which names and frame objects it put in. Removing a sheet compares the two, so
 * a name since taken over by another frame survives.
 */
#include "engine/SpriteFrameCache.hpp"

#include <filesystem>
#include <memory>

#include "SpriteSheetReader.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/ProcessState.hpp"
#include "engine/TextureCache.hpp"

namespace engine {
namespace {

// A missing key and a value of another type both give null. The pointer leads into the given map
// and is valid only as long as that map.
const ValueMap* mapMember(const ValueMap& map, const char* key) {
    auto found = map.find(key);
    if (found == map.end() || found->second.getType() != Value::Type::Map) return nullptr;
    return &found->second.asValueMap();
}

std::string textMember(const ValueMap& map, const char* key) {
    auto found = map.find(key);
    if (found == map.end() || found->second.getType() != Value::Type::String) return {};
    return found->second.asString();
}

// The sheet's own texture name: from the metadata, or the sheet's name with ".png".
std::string textureNameOf(const std::string& plistPath, const ValueMap* metadata) {
    // An empty name counts as missing, so the second key and then the fallback get their turn:
    // /data/hero.plist without either key gives /data/hero.png.
    if (metadata) {
        std::string name = textMember(*metadata, "realTextureFileName");
        if (name.empty()) name = textMember(*metadata, "textureFileName");
        if (!name.empty()) return name;
    }
    return std::filesystem::path(plistPath).replace_extension(".png").string();
}

// Beside the sheet first, as sheet tools write the name relative to it; then the search paths.
std::string resolveTexture(const std::string& plistPath, const std::string& textureName) {
    FileUtils* files = FileUtils::getInstance();
    if (!FileUtils::isAbsolutePath(textureName)) {
        // For /data/ui/menu.plist and menu.png this tries /data/ui/menu.png.
        const std::string beside = (std::filesystem::path(plistPath).parent_path() / textureName).string();
        if (files->isFileExist(beside)) return beside;
    }
    return files->fullPathForFilename(textureName);
}

bool fitsInTexture(const sheet::FrameDescription& frame, const Texture2D& texture) {
    // A rotated frame lies turned in the sheet: its width runs down the texture.
    const float across = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
    const float down = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
    // A region may end exactly on the texture's edge: a rotated 60×40 frame at (0, 0) fits a
    // texture of 40×60 pixels, but not one of 60×40.
    return frame.rect.origin.x >= 0 && frame.rect.origin.y >= 0 &&
           frame.rect.origin.x + across <= static_cast<float>(texture.getPixelsWide()) &&
           frame.rect.origin.y + down <= static_cast<float>(texture.getPixelsHigh());
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Must use the same slot as destroyInstance(); the second function is how ProcessState deletes
    // the cache.
    return ProcessState::instance<SpriteFrameCache>(kSpriteFrameCacheSlot, [] { return new SpriteFrameCache(); },
                                                    [](SpriteFrameCache* gone) { delete gone; });
}

void SpriteFrameCache::destroyInstance() { ProcessState::destroy(kSpriteFrameCacheSlot); }

std::string SpriteFrameCache::sheetKey(const std::string& plist) const {
    // sheets_ is keyed by full path. A caller may pass that path itself, which is matched
    // directly, or a shorter name, which is resolved first.
    if (sheets_.count(plist)) return plist;
    return FileUtils::getInstance()->fullPathForFilename(plist);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    if (path.empty()) {
        log("SpriteFrameCache: sprite sheet not found: %s", plist.c_str());
        return false;
    }
    // A sheet already loaded counts as success and is not read again, so textureFile has no effect
    // in that case.
    if (sheets_.count(path)) return true;
    return loadSheet(path, FileUtils::getInstance()->getValueMapFromFile(path), textureFile);
}

bool SpriteFrameCache::loadSheet(const std::string& plistPath, const ValueMap& sheetMap,
                                 const std::string& textureFile) {
    const ValueMap* frames = mapMember(sheetMap, "frames");
    if (!frames || frames->empty()) {
        log("SpriteFrameCache: %s has no frames", plistPath.c_str());
        return false;
    }
    const ValueMap* metadata = mapMember(sheetMap, "metadata");
    // A sheet that states no format is read as format 0.
    int format = 0;
    if (metadata) {
        if (auto found = metadata->find("format"); found != metadata->end()) format = found->second.asInt();
    }
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: %s has unsupported format %d", plistPath.c_str(), format);
        return false;
    }

    // A texture file given by the caller wins over the one the sheet names.
    const std::string textureName = textureFile.empty() ? textureNameOf(plistPath, metadata) : textureFile;
    const std::string texturePath = resolveTexture(plistPath, textureName);
    Texture2D* texture = texturePath.empty() ? nullptr : TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache: texture %s of %s cannot be loaded", textureName.c_str(), plistPath.c_str());
        return false;
    }

    // Entered only once the texture is loaded, because an entry makes later calls for this path
    // return true at once. For the same reason the entry is erased below when no frame was usable.
    Sheet& sheet = sheets_[plistPath];
    for (const auto& [name, entry] : *frames) {
        std::string error;
        // A bad frame is logged and skipped; the rest of the sheet still loads.
        const auto description = sheet::readFrame(entry, format, error);
        if (!description) {
            log("SpriteFrameCache: frame %s of %s skipped: %s", name.c_str(), plistPath.c_str(), error.c_str());
            continue;
        }
        if (!fitsInTexture(*description, *texture)) {
            log("SpriteFrameCache: frame %s of %s lies outside its %dx%d texture", name.c_str(), plistPath.c_str(),
                texture->getPixelsWide(), texture->getPixelsHigh());
            continue;
        }
        RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(
            texture, description->rect, description->rotated, description->offset, description->originalSize);
        frame->setName(name);
        // A frame already stored under this name is replaced, even one from another sheet.
        frames_[name] = frame;
        // The frame recorded beside the name lets removeSpriteFramesFromFile() tell it from a
        // later one of the same name.
        sheet.frames.emplace_back(name, frame.get());
        // Each alias gets its own copy, so that a sprite made from it reports the alias.
        for (const std::string& alias : description->aliases) {
            RefPtr<SpriteFrame> aliasFrame = frame->clone();
            aliasFrame->setName(alias);
            frames_[alias] = aliasFrame;
            sheet.frames.emplace_back(alias, aliasFrame.get());
        }
    }
    if (sheet.frames.empty()) {
        log("SpriteFrameCache: %s has no usable frame", plistPath.c_str());
        sheets_.erase(plistPath);
        return false;
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return sheets_.count(sheetKey(plist)) != 0;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = sheets_.find(sheetKey(plist));
    if (sheet == sheets_.end()) return;
    for (const auto& [name, frame] : sheet->second.frames) {
        auto found = frames_.find(name);
        // If sheets A and B both define "run" and B was loaded later, removing A finds B's frame
        // under that name and leaves it in place.
        if (found != frames_.end() && found->second.get() == frame) frames_.erase(found);
    }
    sheets_.erase(sheet);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Renames the caller's own frame object, so a sprite already showing it reports the new name
    // too.
    frame->setName(name);
    frames_[name] = frame;
}

// The sheet stays recorded as loaded, so adding its file again does not bring the frame back
// unless the sheet is removed first.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFrames() {
    // Both are cleared together; with sheets_ left filled, adding a sheet again would report
    // success and load nothing.
    frames_.clear();
    sheets_.clear();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    if (found == frames_.end()) {
        log("SpriteFrameCache: frame not found: %s", name.c_str());
        return nullptr;
    }
    // The cache keeps its own reference. A caller that needs the frame after it may have been
    // removed must retain it.
    return found->second.get();
}

}  // namespace engine
