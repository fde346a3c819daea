/*
 * Turns a list of quads into one vertex array and one index array at construction, then draws them
 * all with one indexed call per frame. The constructor also makes the program, the texture and two
 * buffers that stay empty until drawFrame fills them. drawFrame sets its own viewport, blending,
 * program, texture and attributes, so it can take turns with another renderer on one context. That
 * context must be current from construction to destruction.
 */
#include "PlainQuadLoop.hpp"

#include <GLES2/gl2.h>

#include <cstddef>

namespace bench {
namespace {
GLuint shader(GLenum kind, const char* source) {
    const GLuint id = glCreateShader(kind);
    glShaderSource(id, 1, &source, nullptr);
    glCompileShader(id);
    return id;
}
}  // namespace

PlainQuadLoop::PlainQuadLoop(const std::vector<engine::TexturedQuad>& quads, int targetWidth, int targetHeight)
    : width_(targetWidth), height_(targetHeight) {
    for (const auto& quad : quads) {
        // Taken before the four corners go in, so it is the quad's first vertex: the third quad
        // has base 8 and indices 8, 9, 10, 10, 9, 11.
        const auto base = static_cast<unsigned short>(vertices_.size());
        for (int c = 0; c < 4; ++c) {
            vertices_.push_back(Vertex{quad.position[c].x, quad.position[c].y, quad.texCoord[c].x, quad.texCoord[c].y,
                                       quad.color.r, quad.color.g, quad.color.b, quad.color.a});
        }
        // Both triangles share the edge 1-2, so the corners must come in strip order, not around
        // the outline.
        for (unsigned short k : {0, 1, 2, 2, 1, 3}) indices_.push_back(static_cast<unsigned short>(base + k));
    }
    // Maps x 0 to 640 and y 0 to 1136 onto -1 to 1: x = 320 gives 0. The divisor is fixed; width_
    // and height_ only set the viewport.
    const GLuint vs = shader(GL_VERTEX_SHADER, R"(
attribute vec2 p; attribute vec2 t; attribute vec4 c; varying vec2 vt; varying vec4 vc;
void main() { gl_Position = vec4(p / vec2(640.0, 1136.0) * 2.0 - 1.0, 0.0, 1.0); vt = t; vc = c; })");
    const GLuint fs = shader(GL_FRAGMENT_SHADER, R"(
precision mediump float; uniform sampler2D s; varying vec2 vt; varying vec4 vc;
void main() { gl_FragColor = texture2D(s, vt) * vc; })");
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Locations take effect at linking, so they are bound first; drawFrame relies on 0, 1 and 2.
    glBindAttribLocation(program_, 0, "p");
    glBindAttribLocation(program_, 1, "t");
    glBindAttribLocation(program_, 2, "c");
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);

    // One 512 × 512 texture of varied pixels stands for the atlas every quad would share.
    std::vector<unsigned char> pixels(512 * 512 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Only level 0 is uploaded, and the default minifying filter would need mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 512, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
}

PlainQuadLoop::~PlainQuadLoop() {
    glDeleteTextures(1, &texture_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteProgram(program_);
}

void PlainQuadLoop::drawFrame() {
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    // The sampler is never set, so it keeps its initial value 0, which is this unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(unsigned short)),
                 indices_.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // With a buffer bound, these pointers are byte offsets into it. Colour bytes are normalised,
    // so 255 reaches the shader as 1.0.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
    // Blocks until the drawing is done, so a caller's clock covers more than handing over the
    // commands.
    glFinish();
}

}  // namespace bench
