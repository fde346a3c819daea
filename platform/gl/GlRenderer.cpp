/*
 * Draws textured quads with OpenGL ES 2. Between beginFrame and endFrame, drawQuad resolves a
 * texture to a GL name, uploading its pixels when no current upload exists, and emitQuad collects
 * vertices until the texture or the blending changes or the batch is full; flush then issues one
 * draw call. GL state that waiting quads depend on may change only after a flush. Texture targets
 * nest: beginning one sets the framebuffer, viewport, scissors and masks aside, and ending it
 * restores them. The GL context must be current from construction to destruction.
 */
#include "GlRenderer.hpp"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "GlShaders.hpp"
#include "GlTextureUpload.hpp"
#include "engine/Log.hpp"
#include "engine/Texture2D.hpp"

namespace platform {

GlRenderer::GlRenderer() : uploads_(std::make_shared<GlUploadRegistry>()) {
    plain_ = GlProgram::texturedQuads();
    alphaTest_ = GlProgram::alphaTestedQuads();

    // Each quad uses the same pattern, so the indices are uploaded once and flush sends only
    // vertices. Quad 1 owns vertices 4 to 7 and gets 4, 5, 6, 6, 5, 7.
    std::vector<GLushort> indices;
    indices.reserve(kMaxQuadsPerBatch * 6);
    for (std::size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
        // Indices are 16 bits wide, so kMaxQuadsPerBatch must not exceed 16384 (65536 / 4), or
        // they would wrap round.
        const auto base = static_cast<GLushort>(q * 4);
        for (GLushort corner : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<GLushort>(base + corner));
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    vertices_.reserve(kMaxQuadsPerBatch * 4);

    const unsigned char white[4] = {255, 255, 255, 255};
    // Bound for quads without a texture, so they take the same path as textured ones.
    whiteTexture_ = makeGlTexture(1, 1, white, false);
    std::vector<unsigned char> checker(8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Squares of 2 x 2 pixels: (0, 0) sums to 0 and is magenta, (2, 0) to 1 and is black,
            // (2, 2) to 2 and is magenta again.
            const bool magenta = ((x / 2) + (y / 2)) % 2 == 0;
            unsigned char* p = &checker[static_cast<std::size_t>((y * 8 + x) * 4)];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    placeholderTexture_ = makeGlTexture(8, 8, checker.data(), false);

    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSide_);
    // The viewport found at construction gives the first target size; later changes have to come
    // through setTargetSize.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    setTargetSize(viewport[2], viewport[3]);
}

GlRenderer::~GlRenderer() {
    // Glyph pages hold uploads of this context: release them while it is current.
    glyphAtlases_.clear();
    // Textures still holding uploads (kept by nodes or caches that outlive the renderer).
    deleteAll(*uploads_);
    uploads_.reset();
    glDeleteTextures(1, &whiteTexture_);
    glDeleteTextures(1, &placeholderTexture_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteProgram(plain_.id);
    glDeleteProgram(alphaTest_.id);
}

void GlRenderer::setTargetSize(int pixelWidth, int pixelHeight) {
    // At least 1 each way, so a window shrunk to nothing still gives a positive scale and a
    // read-back buffer that is not empty.
    targetWidth_ = std::max(1, pixelWidth);
    targetHeight_ = std::max(1, pixelHeight);
}

// ---- frame ----

void GlRenderer::beginFrame(const engine::Size& designSize) {
    // A zero size would divide by zero in the scale below.
    designSize_ = designSize.width > 0 && designSize.height > 0 ? designSize : engine::Size{640, 1136};
    // The smaller ratio fits the whole design and leaves bars on the other axis: 640 x 1136 in a
    // target of 1280 x 1704 gives min(2, 1.5) = 1.5, so a viewport of 960 x 1704 starting at x =
    // 160.
    const float scale = std::min(static_cast<float>(targetWidth_) / designSize_.width,
                                 static_cast<float>(targetHeight_) / designSize_.height);
    contentScale_ = scale;
    viewport_.width = static_cast<int>(std::lround(designSize_.width * scale));
    viewport_.height = static_cast<int>(std::lround(designSize_.height * scale));
    viewport_.x = (targetWidth_ - viewport_.width) / 2;
    viewport_.y = (targetHeight_ - viewport_.height) / 2;

    drawCalls_ = textureSwitches_ = quadCount_ = placeholdersDrawn_ = 0;
    if (!targets_.empty()) {
        // A target left open last frame: back to what was drawn into before it.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(targets_.front().framebuffer));
        targets_.clear();
        undrawableTargets_ = 0;
    }
    anyQuad_ = false;
    lastResolved_ = nullptr;  // another renderer may have replaced an upload since
    vertices_.clear();
    scissors_.clear();
    masks_.clear();
    drawingMask_ = false;

    // glClear obeys the scissor and the colour and stencil masks, so whatever was left set must be
    // undone before the clear, which covers the bars too.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glViewport(0, 0, targetWidth_, targetHeight_);
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
    // The design area is the outermost scissor: nothing spills into the bars.
    scissors_.push_back(viewport_);
    applyScissor();

    glEnable(GL_BLEND);
    // Both must agree with the glEnable above, since flush touches GL_BLEND only where they
    // differ.
    blending_ = batchBlends_ = true;
    // Alpha has its own source factor: a half-transparent quad on an empty target leaves alpha
    // 0.5, where GL_SRC_ALPHA would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(kGlPosition);
    glEnableVertexAttribArray(kGlTexCoord);
    glEnableVertexAttribArray(kGlColor);
    glActiveTexture(GL_TEXTURE0);
    // Makes useProgram send the design size again; it does so only on a switch, and the size may
    // have changed since the last frame.
    currentProgram_ = nullptr;
    useProgram(plain_, -1);
    batchTexture_ = 0;
    lastTexture_ = 0;
}

void GlRenderer::endFrame() {
    flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
}

void GlRenderer::finish() { glFinish(); }

// Does not flush: quads still waiting would be drawn with the new program, so the batch must be
// empty before a switch.
void GlRenderer::useProgram(const GlProgram& program, float alphaThreshold) {
    if (currentProgram_ != &program) {
        glUseProgram(program.id);
        glUniform2f(program.designSize, designSize_.width, designSize_.height);
        glUniform1i(program.texture, 0);
        currentProgram_ = &program;
        // One cached threshold serves both programs, so a switch forgets it; -2 differs from the
        // -1 passed for the plain program, and the next comparison sends the value.
        currentThreshold_ = -2;
    }
    if (program.alphaThreshold >= 0 && alphaThreshold != currentThreshold_) {
        glUniform1f(program.alphaThreshold, alphaThreshold);
        currentThreshold_ = alphaThreshold;
    }
}

// ---- quads ----

GlRenderer::Resolved GlRenderer::resolve(engine::Texture2D* texture) {
    if (!texture) return Resolved{whiteTexture_, true, false, false};
    auto* upload = dynamic_cast<GlTextureUpload*>(texture->getUpload());
    // An upload is reused only if it comes from this renderer's registry and matches the current
    // pixels; otherwise the code below replaces it.
    if (upload && upload->belongsTo(uploads_) && upload->version() == texture->getPixelsVersion()) {
        return Resolved{upload->id(), upload->isOpaque(), upload->isPlaceholder(), upload->rowsFromBottom()};
    }
    if (texture->isDrawTarget()) {
        if (GlTextureUpload* target = targetUploadFor(texture)) return Resolved{target->id(), false, false, true};
        return Resolved{placeholderTexture_, true, true, false};
    }
    engine::RefPtr<engine::Image> decoded;
    const engine::Image* image = texture->getImage();
    if (!image) {
        decoded = engine::RefPtr<engine::Image>(new engine::Image());
        // Gives up the count that came with new, leaving the RefPtr as the owner, so the decoded
        // pixels are freed on return.
        decoded->release();
        if (decoded->initWithImageFile(texture->getPath())) image = decoded.get();
    }
    const bool tooLarge = image && (image->getWidth() > maxTextureSide_ || image->getHeight() > maxTextureSide_);
    if (!image || image->isEmpty() || tooLarge) {
        // insert tells whether the path is new, so a missing picture is logged once and not on
        // every draw.
        if (reportedMissing_.insert(texture->getPath()).second) {
            engine::log("GlRenderer: %s for %s; drawn as a placeholder",
                        tooLarge ? "a picture larger than the GL's textures" : "no pixels", texture->getPath().c_str());
        }
        // Recorded as an upload of this version, so the file is not decoded again on each draw; a
        // new pixel version brings another try.
        texture->setUpload(std::make_unique<GlTextureUpload>(uploads_, placeholderTexture_,
                                                             texture->getPixelsVersion(), false, true));
        return Resolved{placeholderTexture_, true, true, false};
    }
    flush();  // the upload rebinds the texture unit
    const GLuint id = makeGlTexture(image->getWidth(), image->getHeight(), image->getPixels().data(), true);
    const bool opaque = everyPixelOpaque(*image);
    texture->setUpload(std::make_unique<GlTextureUpload>(uploads_, id, texture->getPixelsVersion(), true, opaque));
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    return Resolved{id, opaque, false, false};
}

// Returns the framebuffer upload of a target, making one when there is none for this renderer and
// pixel version. Null means the target is too large or the GL refused the framebuffer;
// beginTextureTarget then counts it as undrawable.
GlTextureUpload* GlRenderer::targetUploadFor(engine::Texture2D* target) {
    auto* upload = dynamic_cast<GlTextureUpload*>(target->getUpload());
    if (upload && upload->belongsTo(uploads_) && upload->version() == target->getPixelsVersion() &&
        upload->framebuffer()) {
        return upload;
    }
    const int width = target->getPixelsWide(), height = target->getPixelsHigh();
    if (width > maxTextureSide_ || height > maxTextureSide_) {
        engine::log("GlRenderer: a draw target of %d x %d is larger than the GL's textures", width, height);
        return nullptr;
    }
    // Waiting quads must go out first, as the steps below change the texture binding, the
    // framebuffer and the scissor.
    flush();
    const GLuint id = makeGlTexture(width, height, nullptr, true);
    GLuint framebuffer = 0, stencil = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    GLint previous = 0;
    // Asked of the GL rather than taken as 0: another target may be open, and a window's own
    // framebuffer need not be 0.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // Transparent until drawn into.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // The clear needed the scissor off; the caller goes on drawing where it was, so the
        // current one is put back.
        applyScissor();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    auto made = std::make_unique<GlTextureUpload>(uploads_, id, target->getPixelsVersion(), true, false);
    made->attachTarget(framebuffer, stencil);
    // Taken before the move, which leaves made empty; from then on the texture owns the upload.
    upload = made.get();
    target->setUpload(std::move(made));
    if (!complete) {
        engine::log("GlRenderer: the GL cannot draw into a texture of %d x %d", width, height);
        return nullptr;
    }
    return upload;
}

// Pushes an entry even for a target that cannot be drawn into, so that begin and end stay paired.
// While such an entry is open drawQuad drops its quads, which would otherwise land in the outer
// picture.
void GlRenderer::beginTextureTarget(engine::Texture2D* target) {
    flush();
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    GlTextureUpload* upload = target && target->isDrawTarget() ? targetUploadFor(target) : nullptr;
    targets_.push_back(SetAside{framebuffer, viewport_, contentScale_, std::move(scissors_), std::move(masks_),
                                drawingMask_, upload != nullptr});
    if (!upload) ++undrawableTargets_;
    // A moved-from vector has no guaranteed content, so both are emptied explicitly.
    scissors_.clear();
    masks_.clear();
    drawingMask_ = false;
    lastResolved_ = nullptr;
    if (!upload) {
        scissors_.push_back(viewport_);
        return;
    }
    const int width = target->getPixelsWide(), height = target->getPixelsHigh();
    viewport_ = Viewport{0, 0, width, height};
    // The whole design is scaled to the target: 640 x 1136 into 320 x 568 gives 0.5. Unlike in
    // beginFrame, the viewport fills the target without bars.
    contentScale_ = std::min(static_cast<float>(width) / designSize_.width, static_cast<float>(height) / designSize_.height);
    glBindFramebuffer(GL_FRAMEBUFFER, upload->framebuffer());
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(0, 0, 0, 0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    scissors_.push_back(viewport_);
    applyScissor();
    applyStencil(StencilMode::Content);
}

void GlRenderer::endTextureTarget() {
    if (targets_.empty()) return;
    // Must come before the framebuffer is switched back, or the target's last quads would land in
    // the outer picture.
    flush();
    SetAside saved = std::move(targets_.back());
    targets_.pop_back();
    if (!saved.drawable) --undrawableTargets_;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved.framebuffer));
    viewport_ = saved.viewport;
    contentScale_ = saved.contentScale;
    scissors_ = std::move(saved.scissors);
    masks_ = std::move(saved.masks);
    drawingMask_ = saved.drawingMask;
    lastResolved_ = nullptr;
    glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
    applyScissor();
    // Comes after masks_ and drawingMask_ are restored, so the stencil mode matches the outer
    // picture again.
    applyStencil(drawingMask_ ? StencilMode::DrawingMask : StencilMode::Content);
}

void GlRenderer::drawQuad(engine::Texture2D* texture, const engine::TexturedQuad& quad) {
    if (undrawableTargets_ > 0) return;
    Resolved resolved;
    // Saves the lookup for runs of one texture. The version check catches changed pixels, the
    // upload check one that was dropped in between.
    if (texture && texture == lastResolved_ && texture->getPixelsVersion() == lastResolvedVersion_ &&
        texture->getUpload()) {
        resolved = lastResolvedTexture_;
    } else {
        resolved = resolve(texture);
        lastResolved_ = texture;
        lastResolvedVersion_ = texture ? texture->getPixelsVersion() : 0;
        lastResolvedTexture_ = resolved;
    }
    if (resolved.placeholder) ++placeholdersDrawn_;
    // Quads of a mask are recorded as well as drawn; the RefPtr keeps each texture alive as long
    // as its record.
    if (drawingMask_ && !masks_.empty()) {
        masks_.back().quads.emplace_back(engine::RefPtr<engine::Texture2D>(texture), quad);
    }
    emitQuad(resolved, quad);
}

void GlRenderer::emitQuad(Resolved texture, const engine::TexturedQuad& quad) {
    if (anyQuad_ && texture.id != lastTexture_) ++textureSwitches_;
    anyQuad_ = true;
    lastTexture_ = texture.id;
    ++quadCount_;
    // Blending can be left off only if the texture and the quad's colour are both fully opaque; an
    // alpha of 254 already needs it.
    const bool blends = !(texture.opaque && quad.color.a == 255);
    // The waiting quads go out with their own texture and blending before these are overwritten.
    // The size limit is what the index buffer covers.
    if (texture.id != batchTexture_ || blends != batchBlends_ || vertices_.size() >= kMaxQuadsPerBatch * 4) {
        flush();
        batchTexture_ = texture.id;
        batchBlends_ = blends;
    }
    for (int corner = 0; corner < 4; ++corner) {
        // A texture that was drawn into holds its bottom row first, so v is mirrored: 0.25 becomes
        // 0.75.
        const float v = texture.rowsFromBottom ? 1.0f - quad.texCoord[corner].y : quad.texCoord[corner].y;
        vertices_.push_back(Vertex{quad.position[corner].x, quad.position[corner].y, quad.texCoord[corner].x, v,
                                   quad.color.r, quad.color.g, quad.color.b, quad.color.a});
    }
}

void GlRenderer::flush() {
    if (vertices_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    if (batchBlends_ != blending_) {
        if (batchBlends_) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        blending_ = batchBlends_;
    }
    // Replacing the whole store lets the driver keep the old one for draws still in progress
    // instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // With a buffer bound, the last argument is a byte offset into it, not an address.
    glVertexAttribPointer(kGlPosition, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kGlTexCoord, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(kGlColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    // Four vertices make six indices: 12 vertices are 3 quads and 18 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    vertices_.clear();
}

// ---- read-back ----

engine::RefPtr<engine::Image> GlRenderer::readPixels() const {
    // Reads whatever framebuffer is bound and does not flush, so quads still waiting are not in
    // the picture; call it after endFrame.
    std::vector<unsigned char> bottomUp(static_cast<std::size_t>(targetWidth_) * static_cast<std::size_t>(targetHeight_) * 4);
    // Rules out padding between rows: the copy below counts on exactly width * 4 bytes each.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, targetWidth_, targetHeight_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(targetWidth_) * 4;
    // The GL returns the bottom row first, so rows are reversed: at a height of 3, row 0 goes to
    // row 2.
    for (int y = 0; y < targetHeight_; ++y) {
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(y) * row, row,
                    topDown.data() + static_cast<std::size_t>(targetHeight_ - 1 - y) * row);
    }
    engine::RefPtr<engine::Image> image(new engine::Image());
    image->release();
    image->initWithRGBA(std::move(topDown), targetWidth_, targetHeight_);
    return image;
}

// Maps a design point through the viewport, with y counted up from the bottom as in the GL. With a
// scale of 1.5 and bars of 160 pixels, x = 100 reads column 310.
engine::Color4B GlRenderer::pixelAtDesignPoint(engine::Vec2 designPoint) const {
    const int x = viewport_.x + static_cast<int>(std::floor(designPoint.x * contentScale_));
    const int y = viewport_.y + static_cast<int>(std::floor(designPoint.y * contentScale_));
    unsigned char rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return engine::Color4B{rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace platform
