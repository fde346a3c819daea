#pragma once
// The floor a frame is compared with: the same quads (positions, texture coordinates,
// colours) drawn by a bare GL loop with one texture in one draw call, the vertices uploaded
// anew each frame as any per-frame loop must.

#include <vector>

#include "engine/Renderer.hpp"

namespace bench {

class PlainQuadLoop {
public:
    // Needs a current context. At most 16,384 quads (16-bit indices).
    PlainQuadLoop(const std::vector<engine::TexturedQuad>& quads, int targetWidth, int targetHeight);
    ~PlainQuadLoop();
    PlainQuadLoop(const PlainQuadLoop&) = delete;
    PlainQuadLoop& operator=(const PlainQuadLoop&) = delete;

    // Clears, draws every quad, waits for the GL.
    void drawFrame();

private:
    struct Vertex {
        float x, y, u, v;
        unsigned char r, g, b, a;
    };
    std::vector<Vertex> vertices_;
    std::vector<unsigned short> indices_;
    unsigned program_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, texture_ = 0;
    int width_, height_;
};

}  // namespace bench
