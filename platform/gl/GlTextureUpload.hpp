#pragma once
// A texture's copy on the GL, kept by the engine's Texture2D as its upload.
//
// Ownership. The GL renderer keeps a registry of the GL textures its uploads made. An upload
// deletes its GL texture itself while the registry (the renderer) lives; when the renderer
// goes first it deletes what is left and every upload sees the registry gone, making no GL
// call. An upload is stale for another renderer (`belongsTo`) and for newer pixels (`version`).

#include <cstdint>
#include <memory>
#include <set>
#include <utility>

#include "engine/Image.hpp"
#include "engine/Texture2D.hpp"

namespace platform {

struct GlUploadRegistry {
    std::set<unsigned> textures;
    std::set<std::pair<unsigned, unsigned>> targets;  // framebuffer and stencil buffer
};

class GlTextureUpload final : public engine::TextureUpload {
public:
    // `owned`: false for a GL texture the renderer shares (the placeholder), never deleted here.
    GlTextureUpload(const std::shared_ptr<GlUploadRegistry>& registry, unsigned id, std::uint64_t version, bool owned,
                    bool opaque);
    ~GlTextureUpload() override;

    bool belongsTo(const std::shared_ptr<GlUploadRegistry>& registry) const { return registry_.lock() == registry; }
    unsigned id() const { return id_; }
    std::uint64_t version() const { return version_; }
    bool isPlaceholder() const { return !owned_; }
    bool isOpaque() const { return opaque_; }

    // A draw target's framebuffer and its stencil buffer, released with the texture. A GL
    // framebuffer stores its rows from the bottom, so a target's rows are flipped.
    void attachTarget(unsigned framebuffer, unsigned stencilBuffer);
    unsigned framebuffer() const { return framebuffer_; }
    bool rowsFromBottom() const { return framebuffer_ != 0; }

private:
    std::weak_ptr<GlUploadRegistry> registry_;
    unsigned id_;
    std::uint64_t version_;
    bool owned_;
    bool opaque_;  // every pixel's alpha is 255
    unsigned framebuffer_ = 0, stencilBuffer_ = 0;
};

// The registry's GL objects deleted (the renderer going, its context current).
void deleteAll(GlUploadRegistry& registry);

// A GL texture of RGBA pixels, rows from the top, clamped at its edges.
unsigned makeGlTexture(int width, int height, const unsigned char* rgba, bool smooth);
bool everyPixelOpaque(const engine::Image& image);

}  // namespace platform
