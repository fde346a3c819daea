// The GL renderer's scissor stack and stencil masks.

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "GlRenderer.hpp"
#include "engine/Log.hpp"
#include "engine/Texture2D.hpp"

namespace platform {
namespace {
constexpr int kStencilLevels = 8;  // one bit each
}  // namespace

// ---- scissor ----

void GlRenderer::pushScissor(const engine::Rect& worldRect) {
    flush();
    const float scale = contentScale_;
    const int x0 = viewport_.x + static_cast<int>(std::floor(worldRect.getMinX() * scale + 0.5f));
    const int y0 = viewport_.y + static_cast<int>(std::floor(worldRect.getMinY() * scale + 0.5f));
    const int x1 = viewport_.x + static_cast<int>(std::floor(worldRect.getMaxX() * scale + 0.5f));
    const int y1 = viewport_.y + static_cast<int>(std::floor(worldRect.getMaxY() * scale + 0.5f));
    const Viewport& outer = scissors_.back();
    Viewport inner;
    inner.x = std::max(x0, outer.x);
    inner.y = std::max(y0, outer.y);
    inner.width = std::max(0, std::min(x1, outer.x + outer.width) - inner.x);
    inner.height = std::max(0, std::min(y1, outer.y + outer.height) - inner.y);
    scissors_.push_back(inner);
    applyScissor();
}

void GlRenderer::popScissor() {
    flush();
    if (scissors_.size() > 1) scissors_.pop_back();
    applyScissor();
}

void GlRenderer::applyScissor() {
    const Viewport& s = scissors_.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(s.x, s.y, s.width, s.height);
}

// ---- stencil ----
// Level k owns bit k. Content shows where every applied level's bit is set (normal) or clear
// (inverted); a mask is drawn where the levels around it show, setting its bit, and cleared
// at its pop by drawing the same quads again with the bit reset.

void GlRenderer::pushStencil(float alphaThreshold, bool inverted) {
    flush();
    const int applied = static_cast<int>(std::count_if(masks_.begin(), masks_.end(), [](const MaskLevel& m) { return m.applied; }));
    const bool fits = applied < kStencilLevels;
    if (!fits && !reportedDeepStencil_) {
        engine::log("GlRenderer: more than %d nested masks; the inner ones are not applied", kStencilLevels);
        reportedDeepStencil_ = true;
    }
    masks_.push_back(MaskLevel{alphaThreshold, inverted, {}, fits});
    drawingMask_ = true;
    applyStencil(StencilMode::DrawingMask);
}

void GlRenderer::beginStencilContent() {
    flush();
    drawingMask_ = false;
    applyStencil(StencilMode::Content);
}

void GlRenderer::popStencil() {
    flush();
    if (masks_.empty()) return;
    drawingMask_ = false;
    if (masks_.back().applied && !masks_.back().quads.empty()) {
        applyStencil(StencilMode::ClearingMask);
        for (const auto& [texture, quad] : masks_.back().quads) {
            // The same quads as the mask, so the same pixels pass the alpha test.
            const Resolved resolved = resolve(texture.get());
            if (resolved.id != batchTexture_ || vertices_.size() >= kMaxQuadsPerBatch * 4) {
                flush();
                batchTexture_ = resolved.id;
            }
            for (int corner = 0; corner < 4; ++corner) {
                const float v = resolved.rowsFromBottom ? 1.0f - quad.texCoord[corner].y : quad.texCoord[corner].y;
                vertices_.push_back(Vertex{quad.position[corner].x, quad.position[corner].y, quad.texCoord[corner].x, v,
                                           quad.color.r, quad.color.g, quad.color.b, quad.color.a});
            }
        }
        flush();
    }
    masks_.pop_back();
    lastResolved_ = nullptr;
    applyStencil(StencilMode::Content);
}

void GlRenderer::applyStencil(StencilMode mode) {
    // The condition of the levels that enclose the top one (or all of them, for content).
    const std::size_t enclosing = mode == StencilMode::Content ? masks_.size() : masks_.size() - 1;
    GLuint ref = 0, mask = 0;
    int bit = 0;
    int topBit = -1;
    for (std::size_t i = 0; i < masks_.size(); ++i) {
        if (!masks_[i].applied) continue;
        if (i < enclosing) {
            mask |= 1u << bit;
            if (!masks_[i].inverted) ref |= 1u << bit;
        } else {
            topBit = bit;
        }
        ++bit;
    }
    if (mode == StencilMode::Content) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        useProgram(plain_, -1);
        if (mask == 0) {
            glDisable(GL_STENCIL_TEST);
            return;
        }
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, static_cast<GLint>(ref), mask);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        return;
    }
    const MaskLevel& level = masks_.back();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    if (level.alphaThreshold < 1.0f) {
        useProgram(alphaTest_, level.alphaThreshold);
    } else {
        useProgram(plain_, -1);
    }
    glEnable(GL_STENCIL_TEST);
    if (topBit < 0) {
        // Not applied: the mask draws nowhere.
        glStencilMask(0);
        glStencilFunc(GL_NEVER, 0, 0);
        return;
    }
    const GLuint levelBit = 1u << topBit;
    glStencilMask(levelBit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    if (mode == StencilMode::DrawingMask) {
        glStencilFunc(mask == 0 ? GL_ALWAYS : GL_EQUAL, static_cast<GLint>(ref | levelBit), mask);
    } else {
        glStencilFunc(GL_ALWAYS, 0, 0);
    }
}

}  // namespace platform
