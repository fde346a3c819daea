#pragma once
// The one shader pair the GL renderer draws with: quads in design coordinates, textured and
// tinted by their vertex colour; and its alpha-tested twin for stencil masks, which lets only
// pixels whose alpha is above a threshold through.

namespace platform {

// Where the vertex attributes are bound in every program.
enum GlAttribute : unsigned { kGlPosition = 0, kGlTexCoord = 1, kGlColor = 2 };

struct GlProgram {
    unsigned id = 0;
    int designSize = -1, texture = -1, alphaThreshold = -1;  // uniform locations

    // Need a current context; throw std::runtime_error when the GL refuses the shaders.
    static GlProgram texturedQuads();
    static GlProgram alphaTestedQuads();
};

}  // namespace platform
