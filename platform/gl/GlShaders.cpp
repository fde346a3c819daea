/*
 * Turns GLSL text into linked programs. Both factories at the end take the same path: build has
 * link compile the shared vertex shader and one fragment shader, then looks up the uniform
 * locations. A failed compile or link throws, so a GlProgram that is returned has linked.
 */
#include "GlShaders.hpp"

#include <GLES2/gl2.h>

#include <stdexcept>
#include <string>

namespace platform {
namespace {

// Maps design coordinates to clip space, -1 to 1: at a design width of 960, x = 240 gives 240 /
// 960 * 2 - 1 = -0.5. u_designSize must be set and non-zero before drawing.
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
    // Locations bound here take effect only at the next link, so this must come before
    // glLinkProgram. Fixed numbers let one vertex layout serve both programs.
    glBindAttribLocation(program, kGlPosition, "a_position");
    glBindAttribLocation(program, kGlTexCoord, "a_texCoord");
    glBindAttribLocation(program, kGlColor, "a_color");
    glLinkProgram(program);
    // The program keeps its attached shaders alive; these calls only mark them to go with it.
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

GlProgram build(const char* fragmentSource) {
    GlProgram program;
    program.id = link(kVertexShader, fragmentSource);
    program.designSize = glGetUniformLocation(program.id, "u_designSize");
    program.texture = glGetUniformLocation(program.id, "u_texture");
    // The plain program has no such uniform, so this is -1 there, a location glUniform calls
    // silently ignore.
    program.alphaThreshold = glGetUniformLocation(program.id, "u_alphaThreshold");
    return program;
}

}  // namespace

GlProgram GlProgram::texturedQuads() { return build(kFragmentShader); }
GlProgram GlProgram::alphaTestedQuads() { return build(kAlphaTestFragmentShader); }

}  // namespace platform
