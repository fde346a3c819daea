#pragma once
// The engine's Renderer on OpenGL ES 2 (which ES 3 and desktop GL contexts also run):
// one shader pair, textured quads batched into as few draw calls as the texture changes
// allow, a scissor stack and an 8-level stencil for clipping nodes.
//
// Use. Make a GL context current (see platform/sdl/OffscreenGlContext.hpp), build the
// renderer, tell it the drawable's pixel size, attach it to the Director. Each frame the
// design area is drawn letterboxed into the drawable: scaled as large as it fits, keeping
// its aspect, centred, with black bars. The renderer must be destroyed while its context is
// still current: it deletes every GL texture it made then, and the uploads of textures that
// outlive it know it is gone and make no GL call.
//
// Textures are uploaded when first drawn (file textures decoded then, through Image) and
// uploaded again only when their pixels change (a glyph atlas that grew). A texture found
// opaque at upload, drawn at full opacity, is drawn without blending: the GL may then drop
// whatever it covers instead of mixing it in.
//
// Placeholders. A texture whose file cannot be decoded any more, or that is larger than the
// GL's largest texture, is drawn as a magenta-and-black checkerboard, logged once per file,
// and each such quad is counted (`getPlaceholdersDrawn`).
//
// Stencil levels. Each pushed mask owns one bit of the stencil buffer, so masks nest in any
// mix of normal and inverted; a ninth nested mask is not applied (logged once).

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Geometry.hpp"
#include "engine/Image.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Renderer.hpp"

#include "GlShaders.hpp"

namespace platform {

struct GlUploadRegistry;
class GlTextureUpload;

class GlRenderer : public engine::Renderer {
public:
    // Needs a current context; throws std::runtime_error when the shaders do not build.
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The drawable's size in pixels (call again when the window changes size).
    void setTargetSize(int pixelWidth, int pixelHeight);
    // Where the design area lands in the drawable, in pixels from its bottom-left corner.
    struct Viewport {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Viewport getViewport() const { return viewport_; }

    void beginFrame(const engine::Size& designSize) override;
    void endFrame() override;
    void drawQuad(engine::Texture2D* texture, const engine::TexturedQuad& quad) override;
    void pushScissor(const engine::Rect& worldRect) override;
    void popScissor() override;
    void pushStencil(float alphaThreshold, bool inverted) override;
    void beginStencilContent() override;
    void popStencil() override;
    void beginTextureTarget(engine::Texture2D* target) override;
    void endTextureTarget() override;
    float getContentScale() const override { return contentScale_; }

    // Waits until the GL has drawn everything handed over (for timing and read-backs).
    void finish();
    // The drawable as an RGBA image, rows from the top (a screenshot).
    engine::RefPtr<engine::Image> readPixels() const;
    // The same written as a PNG (without alpha); false, logged, when it cannot be written.
    bool saveScreenshot(const std::string& path) const { return readPixels()->saveToFile(path, true); }
    // The colour of the drawable's pixel under a point of the design area.
    engine::Color4B pixelAtDesignPoint(engine::Vec2 designPoint) const;

    // Per frame, reset by beginFrame.
    std::size_t getDrawCalls() const { return drawCalls_; }
    std::size_t getTextureSwitches() const { return textureSwitches_; }
    std::size_t getQuadCount() const { return quadCount_; }
    std::size_t getPlaceholdersDrawn() const { return placeholdersDrawn_; }

private:
    static constexpr std::size_t kMaxQuadsPerBatch = 4096;  // 16-bit indices: 4 vertices a quad

    struct Vertex {
        float x, y, u, v;
        std::uint8_t r, g, b, a;
    };
    struct MaskLevel {
        float alphaThreshold;
        bool inverted;
        std::vector<std::pair<engine::RefPtr<engine::Texture2D>, engine::TexturedQuad>> quads;  // replayed to clear
        bool applied;
    };
    enum class StencilMode { Content, DrawingMask, ClearingMask };

    struct Resolved {
        unsigned id = 0;
        bool opaque = false;  // every pixel's alpha is 255
        bool placeholder = false;
        bool rowsFromBottom = false;  // a draw target
    };
    Resolved resolve(engine::Texture2D* texture);
    // The target's framebuffer, made on first use; nullptr when the GL cannot make one.
    GlTextureUpload* targetUploadFor(engine::Texture2D* target);
    void flush();
    void applyScissor();
    void applyStencil(StencilMode mode);
    void useProgram(const GlProgram& program, float alphaThreshold);
    void emitQuad(Resolved texture, const engine::TexturedQuad& quad);

    // The GL textures of live uploads; uploads hold it weakly (gone: so is the renderer).
    std::shared_ptr<GlUploadRegistry> uploads_;
    GlProgram plain_, alphaTest_;
    const GlProgram* currentProgram_ = nullptr;
    float currentThreshold_ = -1;
    unsigned vertexBuffer_ = 0, indexBuffer_ = 0;
    unsigned whiteTexture_ = 0, placeholderTexture_ = 0;

    int maxTextureSide_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    Viewport viewport_;
    engine::Size designSize_;
    float contentScale_ = 1;

    std::vector<Vertex> vertices_;
    unsigned batchTexture_ = 0;
    bool batchBlends_ = true;
    bool blending_ = true;  // GL_BLEND as last set
    unsigned lastTexture_ = 0;
    bool anyQuad_ = false;

    std::vector<Viewport> scissors_;  // in pixels, each inside the one before
    std::vector<MaskLevel> masks_;
    bool drawingMask_ = false;

    // What drawing into a texture set aside, restored at its end.
    struct SetAside {
        int framebuffer;
        Viewport viewport;
        float contentScale;
        std::vector<Viewport> scissors;
        std::vector<MaskLevel> masks;
        bool drawingMask;
        bool drawable;  // false: the target could not be made; its quads go nowhere
    };
    std::vector<SetAside> targets_;
    std::size_t undrawableTargets_ = 0;

    engine::Texture2D* lastResolved_ = nullptr;
    std::uint64_t lastResolvedVersion_ = 0;
    Resolved lastResolvedTexture_;
    std::set<std::string> reportedMissing_;
    bool reportedDeepStencil_ = false;

    std::size_t drawCalls_ = 0, textureSwitches_ = 0, quadCount_ = 0, placeholdersDrawn_ = 0;
};

}  // namespace platform
