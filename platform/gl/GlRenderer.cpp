#include "GlRenderer.hpp"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/Log.hpp"
#include "engine/Texture2D.hpp"

namespace platform {
namespace {

constexpr std::size_t kMaxQuadsPerBatch = 4096;  // 16-bit indices: 4 vertices a quad
constexpr int kStencilLevels = 8;

const char* const kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec2 u_designSize;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position / u_designSize * 2.0 - 1.0, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// For masks: only pixels whose alpha is above the threshold reach the stencil.
const char* const kAlphaTestFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    vec4 color = texture2D(u_texture, v_texCoord) * v_color;
    if (color.a <= u_alphaThreshold) discard;
    gl_FragColor = color;
}
)";

enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char message[512] = {};
        glGetShaderInfoLog(shader, sizeof message, nullptr, message);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("GlRenderer: shader does not compile: ") + message);
    }
    return shader;
}

GLuint link(const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kTexCoord, "a_texCoord");
    glBindAttribLocation(program, kColor, "a_color");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program);
        throw std::runtime_error("GlRenderer: shader program does not link");
    }
    return program;
}

GLuint makeTexture(int width, int height, const unsigned char* rgba, GLint filter) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

// A texture's GL copy. It deletes the GL texture only while the renderer's context lives.
class GlTextureUpload final : public engine::TextureUpload {
public:
    GlTextureUpload(std::weak_ptr<int> context, GLuint id, std::uint64_t version, bool owned)
        : context_(std::move(context)), id_(id), version_(version), owned_(owned) {}
    ~GlTextureUpload() override {
        if (owned_ && !context_.expired()) glDeleteTextures(1, &id_);
    }
    bool belongsTo(const std::shared_ptr<int>& context) const { return context_.lock() == context; }
    GLuint id() const { return id_; }
    std::uint64_t version() const { return version_; }
    bool isPlaceholder() const { return !owned_; }

private:
    std::weak_ptr<int> context_;
    GLuint id_;
    std::uint64_t version_;
    bool owned_;  // false: the renderer's shared placeholder
};

}  // namespace

GlRenderer::GlRenderer() : contextAlive_(std::make_shared<int>(0)) {
    plain_.id = link(kVertexShader, kFragmentShader);
    alphaTest_.id = link(kVertexShader, kAlphaTestFragmentShader);
    for (Program* program : {&plain_, &alphaTest_}) {
        program->designSize = glGetUniformLocation(program->id, "u_designSize");
        program->texture = glGetUniformLocation(program->id, "u_texture");
        program->alphaThreshold = glGetUniformLocation(program->id, "u_alphaThreshold");
    }

    std::vector<GLushort> indices;
    indices.reserve(kMaxQuadsPerBatch * 6);
    for (std::size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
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
    whiteTexture_ = makeTexture(1, 1, white, GL_NEAREST);
    std::vector<unsigned char> checker(8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool magenta = ((x / 2) + (y / 2)) % 2 == 0;
            unsigned char* p = &checker[static_cast<std::size_t>((y * 8 + x) * 4)];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    placeholderTexture_ = makeTexture(8, 8, checker.data(), GL_NEAREST);

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    setTargetSize(viewport[2], viewport[3]);
}

GlRenderer::~GlRenderer() {
    // Glyph pages hold uploads of this context: release them while it is current.
    glyphAtlases_.clear();
    contextAlive_.reset();
    glDeleteTextures(1, &whiteTexture_);
    glDeleteTextures(1, &placeholderTexture_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteProgram(plain_.id);
    glDeleteProgram(alphaTest_.id);
}

void GlRenderer::setTargetSize(int pixelWidth, int pixelHeight) {
    targetWidth_ = std::max(1, pixelWidth);
    targetHeight_ = std::max(1, pixelHeight);
}

// ---- frame ----

void GlRenderer::beginFrame(const engine::Size& designSize) {
    designSize_ = designSize.width > 0 && designSize.height > 0 ? designSize : engine::Size{640, 1136};
    const float scale = std::min(static_cast<float>(targetWidth_) / designSize_.width,
                                 static_cast<float>(targetHeight_) / designSize_.height);
    contentScale_ = scale;
    viewport_.width = static_cast<int>(std::lround(designSize_.width * scale));
    viewport_.height = static_cast<int>(std::lround(designSize_.height * scale));
    viewport_.x = (targetWidth_ - viewport_.width) / 2;
    viewport_.y = (targetHeight_ - viewport_.height) / 2;

    drawCalls_ = textureSwitches_ = quadCount_ = placeholdersDrawn_ = 0;
    anyQuad_ = false;
    vertices_.clear();
    scissors_.clear();
    masks_.clear();
    drawingMask_ = false;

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
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    glActiveTexture(GL_TEXTURE0);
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

void GlRenderer::useProgram(const Program& program, float alphaThreshold) {
    if (currentProgram_ != &program) {
        glUseProgram(program.id);
        glUniform2f(program.designSize, designSize_.width, designSize_.height);
        glUniform1i(program.texture, 0);
        currentProgram_ = &program;
        currentThreshold_ = -2;
    }
    if (program.alphaThreshold >= 0 && alphaThreshold != currentThreshold_) {
        glUniform1f(program.alphaThreshold, alphaThreshold);
        currentThreshold_ = alphaThreshold;
    }
}

// ---- quads ----

unsigned GlRenderer::textureIdFor(engine::Texture2D* texture) {
    if (!texture) return whiteTexture_;
    auto* upload = dynamic_cast<GlTextureUpload*>(texture->getUpload());
    if (upload && upload->belongsTo(contextAlive_) && upload->version() == texture->getPixelsVersion()) {
        if (upload->isPlaceholder()) ++placeholdersDrawn_;
        return upload->id();
    }
    engine::RefPtr<engine::Image> decoded;
    const engine::Image* image = texture->getImage();
    if (!image) {
        decoded = engine::RefPtr<engine::Image>(new engine::Image());
        decoded->release();
        if (decoded->initWithImageFile(texture->getPath())) image = decoded.get();
    }
    if (!image || image->isEmpty()) {
        if (reportedMissing_.insert(texture->getPath()).second) {
            engine::log("GlRenderer: no pixels for %s; drawn as a placeholder", texture->getPath().c_str());
        }
        texture->setUpload(std::make_unique<GlTextureUpload>(contextAlive_, placeholderTexture_,
                                                             texture->getPixelsVersion(), false));
        ++placeholdersDrawn_;
        return placeholderTexture_;
    }
    flush();  // the upload rebinds the texture unit
    const GLuint id = makeTexture(image->getWidth(), image->getHeight(), image->getPixels().data(), GL_LINEAR);
    texture->setUpload(std::make_unique<GlTextureUpload>(contextAlive_, id, texture->getPixelsVersion(), true));
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    return id;
}

void GlRenderer::drawQuad(engine::Texture2D* texture, const engine::TexturedQuad& quad) {
    unsigned id = 0;
    if (texture && texture == lastResolved_ && texture->getPixelsVersion() == lastResolvedVersion_ &&
        texture->getUpload()) {
        id = lastResolvedId_;
    } else {
        id = textureIdFor(texture);
        lastResolved_ = texture;
        lastResolvedVersion_ = texture ? texture->getPixelsVersion() : 0;
        lastResolvedId_ = id;
    }
    if (drawingMask_ && !masks_.empty()) {
        masks_.back().quads.emplace_back(engine::RefPtr<engine::Texture2D>(texture), quad);
    }
    emitQuad(id, quad);
}

void GlRenderer::emitQuad(unsigned textureId, const engine::TexturedQuad& quad) {
    if (anyQuad_ && textureId != lastTexture_) ++textureSwitches_;
    anyQuad_ = true;
    lastTexture_ = textureId;
    ++quadCount_;
    if (textureId != batchTexture_ || vertices_.size() >= kMaxQuadsPerBatch * 4) {
        flush();
        batchTexture_ = textureId;
    }
    for (int corner = 0; corner < 4; ++corner) {
        vertices_.push_back(Vertex{quad.position[corner].x, quad.position[corner].y, quad.texCoord[corner].x,
                                   quad.texCoord[corner].y, quad.color.r, quad.color.g, quad.color.b, quad.color.a});
    }
}

void GlRenderer::flush() {
    if (vertices_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    vertices_.clear();
}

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
            const unsigned id = textureIdFor(texture.get());
            if (id != batchTexture_) {
                flush();
                batchTexture_ = id;
            }
            for (int corner = 0; corner < 4; ++corner) {
                vertices_.push_back(Vertex{quad.position[corner].x, quad.position[corner].y, quad.texCoord[corner].x,
                                           quad.texCoord[corner].y, quad.color.r, quad.color.g, quad.color.b,
                                           quad.color.a});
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

// ---- read-back ----

engine::RefPtr<engine::Image> GlRenderer::readPixels() const {
    std::vector<unsigned char> bottomUp(static_cast<std::size_t>(targetWidth_) * static_cast<std::size_t>(targetHeight_) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, targetWidth_, targetHeight_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> topDown(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(targetWidth_) * 4;
    for (int y = 0; y < targetHeight_; ++y) {
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(y) * row, row,
                    topDown.data() + static_cast<std::size_t>(targetHeight_ - 1 - y) * row);
    }
    engine::RefPtr<engine::Image> image(new engine::Image());
    image->release();
    image->initWithRGBA(std::move(topDown), targetWidth_, targetHeight_);
    return image;
}

engine::Color4B GlRenderer::pixelAtDesignPoint(engine::Vec2 designPoint) const {
    const int x = viewport_.x + static_cast<int>(std::floor(designPoint.x * contentScale_));
    const int y = viewport_.y + static_cast<int>(std::floor(designPoint.y * contentScale_));
    unsigned char rgba[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return engine::Color4B{rgba[0], rgba[1], rgba[2], rgba[3]};
}

}  // namespace platform
