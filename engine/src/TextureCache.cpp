/*
 * Keeps textures in a map, keyed by full file path or by a name the caller chose for an image in
 * memory. Loading the same file twice gives the same texture, while adding an image under a used
 * key replaces the old one. The map's own reference keeps a texture alive, and
 * removeUnusedTextures relies on that being the only one the cache holds.
 */
#include "engine/TextureCache.hpp"

#include <memory>

#include "engine/FileUtils.hpp"
#include "engine/Image.hpp"
#include "engine/Log.hpp"
#include "engine/ProcessState.hpp"

namespace engine {
namespace {

// Owned by the cache alone from the start, so that "unused" means exactly that even before
// the autorelease pool is drained.
RefPtr<Texture2D> newTexture() {
    RefPtr<Texture2D> texture(new Texture2D());
    // The RefPtr has taken its reference by now, so this gives up the one that came with new and
    // leaves a count of 1.
    texture->release();
    return texture;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    return ProcessState::instance<TextureCache>(kTextureCacheSlot, [] { return new TextureCache(); },
                                                [](TextureCache* gone) { delete gone; });
}

void TextureCache::destroyInstance() { ProcessState::destroy(kTextureCacheSlot); }

std::string TextureCache::keyFor(const std::string& key) const {
    // A stored key wins as it stands, which is how names of in-memory images are found; any other
    // name is resolved to a full path, as addImage does.
    if (textures_.count(key)) return key;
    return FileUtils::getInstance()->fullPathForFilename(key);
}

Texture2D* TextureCache::addImage(const std::string& filename) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty()) {
        log("TextureCache: image not found: %s", filename.c_str());
        return nullptr;
    }
    if (auto found = textures_.find(path); found != textures_.end()) return found->second.get();
    // Only the size is asked for here; the texture gets the size and the path, not pixels.
    const auto size = Image::readSizeOfFile(path);
    if (!size) {
        log("TextureCache: %s is not a usable PNG or JPEG picture", path.c_str());
        return nullptr;
    }
    RefPtr<Texture2D> texture = newTexture();
    texture->initWithPixelSize(*size, path);
    textures_[path] = texture;
    // The cache keeps ownership: a caller that stores this pointer must retain it to survive a
    // removal.
    return texture.get();
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    RefPtr<Texture2D> texture = newTexture();
    if (!texture->initWithImage(image)) {
        log("TextureCache: no picture to make a texture of for %s", key.c_str());
        return nullptr;
    }
    texture->setPath(key);
    // The old texture may still be held elsewhere, and after the assignment below the cache could
    // no longer reach it.
    if (auto old = textures_.find(key); old != textures_.end()) old->second->dropUpload();
    textures_[key] = texture;
    return texture.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    const auto found = textures_.find(keyFor(key));
    return found == textures_.end() ? nullptr : found->second.get();
}

// A dropped texture gives its renderer copy back at once, even while a sprite still holds it
// (drawn again, it is uploaded again).
void TextureCache::removeTextureForKey(const std::string& key) {
    const auto found = textures_.find(keyFor(key));
    if (found == textures_.end()) return;
    found->second->dropUpload();
    textures_.erase(found);
}

void TextureCache::removeTexture(Texture2D* texture) {
    std::erase_if(textures_, [texture](const auto& entry) {
        if (entry.second.get() != texture) return false;
        entry.second->dropUpload();
        return true;
    });
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the map's own reference, so erasing the entry frees the texture.
    std::erase_if(textures_, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second->dropUpload();
    textures_.clear();
}

}  // namespace engine
