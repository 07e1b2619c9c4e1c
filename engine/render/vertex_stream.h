#pragma once
// Triangles rebuilt every frame (billboards, line strips, interface quads): a CPU list that
// keeps its capacity across frames and one GPU buffer that grows as needed. The vertex type
// lists its attributes, in location order, from a static `attributes()`.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl.h"

namespace engine {

// One float attribute of a vertex: its number of components and its byte offset.
struct VertexAttribute {
    int components;
    std::size_t offset;
};

// The effects' vertex: a position in the world, a texture coordinate and a colour.
struct StreamVertex {
    Vec3 position;
    Vec2 uv;
    Vec4 color;

    static std::span<const VertexAttribute> attributes() {
        static constexpr VertexAttribute list[] = {{3, offsetof(StreamVertex, position)},
                                                   {2, offsetof(StreamVertex, uv)},
                                                   {4, offsetof(StreamVertex, color)}};
        return list;
    }
};

// The buffers of a stream, apart from the vertex type.
class VertexBuffer {
  public:
    VertexBuffer(std::size_t stride, std::span<const VertexAttribute> attributes);
    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    void upload(const void* data, std::size_t bytes);
    // Draws vertices [first, first + count) of what was uploaded, as triangles.
    void draw(std::size_t first, std::size_t count) const;

  private:
    GLuint vertex_array_ = 0;
    GLuint vertex_buffer_ = 0;
    std::size_t capacity_ = 0;  // bytes
};

template <class Vertex>
class VertexStream {
  public:
    VertexStream() : buffer_(sizeof(Vertex), Vertex::attributes()) {}

    void clear() { vertices_.resize(0); }
    std::size_t size() const { return vertices_.size(); }
    // A quad from four corners in order around it, as two triangles.
    void add_quad(const Vertex (&corners)[4]) {
        vertices_.insert(vertices_.end(),
                         {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]});
    }

    void append(const Vertex* vertices, std::size_t count) {
        vertices_.insert(vertices_.end(), vertices, vertices + count);
    }

    // Uploads what was added and draws vertices [first, first + count) of it.
    void upload() { buffer_.upload(vertices_.data(), vertices_.size() * sizeof(Vertex)); }
    void draw(std::size_t first, std::size_t count) const { buffer_.draw(first, count); }

  private:
    std::vector<Vertex> vertices_;
    VertexBuffer buffer_;
};

}  // namespace engine
