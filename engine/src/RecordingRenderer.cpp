#include "engine/RecordingRenderer.hpp"

namespace engine {

void RecordingRenderer::beginFrame(const Size& designSize) {
    designSize_ = designSize;
    quads_.clear();
    scissors_.clear();
    quadCount_ = textureSwitches_ = batches_ = 0;
    lastTexture_ = nullptr;
    batchOpen_ = false;
    scissorDepth_ = stencilDepth_ = 0;
    inMask_ = false;
}

void RecordingRenderer::drawQuad(Texture2D* texture, const TexturedQuad& quad) {
    if (quadCount_ > 0 && texture != lastTexture_) ++textureSwitches_;
    if (!batchOpen_ || texture != lastTexture_) ++batches_;
    batchOpen_ = true;
    lastTexture_ = texture;
    ++quadCount_;
    if (keepQuads_) quads_.push_back(Recorded{texture, quad, scissorDepth_, stencilDepth_, inMask_});
}

void RecordingRenderer::pushScissor(const Rect& worldRect) {
    scissors_.push_back(worldRect);
    ++scissorDepth_;
    batchOpen_ = false;
}

void RecordingRenderer::popScissor() {
    --scissorDepth_;
    batchOpen_ = false;
}

void RecordingRenderer::pushStencil(float, bool) {
    ++stencilDepth_;
    inMask_ = true;
    batchOpen_ = false;
}

void RecordingRenderer::beginStencilContent() {
    inMask_ = false;
    batchOpen_ = false;
}

void RecordingRenderer::popStencil() {
    --stencilDepth_;
    batchOpen_ = false;
}

}  // namespace engine
