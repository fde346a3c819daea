/*
 * Ties the life of GL textures and framebuffers to the uploads that hold them. An owning upload
 * enters its names in the shared registry and takes them out when it dies; deleteAll frees
 * whatever is still listed. The weak pointer to the registry decides which side deletes, so each
 * name is deleted once.
 */
#include "GlTextureUpload.hpp"

#include <GLES2/gl2.h>

namespace platform {

GlTextureUpload::GlTextureUpload(const std::shared_ptr<GlUploadRegistry>& registry, unsigned id, std::uint64_t version,
                                 bool owned, bool opaque)
    : registry_(registry), id_(id), version_(version), owned_(owned), opaque_(opaque) {
    // An owning upload needs a non-null registry here.
    if (owned_) registry->textures.insert(id_);
}

GlTextureUpload::~GlTextureUpload() {
    if (!owned_) return;
    auto registry = registry_.lock();
    if (!registry) return;
    // Taken out of the registry along with the delete, because GL may hand the same name out again
    // and deleteAll would then delete a stranger's texture.
    registry->textures.erase(id_);
    const GLuint id = id_;
    glDeleteTextures(1, &id);
    if (framebuffer_) {
        registry->targets.erase({framebuffer_, stencilBuffer_});
        const GLuint framebuffer = framebuffer_, stencil = stencilBuffer_;
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &stencil);
    }
}

void GlTextureUpload::attachTarget(unsigned framebuffer, unsigned stencilBuffer) {
    framebuffer_ = framebuffer;
    stencilBuffer_ = stencilBuffer;
    if (auto registry = registry_.lock()) registry->targets.insert({framebuffer, stencilBuffer});
}

void deleteAll(GlUploadRegistry& registry) {
    for (const GLuint id : registry.textures) glDeleteTextures(1, &id);
    for (const auto& [framebuffer, stencil] : registry.targets) {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &stencil);
    }
    registry.textures.clear();
    registry.targets.clear();
}

unsigned makeGlTexture(int width, int height, const unsigned char* rgba, bool smooth) {
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // No mipmaps are uploaded, so the filter must be one that needs none, or the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A null rgba allocates the storage and leaves its contents undefined.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

bool everyPixelOpaque(const engine::Image& image) {
    const auto& pixels = image.getPixels();
    // Alpha is the fourth byte of each pixel: indices 3, 7, 11 and so on. An image without pixels
    // counts as opaque.
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        if (pixels[i] != 255) return false;
    }
    return true;
}

}  // namespace platform
