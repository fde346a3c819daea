#pragma once
// A renderer that draws nothing and remembers what it was given: for tests of what nodes draw
// and for the frame benchmark.
//
// Counts, per frame (reset by beginFrame): quads; texture switches (a quad whose texture
// differs from the previous quad's); batches, as a batching renderer would issue draw calls
// (a new one at each texture switch and at each scissor, stencil or target change). With recording
// on (the default), every quad is kept with its texture and the scissor and stencil depth in
// force, in the order given.

#include <cstddef>
#include <vector>

#include "engine/Renderer.hpp"

namespace engine {

class RecordingRenderer : public Renderer {
public:
    struct Recorded {
        Texture2D* texture;  // not owned; valid while the scene that drew it is
        TexturedQuad quad;
        int scissorDepth;
        int stencilDepth;
        bool inMask;  // drawn as part of a stencil mask
        Texture2D* target;  // the texture drawn into, or nullptr for the screen
    };

    explicit RecordingRenderer(bool keepQuads = true) : keepQuads_(keepQuads) {}

    void beginFrame(const Size& designSize) override;
    void endFrame() override { ++frames_; }
    void drawQuad(Texture2D* texture, const TexturedQuad& quad) override;
    void pushScissor(const Rect& worldRect) override;
    void popScissor() override;
    void pushStencil(float alphaThreshold, bool inverted) override;
    void beginStencilContent() override;
    void popStencil() override;
    void beginTextureTarget(Texture2D* target) override;
    void endTextureTarget() override;

    const std::vector<Recorded>& getQuads() const { return quads_; }
    std::size_t getQuadCount() const { return quadCount_; }
    std::size_t getTextureSwitches() const { return textureSwitches_; }
    std::size_t getBatches() const { return batches_; }
    std::size_t getFrames() const { return frames_; }
    const std::vector<Rect>& getScissors() const { return scissors_; }
    Size getDesignSize() const { return designSize_; }

private:
    bool keepQuads_;
    std::vector<Recorded> quads_;
    std::vector<Rect> scissors_;  // every scissor pushed this frame
    std::size_t quadCount_ = 0, textureSwitches_ = 0, batches_ = 0, frames_ = 0;
    Texture2D* lastTexture_ = nullptr;
    bool batchOpen_ = false;
    int scissorDepth_ = 0, stencilDepth_ = 0;
    bool inMask_ = false;
    std::vector<Texture2D*> targets_;
    Size designSize_;
};

}  // namespace engine
