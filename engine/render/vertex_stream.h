#pragma once
// Triangles rebuilt every frame (billboards, line strips, interface quads): a CPU list that
// keeps its capacity across frames and one GPU buffer that grows as needed.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl.h"

namespace engine {

struct StreamVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;
};

class VertexStream {
  public:
    VertexStream();
    ~VertexStream();
    VertexStream(const VertexStream&) = delete;
    VertexStream& operator=(const VertexStream&) = delete;

    void clear() { vertices_.resize(0); }
    std::size_t size() const { return vertices_.size(); }
    // A quad from four corners in order around it, as two triangles.
    void add_quad(const StreamVertex (&corners)[4]);

    // Uploads what was added and draws vertices [first, first + count) of it.
    void upload();
    void draw(std::size_t first, std::size_t count) const;

  private:
    std::vector<StreamVertex> vertices_;
    GLuint vertex_array_ = 0;
    GLuint vertex_buffer_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace engine
