#pragma once
// The textures in use, by key: the full path of the file for pictures loaded from files, a
// caller's key for pictures made from a decoded Image (downloaded portraits).
//
// The cache owns its textures (returned pointers stay valid until the texture is removed;
// retain one to keep it longer). Loading a file reads only its header: a texture is a size
// headless. A file that changes on disk keeps its cached texture until it is removed with
// removeTextureForKey, as a renderer's texture would. A texture the cache drops releases its
// renderer copy at once (see Texture2D).

#include <string>
#include <unordered_map>

#include "engine/RefPtr.hpp"
#include "engine/Texture2D.hpp"

namespace engine {

class Image;

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // The texture of a PNG or JPEG found through FileUtils, loaded on first use. nullptr,
    // with a log line, when the file is missing or is not such a picture.
    Texture2D* addImage(const std::string& filename);
    // A texture of a decoded image under `key`. An existing texture under that key is
    // replaced (the picture was downloaded again). nullptr for a null or empty image.
    Texture2D* addImage(Image* image, const std::string& key);

    // By key as stored, or by a file name that resolves to a stored full path.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Drops textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return textures_.size(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& key) const;

    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
