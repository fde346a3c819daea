/*
 * A renderer that draws nothing and instead counts quads, texture switches and batches, and keeps
 * the quads themselves when keepQuads_ is set. Each recorded quad carries the scissor depth,
 * stencil depth, mask flag and texture target in force when it was drawn. beginFrame clears all of
 * this, so the figures describe one frame.
 */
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
    targets_.clear();
}

void RecordingRenderer::drawQuad(Texture2D* texture, const TexturedQuad& quad) {
    if (quadCount_ > 0 && texture != lastTexture_) ++textureSwitches_;
    // A batch goes on while the texture stays the same and no clip or target call comes between.
    // Textures A, A, B give two batches and one switch; A, popScissor, A gives two batches and no
    // switch.
    if (!batchOpen_ || texture != lastTexture_) ++batches_;
    batchOpen_ = true;
    lastTexture_ = texture;
    ++quadCount_;
    if (keepQuads_) {
        quads_.push_back(Recorded{texture, quad, scissorDepth_, stencilDepth_, inMask_,
                                  targets_.empty() ? nullptr : targets_.back()});
    }
}

// The rectangle stays in scissors_ after the pop, so the list holds every scissor of the frame,
// while scissorDepth_ tells how many are open.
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

void RecordingRenderer::beginTextureTarget(Texture2D* target) {
    targets_.push_back(target);
    batchOpen_ = false;
}

void RecordingRenderer::endTextureTarget() {
    if (!targets_.empty()) targets_.pop_back();
    batchOpen_ = false;
}

}  // namespace engine
